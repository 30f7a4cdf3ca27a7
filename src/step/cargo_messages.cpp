/*
 * Turns cargo's line-by-line JSON output into records and takes package ids apart.
 * read_cargo_messages cuts the output into lines and hands those that start with a brace to
 * read_line, which picks the record by the message's reason. The small readers below it turn a
 * missing or mistyped field into an empty value, so a message with fewer fields still gives a
 * record. One parser serves all lines, and the records own copies of their texts.
 */
#include "step/cargo_messages.h"

#include <simdjson.h>

namespace vandrel::step {
namespace {

namespace dom = simdjson::dom;

constexpr std::string_view path_source = "path+file://";

// A missing key, a null or a value of another type all end in the empty text. The result is a copy
// because the view points into the parser's memory, which the next line overwrites.
std::string text_of(dom::element element, std::string_view key) {
    std::string_view value;
    if (element[key].get_string().get(value) != simdjson::SUCCESS)
        return {};
    return std::string(value);
}

bool flag_of(dom::element element, std::string_view key) {
    bool value = false;
    if (element[key].get_bool().get(value) != simdjson::SUCCESS)
        return false;
    return value;
}

std::vector<std::string> texts_of(dom::element element, std::string_view key) {
    std::vector<std::string> texts;
    dom::array array;
    if (element[key].get_array().get(array) != simdjson::SUCCESS)
        return texts;
    // Items that are no strings are passed over without giving up the rest of the array.
    for (dom::element item : array) {
        std::string_view text;
        if (item.get_string().get(text) == simdjson::SUCCESS)
            texts.emplace_back(text);
    }
    return texts;
}

CompilerArtifact artifact_of(dom::element message) {
    CompilerArtifact artifact;
    artifact.package_id = text_of(message, "package_id");
    artifact.manifest_path = text_of(message, "manifest_path");
    // Without a `target` object the name, kinds, crate types and doctest flag keep their defaults.
    dom::element target;
    if (message["target"].get(target) == simdjson::SUCCESS) {
        artifact.target_name = text_of(target, "name");
        artifact.kinds = texts_of(target, "kind");
        artifact.crate_types = texts_of(target, "crate_types");
        artifact.doctest = flag_of(target, "doctest");
    }
    dom::element profile;
    if (message["profile"].get(profile) == simdjson::SUCCESS)
        artifact.test_profile = flag_of(profile, "test");
    artifact.filenames = texts_of(message, "filenames");
    // Cargo writes null here for a unit that gives no program. Reading a string then fails and the
    // optional stays empty.
    std::string_view executable;
    if (message["executable"].get_string().get(executable) == simdjson::SUCCESS)
        artifact.executable = std::string(executable);
    return artifact;
}

BuildScriptRun build_script_of(dom::element message) {
    return BuildScriptRun{
        .package_id = text_of(message, "package_id"),
        .linked_libs = texts_of(message, "linked_libs"),
        .linked_paths = texts_of(message, "linked_paths"),
        .out_dir = text_of(message, "out_dir"),
    };
}

// `message` refers to memory of `parser` and is valid only until the next parse, so the record
// must be complete before this returns.
void read_line(dom::parser& parser, std::string_view line, CargoMessages& messages) {
    dom::element message;
    if (parser.parse(line.data(), line.size()).get(message) != simdjson::SUCCESS)
        return;
    std::string_view reason;
    if (message["reason"].get_string().get(reason) != simdjson::SUCCESS)
        return;
    if (reason == "compiler-artifact")
        messages.artifacts.push_back(artifact_of(message));
    else if (reason == "build-script-executed")
        messages.build_scripts.push_back(build_script_of(message));
}

}  // namespace

CargoMessages read_cargo_messages(std::string_view output) {
    CargoMessages messages;
    dom::parser parser;
    while (!output.empty()) {
        const auto end = output.find('\n');
        const std::string_view line = output.substr(0, end);
        // A last line without a newline is still read: `end` is then npos, the line takes all that
        // is left, and the empty view ends the loop.
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (line.starts_with('{'))
            read_line(parser, line, messages);
    }
    return messages;
}

std::string package_of_id(std::string_view id) {
    if (id.ends_with(')')) {
        const auto blank = id.find(' ');
        return std::string(id.substr(0, blank));
    }
    const auto hash = id.rfind('#');
    if (hash == std::string_view::npos)
        return {};
    const std::string_view fragment = id.substr(hash + 1);
    if (const auto at = fragment.find('@'); at != std::string_view::npos)
        return std::string(fragment.substr(0, at));
    const std::string_view source = id.substr(0, hash);
    const auto slash = source.rfind('/');
    return std::string(slash == std::string_view::npos ? source : source.substr(slash + 1));
}

bool is_path_package(std::string_view id) {
    if (id.starts_with(path_source))
        return true;
    // Older cargo's `<name> <version> (path+file://...)`
    const auto open = id.find(" (");
    // The source must begin right after the parenthesis; the same text further inside, as in a git
    // URL's path, does not count.
    return id.ends_with(')') && open != std::string_view::npos &&
           id.substr(open + 2).starts_with(path_source);
}

}  // namespace vandrel::step
