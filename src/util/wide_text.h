// Windows' wide texts (UTF-16 in wchar_t, as its system interfaces take them) from and to the
// tool's UTF-8, by the rules of util/utf16.h.
#pragma once

#include <string>
#include <string_view>

#include "util/utf16.h"

namespace vandrel {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide texts are UTF-16 only on Windows");

inline std::wstring wide_from_utf8(std::string_view text) {
    const std::u16string wide = utf16_from_utf8(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string utf8_from_wide(std::wstring_view text) {
    return utf8_from_utf16(std::u16string(text.begin(), text.end()));
}

}  // namespace vandrel
