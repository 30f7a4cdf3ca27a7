// UTF-8 decoding: one character at a time, and the check of a whole text that tells how far it
// was valid, for the `Utf8` error reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vandrel {

// Where decoding stopped: `valid_up_to` bytes were valid; `error_len` is the length of the bad
// sequence, or none when the text ended inside a sequence that was valid so far.
struct Utf8Error {
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};

// One character and the number of bytes it takes.
struct DecodedChar {
    char32_t code_point;
    std::size_t length;
};

// The character at the front of `text`, which must not be empty, or the error with
// `valid_up_to` 0. Overlong forms, surrogates and values above U+10FFFF are errors; a bad
// sequence is as long as its longest valid prefix, at least 1.
Result<DecodedChar, Utf8Error> decode_front(std::string_view text);

// The first error of `text`, none when it is valid UTF-8.
std::optional<Utf8Error> find_utf8_error(std::string_view text);

// `Utf8Error { valid_up_to: 5, error_len: Some(1) }` or `... error_len: None }`.
std::string debug_description(const Utf8Error& error);

}  // namespace vandrel
