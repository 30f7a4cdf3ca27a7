// UTF-8 validation that tells how far the text was valid, for the `Utf8` error reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

// Where decoding stopped: `valid_up_to` bytes were valid; `error_len` is the length of the bad
// sequence, or none when the text ended inside a sequence that was valid so far.
struct Utf8Error {
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};

// None when `text` is valid UTF-8, else the first error. Overlong forms, surrogates and values
// above U+10FFFF are errors; a bad sequence is as long as its longest valid prefix, at least 1.
std::optional<Utf8Error> validate_utf8(std::string_view text);

// `Utf8Error { valid_up_to: 5, error_len: Some(1) }` or `... error_len: None }`.
std::string debug_description(const Utf8Error& error);

}  // namespace vandrel
