/*
 * Turns the link requests of build scripts into the text of a linker script. Each item becomes
 * either one complete line or an empty string, so the caller can append results without checking
 * for items left out. Folders and libraries collect in two strings across the runs and are joined
 * behind the header at the end.
 */
#include "step/linker_script.h"

#include <array>
#include <string_view>

namespace vandrel::step {
namespace {

constexpr std::string_view header = "/* What the build scripts of the workspace link. */\n";
constexpr std::array<std::string_view, 4> path_kinds = {"native=", "all=", "dependency=", "crate="};
// A library name with one of these is no name that the linker script grammar can hold.
constexpr std::string_view unfit_in_name = " \t()\"";

// An empty text is no kind, so an item such as `=x` keeps its equals sign as part of the name.
bool is_kind(std::string_view text) {
    for (char c : text) {
        if (!(c == '-' || (c >= 'a' && c <= 'z')))
            return false;
    }
    return !text.empty();
}

// The line of one `linked_libs` item: `[<kind>[:<modifiers>]=]<name>`.
std::string library_line(std::string_view item) {
    std::string_view kind = "dylib";
    std::string_view modifiers;
    // `dylib:+verbatim=libx.so.1` splits into kind `dylib`, modifiers `+verbatim` and name
    // `libx.so.1`, giving `INPUT(-l:libx.so.1)`. In `Name_With=Equals` the head has capitals and
    // an underscore, so the whole item stays the name.
    if (const auto equals = item.find('='); equals != std::string_view::npos) {
        const std::string_view head = item.substr(0, equals);
        const auto colon = head.find(':');
        if (is_kind(head.substr(0, colon))) {
            kind = head.substr(0, colon);
            modifiers = colon == std::string_view::npos ? "" : head.substr(colon + 1);
            item = item.substr(equals + 1);
        }
    }
    if (kind == "static" || kind == "framework" || item.empty() ||
        item.find_first_of(unfit_in_name) != std::string_view::npos)
        return {};
    // The colon after `-l` makes the linker look for a file of exactly that name, without adding
    // `lib` or a suffix.
    const bool verbatim = modifiers.find("+verbatim") != std::string_view::npos;
    return "INPUT(-l" + std::string(verbatim ? ":" : "") + std::string(item) + ")\n";
}

// The line of one `linked_paths` item: `[<kind>=]<folder>`.
std::string path_line(std::string_view item) {
    if (item.starts_with("framework="))
        return {};
    // At most one known prefix is removed, so a folder with an equals sign in its own name stays
    // whole.
    for (auto kind : path_kinds) {
        if (item.starts_with(kind)) {
            item.remove_prefix(kind.size());
            break;
        }
    }
    // The folder stands in quotes in the script, and a quote inside it would end the string early.
    if (item.find('"') != std::string_view::npos)
        return {};
    return "SEARCH_DIR(\"" + std::string(item) + "\")\n";
}

}  // namespace

std::string linker_script_text(const std::vector<BuildScriptRun>& runs) {
    std::string folders;
    std::string libraries;
    for (const auto& run : runs) {
        for (const auto& item : run.linked_paths)
            folders += path_line(item);
        for (const auto& item : run.linked_libs)
            libraries += library_line(item);
    }
    return std::string(header) + folders + libraries;
}

}  // namespace vandrel::step
