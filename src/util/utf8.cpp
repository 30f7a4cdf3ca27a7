#include "util/utf8.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace vandrel {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// The range that the second byte of a sequence may take after `lead`, which excludes overlong
// forms, surrogates and values above U+10FFFF.
std::pair<unsigned char, unsigned char> second_byte_range(unsigned char lead) {
    switch (lead) {
        case 0xe0:
            return {0xa0, 0xbf};
        case 0xed:
            return {0x80, 0x9f};
        case 0xf0:
            return {0x90, 0xbf};
        case 0xf4:
            return {0x80, 0x8f};
        default:
            return {0x80, 0xbf};
    }
}

std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

// Checks the sequence that starts at `text[at]` (a non-ASCII byte): its length, or the error.
std::optional<Utf8Error> check_sequence(std::string_view text, std::size_t at,
                                        std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    length = sequence_length(byte(0));
    if (length == 0)
        return Utf8Error{at, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return Utf8Error{at, std::nullopt};
        const auto [low, high] = i == 1 ? second_byte_range(byte(0))
                                        : std::pair<unsigned char, unsigned char>{0x80, 0xbf};
        if (byte(i) < low || byte(i) > high)
            return Utf8Error{at, i};
    }
    return std::nullopt;
}

// Decodes from the start, eight ASCII bytes at a time where it can, to find the first error.
std::optional<Utf8Error> find_error(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint64_t block = 0;
        if (at + sizeof block <= text.size()) {
            std::memcpy(&block, text.data() + at, sizeof block);
            if ((block & high_bits) == 0) {
                at += sizeof block;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        if (auto error = check_sequence(text, at, length))
            return error;
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Utf8Error> validate_utf8(std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size()))
        return std::nullopt;
    return find_error(text);
}

std::string debug_description(const Utf8Error& error) {
    if (!error.error_len) {
        return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: None }}", error.valid_up_to);
    }
    return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: Some({}) }}", error.valid_up_to,
                       *error.error_len);
}

}  // namespace vandrel
