/*
 * Reads the prerequisites out of a dep-info text and writes those of a step's own depfile. Paths
 * are held unescaped in between: read_dep_info() undoes the escaped blanks and depfile_text()
 * escapes afresh for its own reader. Characters that no escape can carry are not handled in the
 * writing; untrackable_character() finds them beforehand.
 */
#include "step/depfile.h"

namespace vandrel::step {
namespace {

// Where a path of a depfile rule ends but for an escaped blank.
constexpr std::string_view rule_separator = ": ";
constexpr std::string_view untrackable = ";'\"&*?<>|^`";
constexpr unsigned char last_control = 0x1f;
constexpr unsigned char delete_character = 0x7f;

std::string escaped(std::string_view path) {
    std::string text;
    for (char c : path) {
        if (c == '$')
            text += "$$";
        else if (c == '#')
            text += "\\#";
        else if (c == ' ')
            text += "\\ ";
        else
            text += c;
    }
    return text;
}

std::string_view relative_to(std::string_view path, std::string_view top) {
    if (top.empty())
        return path;
    if (top.ends_with('/'))
        top.remove_suffix(1);
    // The slash check keeps a sibling out: with top /b, /b/lib/libx.a becomes lib/libx.a, but
    // /bx/y.rs stays whole, as does /b itself.
    if (path.size() > top.size() + 1 && path.starts_with(top) && path[top.size()] == '/')
        return path.substr(top.size() + 1);
    return path;
}

}  // namespace

std::vector<std::string> read_dep_info(std::string_view text, std::string_view base) {
    std::vector<std::string> paths;
    const auto separator = text.find(rule_separator);
    if (separator == std::string_view::npos)
        return paths;
    std::string_view rule = text.substr(separator + rule_separator.size());
    rule = rule.substr(0, rule.find_first_of("\r\n"));
    std::string path;
    auto finish = [&] {
        if (path.empty())
            return;
        // Joined by hand, so only a leading slash makes a path absolute.
        if (!base.empty() && !path.starts_with('/'))
            path = std::string(base) + "/" + path;
        paths.push_back(std::move(path));
        // A moved-from string has unspecified content, so it is cleared before the next path.
        path.clear();
    };
    for (std::size_t i = 0; i < rule.size(); ++i) {
        // Only a backslash before a blank is an escape; in /w/g\h.rs it belongs to the path.
        if (rule[i] == '\\' && i + 1 < rule.size() && rule[i + 1] == ' ') {
            path += ' ';
            ++i;
        } else if (rule[i] == ' ') {
            finish();
        } else {
            path += rule[i];
        }
    }
    finish();
    return paths;
}

std::optional<char> untrackable_character(std::string_view path) {
    for (char c : path) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= last_control || byte == delete_character ||
            untrackable.find(c) != std::string_view::npos)
            return c;
    }
    return std::nullopt;
}

void Prerequisites::add(std::string path) {
    // The set takes a copy, so the path can still be moved into the list.
    if (seen_.insert(path).second)
        paths_.push_back(std::move(path));
}

std::string depfile_text(std::string_view target, const std::vector<std::string>& paths,
                         std::string_view top_build_dir) {
    std::string text = escaped(target) + ":";
    for (const auto& path : paths)
        text += " \\\n  " + escaped(relative_to(path, top_build_dir));
    return text + "\n";
}

}  // namespace vandrel::step
