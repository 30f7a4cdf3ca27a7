/*
 * Turns text into one double-quoted line by alternating two steps: a run of plain ASCII is copied
 * whole, then the one character that stopped it is decoded and either escaped or copied. A byte
 * that does not decode is passed through as it is. The choice between copying and escaping rests
 * on a sorted range table plus a rule for noncharacters.
 */
#include "util/quoted.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "util/utf8.h"

namespace vandrel {
namespace {

// Both ends belong to the range.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Non-printable characters above ASCII, sorted: C1 controls and the no-break space, format
// characters, separators other than the space, surrogates and private use. Noncharacters are
// found by rule in `is_printable`.
constexpr std::array<CodePointRange, 26> non_printable_ranges = {{
    {0x80, 0xa0},       {0xad, 0xad},        {0x600, 0x605},     {0x61c, 0x61c},
    {0x6dd, 0x6dd},     {0x70f, 0x70f},      {0x890, 0x891},     {0x8e2, 0x8e2},
    {0x1680, 0x1680},   {0x180e, 0x180e},    {0x2000, 0x200f},   {0x2028, 0x202f},
    {0x205f, 0x2064},   {0x2066, 0x206f},    {0x3000, 0x3000},   {0xd800, 0xf8ff},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},    {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x13438}, {0x1bca0, 0x1bca3},  {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f}, {0xf0000, 0x10ffff},
}};

bool is_printable(char32_t code_point) {
    if (code_point < 0x20 || code_point == 0x7f)
        return false;
    if (code_point < 0x80)
        return true;
    // The mask finds the last two code points of every plane: 0x1fffe & 0xfffe is 0xfffe.
    if ((code_point & 0xfffe) == 0xfffe || (code_point >= 0xfdd0 && code_point <= 0xfdef)) {
        return false;
    }
    // Finds the first range that starts after the code point, so only the one before it can
    // contain it; this needs the table sorted and free of overlaps. For 0xb0 that is {0xad, 0xad},
    // and 0xb0 > 0xad makes it printable.
    auto after = std::upper_bound(
        non_printable_ranges.begin(), non_printable_ranges.end(), code_point,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after == non_printable_ranges.begin() || code_point > std::prev(after)->last;
}

void append_escaped(std::string& out, char32_t code_point, std::string_view bytes) {
    switch (code_point) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            break;
    }
    if (is_printable(code_point)) {
        out += bytes;
    } else {
        fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}",
                       static_cast<std::uint32_t>(code_point));
    }
}

bool is_plain_ascii(char c) {
    // Bytes of multi-byte characters fail here whether `char` is signed (negative) or not (above
    // 0x7f).
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        // Runs of plain ASCII, most of any text, are copied whole.
        const std::size_t plain_end = static_cast<std::size_t>(
            std::find_if_not(text.begin() + at, text.end(), is_plain_ascii) - text.begin());
        out.append(text.substr(at, plain_end - at));
        at = plain_end;
        if (at == text.size())
            break;
        auto decoded = decode_front(text.substr(at));
        if (!decoded) {
            // Moves on by a single byte, so the loop still advances and decoding is tried again at
            // the next one.
            out += text[at++];
            continue;
        }
        const std::size_t length = decoded.value().length;
        append_escaped(out, decoded.value().code_point, text.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

}  // namespace vandrel
