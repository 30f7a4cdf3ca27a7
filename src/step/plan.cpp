/*
 * Reads a plan from text with one `key value` entry per line and fills a `Plan` in place.
 * `read_plan` walks the lines and hands each to `read_entry`, which finds the key in a table and
 * calls the handler stored there. Some keys open a record at the end of a list, and the keys that
 * describe a record act on the last one opened, so the order of lines matters. Reading stops at
 * the first error, and entries before it have already changed the plan.
 */
#include "step/plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "util/text_lines.h"

namespace vandrel::step {
namespace {

// What an entry does to the plan; an error text when its value or place is wrong.
using Handler = std::optional<std::string> (*)(Plan&, std::string_view);

// `read_entry` puts the key in front, so a `package_dir` entry that comes too early reads
// "package_dir: it follows no package entry".
std::optional<std::string> no_record(std::string_view opener) {
    return "it follows no " + std::string(opener) + " entry";
}

// The field is a template argument, so each field gets a plain function that fits `Handler` and
// can stand in a constant table. A repeated entry replaces the earlier value.
template <std::string Plan::*field>
std::optional<std::string> set(Plan& plan, std::string_view value) {
    plan.*field = std::string(value);
    return std::nullopt;
}

// Repeated entries add up in the order of their lines, duplicates included.
template <std::vector<std::string> Plan::*field>
std::optional<std::string> add(Plan& plan, std::string_view value) {
    (plan.*field).emplace_back(value);
    return std::nullopt;
}

// An entry can only switch the flag on; a plan that does not want it leaves the key out.
std::optional<std::string> set_makefile(Plan& plan, std::string_view value) {
    if (value != "1")
        return "its value must be 1";
    plan.makefile = true;
    return std::nullopt;
}

// The entry that opens a record of each kind.
constexpr std::string_view opener(const PackageRecord*) {
    return "package";
}
constexpr std::string_view opener(const LinkTarget*) {
    return "link_target";
}
constexpr std::string_view opener(const ArtifactRecord*) {
    return "artifact";
}

// An entry that opens a record of the list `records`, its value in the record's first field.
template <auto records, auto first>
std::optional<std::string> open_record(Plan& plan, std::string_view value) {
    (plan.*records).emplace_back().*first = std::string(value);
    return std::nullopt;
}

// An entry of the last record of `records`: its value set in `member`, or added to it.
template <auto records, auto member>
std::optional<std::string> record_entry(Plan& plan, std::string_view value) {
    auto& list = plan.*records;
    // Without a record, `back()` below would be undefined, so this check must come first.
    if (list.empty())
        return no_record(opener(list.data()));
    // With `package a`, `package_dir /a`, `package b`, `package_dir /b`, the second folder goes to
    // `b`, as `a` is no longer last.
    auto& field = list.back().*member;
    // The branch is chosen at compile time because a string has no `emplace_back` and a list
    // cannot be assigned a string. A repeated key therefore replaces a string but extends a list.
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, std::string>)
        field = std::string(value);
    else
        field.emplace_back(value);
    return std::nullopt;
}

std::optional<std::string> set_link_kind(Plan& plan, std::string_view value) {
    if (plan.link_targets.empty())
        return no_record("link_target");
    // With other values turned away here, anything but `lib` below is `bin`.
    if (value != "lib" && value != "bin")
        return "its value must be lib or bin";
    plan.link_targets.back().kind = value == "lib" ? LinkKind::lib : LinkKind::bin;
    return std::nullopt;
}

// The error text of `set_artifact_kind` lists these names by hand, so a new kind must be added
// there too.
constexpr std::array<std::pair<std::string_view, ArtifactKind>, 3> artifact_kinds = {{
    {"static", ArtifactKind::static_library},
    {"shared", ArtifactKind::shared_library},
    {"executable", ArtifactKind::executable},
}};

std::optional<std::string> set_artifact_kind(Plan& plan, std::string_view value) {
    if (plan.artifacts.empty())
        return no_record("artifact");
    for (const auto& [name, kind] : artifact_kinds) {
        if (name == value) {
            plan.artifacts.back().kind = kind;
            return std::nullopt;
        }
    }
    return "its value must be static, shared or executable";
}

// The first match wins, so a second row with the same key would never be reached. A new key may
// use only lowercase letters and underscores, or `is_key` rejects it before the table is searched.
constexpr std::pair<std::string_view, Handler> handlers[] = {
    {"root", set<&Plan::root>},
    {"cargo", set<&Plan::cargo>},
    {"manifest", set<&Plan::manifest>},
    {"cargo_config", set<&Plan::cargo_config>},
    {"target", set<&Plan::target>},
    {"profile_option", add<&Plan::profile_options>},
    {"profile_dir", set<&Plan::profile_dir>},
    {"option", add<&Plan::options>},
    {"feature", add<&Plan::features>},
    {"env", add<&Plan::env>},
    {"state", set<&Plan::state>},
    {"depfile_target", set<&Plan::depfile_target>},
    {"top_build_dir", set<&Plan::top_build_dir>},
    {"stale_depends", set<&Plan::stale_depends>},
    {"input", add<&Plan::inputs>},
    {"package", open_record<&Plan::packages, &PackageRecord::name>},
    {"package_dir", record_entry<&Plan::packages, &PackageRecord::dir>},
    {"package_feature", record_entry<&Plan::packages, &PackageRecord::declared_features>},
    {"crate_types", record_entry<&Plan::packages, &PackageRecord::crate_types>},
    {"link_target", open_record<&Plan::link_targets, &LinkTarget::target>},
    {"link_package", record_entry<&Plan::link_targets, &LinkTarget::package>},
    {"link_kind", set_link_kind},
    {"link_arg", record_entry<&Plan::link_targets, &LinkTarget::args>},
    {"link_input", record_entry<&Plan::link_targets, &LinkTarget::inputs>},
    {"destination", set<&Plan::destination>},
    {"makefile", set_makefile},
    {"rustc_wrapper", set<&Plan::rustc_wrapper>},
    {"artifact", open_record<&Plan::artifacts, &ArtifactRecord::target>},
    {"kind", set_artifact_kind},
    {"artifact_package", record_entry<&Plan::artifacts, &ArtifactRecord::package>},
    {"file", record_entry<&Plan::artifacts, &ArtifactRecord::file>},
    {"cmake", set<&Plan::cmake>},
    {"doc_env", add<&Plan::doc_env>},
    {"test_arg", add<&Plan::test_args>},
    {"emulator", add<&Plan::emulator>},
    {"cargo_stamp", set<&Plan::cargo_stamp>},
    {"script", set<&Plan::script>},
    {"test_fixture", set<&Plan::test_fixture>},
};

// Telling a malformed key from an unknown one gives a clearer error for a line that is not an
// entry, such as an indented one, whose key is empty.
bool is_key(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(),
                                       [](char c) { return c == '_' || (c >= 'a' && c <= 'z'); });
}

