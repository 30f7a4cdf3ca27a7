// A whole script written into memory through the run's writers, from options and metadata taken
// from the input: its first bytes choose the options, the rest is cargo's output. The script
// must start with the header and hold, in order, each target's block, one line end, and each
// configuration's locations of every target. The package facts of the same selection must be
// lines of known keys, or be refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "metadata_query.h"
#include "script_output.h"
#include "subcommands/gen_cmake/cmake_target_names.h"
#include "subcommands/gen_cmake/package_facts.h"
#include "subcommands/gen_cmake/package_selection.h"
#include "subcommands/gen_cmake/platform.h"
#include "subcommands/gen_cmake/script_names.h"
#include "subcommands/gen_cmake/target_cmake.h"
#include "util/semantic_version.h"
#include "util/utf8.h"

namespace vandrel::fuzz {
namespace {

constexpr std::string_view script_header = "cmake_minimum_required(VERSION 3.15)\n\n";
constexpr std::size_t option_bytes = 4;
constexpr std::string_view unknown_triples[] = {"wasm64-unknown-unknown", ""};
constexpr std::string_view versions[] = {"1.20.0",         "1.32.9",        "1.33.0",
                                         "1.56.1",         "1.57.0-beta.1", "1.57.0",
                                         "1.58.0-nightly", "1.95.0",        "2.0.0+build.5"};
constexpr std::string_view profiles[] = {"", "release", "release-lto", "a \"quoted\" $profile"};
constexpr std::string_view configuration_types[] = {
    "Debug",  "Release", "RelWithDebInfo", "MinSizeRel",      "stra\u00dfe",
    "\u01c6", "\ufb01",  "a b\"c$d\\e",    "/absolute/Debug", ""};

// The options of one run, as the run hands them to the writers.
struct RunOptions {
    std::string_view triple;
    SemanticVersion version;
    std::optional<std::string_view> profile;
    DefaultLibraries default_libraries;
    ConfigurationMode mode;
    std::vector<std::optional<std::string_view>> configurations;
    std::vector<std::string_view> crates;
};

std::string_view triple_of(std::uint8_t byte) {
    const auto known = known_targets();
    const std::size_t choice = byte % (known.size() + std::size(unknown_triples));
    return choice < known.size() ? known[choice].triple : unknown_triples[choice - known.size()];
}

// Byte 2: bit 0 profile, bits 1-2 which, bit 3 no default libraries, bits 4-5 configuration
// mode (single without type, single with type, multi), bits 6-7 crate filter.
// Byte 3: the configuration types (low nibble, first; high nibble, count for multi).
RunOptions options_of(const std::uint8_t* bytes) {
    RunOptions options{triple_of(bytes[0]),
                       parse_semantic_version(versions[bytes[1] % std::size(versions)]).value(),
                       std::nullopt,
                       (bytes[2] & 8) ? DefaultLibraries::Omit : DefaultLibraries::Include,
                       ConfigurationMode::Single,
                       {},
                       {}};
    if (bytes[2] & 1)
        options.profile = profiles[(bytes[2] >> 1) % std::size(profiles)];
    const std::size_t first = bytes[3] % std::size(configuration_types);
    switch ((bytes[2] >> 4) & 3) {
        case 0:
            options.configurations = {std::nullopt};
            break;
        case 1:
            options.configurations = {configuration_types[first]};
            break;
        default:
            options.mode = ConfigurationMode::Multi;
            for (std::size_t i = 0; i <= (bytes[3] >> 4) % 3; ++i)
                options.configurations.push_back(
                    configuration_types[(first + i) % std::size(configuration_types)]);
    }
    return options;
}

// Bits 6-7 of byte 2: no filter, the first package, the last one and a name of no package.
std::vector<std::string_view> crates_of(std::uint8_t byte, const WorkspaceMetadata& metadata) {
    std::vector<std::string_view> crates;
    const unsigned filter = byte >> 6;
    if (filter == 0)
        return crates;
    if (!metadata.packages.empty() && filter != 2)
        crates.push_back(metadata.packages.front().name);
    if (!metadata.packages.empty() && filter != 1)
        crates.push_back(metadata.packages.back().name);
    if (filter == 3)
        crates.push_back("no-such-crate");
    return crates;
}

std::string declaration_start(const ImportTarget& target) {
    const std::string& name = target.cmake_name;
    if (target.import_kind.form == ImportKind::Form::Executable)
        return "add_executable(" + name + " IMPORTED GLOBAL)\n";
    if (target.import_kind.has_staticlib)
        return "add_library(" + name + "-static STATIC IMPORTED GLOBAL)\n";
    return "add_library(" + name + "-shared SHARED IMPORTED GLOBAL)\n";
}

// The text that one writer call added.
std::string_view piece(const std::string& script, std::size_t start) {
    return std::string_view(script).substr(start);
}

void write_blocks(const std::vector<ImportTarget>& targets, const RunOptions& options,
                  const TargetPlatform& platform, ScriptOutput& out, const std::string& script) {
    for (const ImportTarget& target : targets) {
        const std::size_t start = script.size();
        require(
            write_import_target(target, out, platform, options.profile, options.default_libraries)
                .ok(),
            "writing an import block into memory failed");
        const std::string_view block = piece(script, start);
        require(block.starts_with(declaration_start(target)), "block starts with another target");
        const std::string build_call = "_add_cargo_build(\n    PACKAGE " +
                                       std::string(target.package->name) + "\n    TARGET " +
                                       target.cmake_name + "\n";
        require(block.find(build_call) != std::string_view::npos, "block without its build call");
        require(block.ends_with(")\n\n\n"), "block does not end with its build call and a line");
    }
}

void write_locations(const std::vector<ImportTarget>& targets, const RunOptions& options,
                     const TargetPlatform& platform, ScriptOutput& out, const std::string& script) {
    for (const std::optional<std::string_view>& configuration : options.configurations) {
        for (const ImportTarget& target : targets) {
            const std::size_t start = script.size();
            require(write_config_locations(target, out, platform, options.mode, configuration).ok(),
                    "writing locations into memory failed");
            const std::string_view locations = piece(script, start);
            const std::string first = "set_property(TARGET " + target.cmake_name;
            require(locations.starts_with(first), "locations start with another target");
            require(locations.ends_with("\")\n"), "locations do not end with a property line");
        }
    }
}

bool same_target(const ImportTarget& target, const PackageRecord& package,
                 const TargetRecord& record) {
    return target.package->targets.data() == package.targets.data() &&
           target.target.name.data() == record.name.data() &&
           target.target.name.size() == record.name.size() &&
           target.target.kind.data() == record.kind.data();
}

// Targets come from workspace members only, in package order and then in target order: the
// selection is a subsequence of the metadata's targets.
void check_selection(const std::vector<ImportTarget>& targets, const WorkspaceMetadata& metadata) {
    auto next = targets.begin();
    for (const PackageRecord& package : metadata.packages) {
        for (const TargetRecord& record : package.targets) {
            if (next != targets.end() && same_target(*next, package, record))
                ++next;
        }
    }
    require(next == targets.end(), "selected targets are not the metadata's, in its order");
    for (const ImportTarget& target : targets) {
        const auto& members = metadata.workspace_members;
        require(std::find(members.begin(), members.end(), target.package->id) != members.end(),
                "selected target of a package that is no workspace member");
    }
}

// Whether the run stops before the first import block: on a configuration type or a text of the
// targets that the script cannot hold, or on two targets with one CMake name.
bool run_stops(const RunOptions& options, std::vector<ImportTarget>& targets) {
    for (const std::optional<std::string_view>& type : options.configurations) {
        if (type && unwritable_configuration_type(*type))
            return true;
    }
    return unwritable_target_text(targets) || assign_cmake_names(targets);
}

// The facts of the selected packages and the manifests: UTF-8 lines `<key> <value>` of the keys
// that the module reads, the first of them a package or a manifest; or refused, for a value that
// a line cannot hold.
void check_facts(const WorkspaceMetadata& metadata, const std::vector<std::string_view>& crates) {
    constexpr std::string_view keys[] = {"package ",          "package_dir ",   "package_feature ",
                                         "library ",          "library_types ", "manifest ",
                                         "unlisted_manifest "};
    auto facts = package_facts_text(select_packages(metadata, crates), metadata.packages);
    if (!facts)
        return;
    const std::string_view text = facts.value();
    require(!find_utf8_error(text), "package facts are not UTF-8");
    require(text.empty() || text.starts_with("package ") || text.starts_with("manifest ") ||
                text.starts_with("unlisted_manifest "),
            "package facts that start with neither a package nor a manifest");
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        require(end != std::string_view::npos, "package facts without a last line end");
        const std::string_view line = text.substr(start, end - start);
        require(std::any_of(std::begin(keys), std::end(keys),
                            [line](std::string_view key) { return line.starts_with(key); }),
                "package facts with an unknown key");
        require(line.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos,
                "package facts with a line break or NUL in a value");
        start = end + 1;
    }
}

void generate(const std::uint8_t* bytes, const WorkspaceMetadata& metadata) {
    RunOptions options = options_of(bytes);
    // The run stops before writing anything when a profile needs a newer toolchain.
    if (options.profile && options.version < parse_semantic_version("1.57.0").value())
        return;
    options.crates = crates_of(bytes[2], metadata);
    check_facts(metadata, options.crates);
    const TargetPlatform platform =
        build_target_platform(options.version, find_known_target(options.triple));
    std::vector<ImportTarget> targets = select_import_targets(metadata, options.crates);
    check_selection(targets, metadata);
    if (run_stops(options, targets))
        return;

    std::string script;
    ScriptOutput out = ScriptOutput::to_memory(script);
    require(out.write(script_header).ok(), "writing the header into memory failed");
    write_blocks(targets, options, platform, out, script);
    require(out.write("\n").ok(), "writing the line end into memory failed");
    write_locations(targets, options, platform, out, script);
    require(out.finish().ok(), "finishing a memory output failed");
    require(script.starts_with(script_header), "script without its header");
    require(!find_utf8_error(script), "script is not UTF-8");
}

}  // namespace
}  // namespace vandrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    if (size < fuzz::option_bytes)
        return 0;
    const std::string_view output(reinterpret_cast<const char*>(data) + fuzz::option_bytes,
                                  size - fuzz::option_bytes);
    auto buffer = PaddedBuffer::copy_of(output);
    if (!buffer)
        return 0;
    auto metadata = read_metadata_output(std::move(buffer).value());
    if (metadata)
        fuzz::generate(data, metadata.value());
    return 0;
}
