// Reading a text line by line without copying it.
#pragma once

#include <string_view>

namespace vandrel {

// The first line of `text`, without its line feed, which `text` loses with it; the whole of
// `text` when it holds no line feed. A carriage return before the line feed stays in the line.
inline std::string_view take_line(std::string_view& text) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return line;
}

// The same, with a carriage return before the line feed dropped too: a line of a program's
// output, which on Windows ends in "\r\n".
inline std::string_view take_text_line(std::string_view& text) {
    std::string_view line = take_line(text);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace vandrel