// The entry of one line; an error text for an unknown or malformed key.
std::optional<std::string> read_entry(std::string_view line, Plan& plan) {
    // Only the first blank separates, so `env A=b c` gives the key `env` and the value `A=b c`.
    // Further blanks stay in the value, leading ones included.
    const auto blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
    const std::string_view value =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    if (!is_key(key))
        return fmt::format("\"{}\" is no key", key);
    for (const auto& [name, handler] : handlers) {
        if (name == key) {
            if (auto error = handler(plan, value))
                return fmt::format("{}: {}", key, *error);
            return std::nullopt;
        }
    }
    return fmt::format("unknown key \"{}\"", key);
}

}  // namespace

Result<void, PlanError> read_plan(std::string_view text, Plan& plan) {
    std::size_t number = 0;
    while (!text.empty()) {
        const std::string_view line = take_line(text);
        // `take_line` must shorten `text`, as nothing else here ends the loop.
        ++number;
        // Skipped lines have been counted already, so an error's number is the line's position in
        // the whole text, starting at 1. A `#` marks a comment only as the first character;
        // elsewhere it belongs to the entry.
        if (line.empty() || line.front() == '#')
            continue;
        if (auto error = read_entry(line, plan))
            return failure(PlanError{number, std::move(*error)});
    }
    return {};
}

// Returns the first package of that name, or null when there is none. The pointer leads into
// `packages` and becomes invalid when that vector is destroyed or reallocates.
const PackageRecord* find_package(const std::vector<PackageRecord>& packages,
                                  std::string_view name) {
    for (const auto& package : packages) {
        if (package.name == name)
            return &package;
    }
    return nullptr;
}

}  // namespace vandrel::step
