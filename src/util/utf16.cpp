/*
 * Converts between UTF-8 and UTF-16 in both directions without ever failing. Unpaired surrogates
 * survive the round trip as three-byte sequences, which is why each direction treats them apart
 * from ordinary characters. Other malformed UTF-8 turns into replacement characters, so that loss
 * cannot be undone.
 */
#include "util/utf16.h"

#include "util/utf8.h"

namespace vandrel {
namespace {

constexpr char16_t replacement_character = 0xfffd;
constexpr char32_t first_supplementary = 0x10000;
constexpr char16_t high_surrogate_base = 0xd800;
constexpr char16_t low_surrogate_base = 0xdc00;
// One past the last surrogate, so the ranges below are half-open.
constexpr char16_t surrogate_end = 0xe000;

bool is_high_surrogate(char16_t unit) {
    return unit >= high_surrogate_base && unit < low_surrogate_base;
}

bool is_low_surrogate(char16_t unit) {
    return unit >= low_surrogate_base && unit < surrogate_end;
}

// The surrogate that `text` begins with in three bytes (0xed 0xa0..0xbf 0x80..0xbf), or 0.
char16_t encoded_surrogate(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() < 3 || byte(0) != 0xed || byte(1) < 0xa0 || byte(1) > 0xbf || byte(2) < 0x80 ||
        byte(2) > 0xbf) {
        return 0;
    }
    // For 0xed 0xa0 0x80 the middle byte gives 0x20 << 6 = 0x800, and the result is 0xd800.
    return static_cast<char16_t>(0xd000 | ((byte(1) & 0x3fU) << 6) | (byte(2) & 0x3fU));
}

void append_utf16(std::u16string& out, char32_t code_point) {
    if (code_point < first_supplementary) {
        out += static_cast<char16_t>(code_point);
        return;
    }
    // U+1F600 leaves 0xf600: the upper ten bits, 0x3d, give 0xd83d and the lower ten, 0x200, give
    // 0xde00.
    const char32_t offset = code_point - first_supplementary;
    out += static_cast<char16_t>(high_surrogate_base + (offset >> 10));
    out += static_cast<char16_t>(low_surrogate_base + (offset & 0x3ffU));
}

// Surrogates are not refused: they take the three-byte branch, which `utf8_from_utf16` relies on.
void append_utf8(std::string& out, char32_t code_point) {
    const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xc0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3f));
    } else if (code_point < first_supplementary) {
        byte(0xe0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3f));
        byte(0x80 | (code_point & 0x3f));
    } else {
        byte(0xf0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3f));
        byte(0x80 | ((code_point >> 6) & 0x3f));
        byte(0x80 | (code_point & 0x3f));
    }
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    // Enough for the whole result, as no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    while (!text.empty()) {
        // Must come before `decode_front`, which reports these bytes as an error and would have
        // them replaced.
        if (const char16_t surrogate = encoded_surrogate(text); surrogate != 0) {
            out += surrogate;
            text.remove_prefix(3);
            continue;
        }
        auto decoded = decode_front(text);
        if (!decoded) {
            out += replacement_character;
            // Without an `error_len` the whole rest counts as one bad sequence, so a character cut
            // short by the end gives a single U+FFFD.
            text.remove_prefix(decoded.error().error_len.value_or(text.size()));
            continue;
        }
        append_utf16(out, decoded.value().code_point);
        text.remove_prefix(decoded.value().length);
    }
    return out;
}

std::string utf8_from_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t code_point = text[at];
        // The length is checked before the next unit is read. A high surrogate followed by another
        // one goes out alone, and the second can still pair with what comes after it.
        if (is_high_surrogate(text[at]) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
            code_point = first_supplementary + ((code_point - high_surrogate_base) << 10) +
                         (text[at + 1] - low_surrogate_base);
            ++at;
        }
        append_utf8(out, code_point);
    }
    return out;
}

}  // namespace vandrel
