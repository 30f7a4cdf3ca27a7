// UTF-16, the encoding of Windows' system interfaces, from and to the UTF-8 that the tool keeps
// its texts in. Plain C++, so that the rules are tested on every system.
#pragma once

#include <string>
#include <string_view>

namespace vandrel {

// `text` in UTF-8. A surrogate without its partner keeps its value, in the three bytes that UTF-8
// would give it; those are not UTF-8, so that checks of the result refuse it instead of a
// replacement character hiding it.
std::string utf8_from_utf16(std::u16string_view text);

// `text` in UTF-16, the three bytes of a surrogate included, so that every UTF-16 text comes
// back unchanged from `utf8_from_utf16`. Any other sequence that is not UTF-8 becomes one U+FFFD
// each, as far as it reaches.
std::u16string utf16_from_utf8(std::string_view text);

}  // namespace vandrel
