#include "util/utf8.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace vandrel {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
constexpr unsigned char continuation_low = 0x80;
constexpr unsigned char continuation_high = 0xbf;

// The range that the second byte of a sequence may take after `lead`, which excludes overlong
// forms, surrogates and values above U+10FFFF.
std::pair<unsigned char, unsigned char> second_byte_range(unsigned char lead) {
    switch (lead) {
        case 0xe0:
            return {0xa0, continuation_high};
        case 0xed:
            return {continuation_low, 0x9f};
        case 0xf0:
            return {0x90, continuation_high};
        case 0xf4:
            return {continuation_low, 0x8f};
        default:
            return {continuation_low, continuation_high};
    }
}

// The length of the sequence that `lead` opens, 0 for a byte that opens none.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

bool is_ascii_block(std::string_view text, std::size_t at) {
    std::uint64_t block = 0;
    std::memcpy(&block, text.data() + at, sizeof block);
    return (block & high_bits) == 0;
}

}  // namespace

Result<DecodedChar, Utf8Error> decode_front(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < continuation_low)
        return DecodedChar{lead, 1};
    const std::size_t length = sequence_length(lead);
    if (length == 0)
        return failure(Utf8Error{0, 1});
    char32_t code_point = lead & (0x7fU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return failure(Utf8Error{0, std::nullopt});
        const auto [low, high] =
            i == 1 ? second_byte_range(lead) : std::pair{continuation_low, continuation_high};
        if (byte(i) < low || byte(i) > high)
            return failure(Utf8Error{0, i});
        code_point = (code_point << 6) | (byte(i) & 0x3fU);
    }
    return DecodedChar{code_point, length};
}

// simdjson's check answers valid texts fastest; an invalid one is decoded from the start, eight
// ASCII bytes at a time where it can, to find where the error lies.
std::optional<Utf8Error> find_utf8_error(std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size()))
        return std::nullopt;
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + sizeof(std::uint64_t) <= text.size() && is_ascii_block(text, at)) {
            at += sizeof(std::uint64_t);
            continue;
        }
        auto decoded = decode_front(text.substr(at));
        if (!decoded)
            return Utf8Error{at, decoded.error().error_len};
        at += decoded.value().length;
    }
    return std::nullopt;
}

std::string debug_description(const Utf8Error& error) {
    if (!error.error_len) {
        return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: None }}", error.valid_up_to);
    }
    return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: Some({}) }}", error.valid_up_to,
                       *error.error_len);
}

}  // namespace vandrel
