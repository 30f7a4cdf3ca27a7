// Upper-casing by the Unicode default (full) case mapping, for configuration names.
#pragma once

#include <string>
#include <string_view>

namespace vandrel {

// `utf8` with every character replaced by its Unicode default full upper-case mapping, which may
// be several characters ("ß" gives "SS"). Bytes that do not form valid UTF-8 are copied unchanged.
std::string unicode_upper(std::string_view utf8);

}  // namespace vandrel
