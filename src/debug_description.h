// The quoted-string form used inside debug descriptions: one line, with quotes, backslashes and
// control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace vandrel {

// `text` between double quotes; `"` and `\` escaped, \n \r \t \0 for those control characters and
// \u{hex} for every other non-printable character.
std::string quoted(std::string_view text);

}  // namespace vandrel
