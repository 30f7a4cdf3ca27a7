// The quoted-string form used inside debug descriptions: one line, with quotes, backslashes and
// control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace vandrel {

// `text` between double quotes; `"` and `\` escaped, \n \r \t \0 for those control characters
// and \u{hex} for every other non-printable character (controls, format characters, separators
// other than the space, private-use characters and noncharacters). Bytes that are not UTF-8 are
// copied unchanged.
std::string quoted(std::string_view text);

// The same for a `std::string` or a C string; preferred over `std::quoted`, which
// argument-dependent lookup would otherwise pick for a `std::string` argument.
inline std::string quoted(const std::string& text) {
    return quoted(std::string_view(text));
}
inline std::string quoted(const char* text) {
    return quoted(std::string_view(text));
}

}  // namespace vandrel
