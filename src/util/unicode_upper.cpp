/*
 * Walks a UTF-8 text character by character and appends the upper case of each to a new string.
 * ASCII is mapped directly; the rest is decoded, looked up first among the expansions to several
 * characters and then among the runs of simple mappings, and encoded again. Both lookups are
 * binary searches, so the included tables must be sorted.
 */
#include "util/unicode_upper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/utf8.h"

namespace vandrel {
namespace {

// The marker bits of a lead byte, indexed by sequence length.
constexpr unsigned char lead_marks[] = {0, 0, 0xC0, 0xE0, 0xF0};

// Covers every `stride`-th code point from `first` to `last`. A run from 0x101 with stride 2 and
// offset -1 would map 0x103 to 0x102 and leave 0x102 alone.
struct UpperRun {
    char32_t first;
    char32_t last;
    std::uint8_t stride;
    std::int32_t offset;
};

// Unused places in `upper` are zero, and `append_upper` skips them.
struct UpperExpansion {
    char32_t code_point;
    char32_t upper[3];
};

#include "unicode_upper_table.inc"

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
        return;
    }
    std::size_t length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    // U+00C9 takes two bytes: 0xC0 | 3 gives 0xC3, then 0x80 | 9 gives 0x89.
    out += static_cast<char>(lead_marks[length] | (code_point >> (6 * (length - 1))));
    for (std::size_t i = length - 1; i > 0; --i)
        out += static_cast<char>(0x80 | ((code_point >> (6 * (i - 1))) & 0x3F));
}

// The simple upper case of `code_point`: itself unless a run of the table holds it.
char32_t simple_upper(char32_t code_point) {
    // Finds the first run that starts beyond the code point; only the run before it can hold the
    // point.
    auto after =
        std::upper_bound(std::begin(upper_runs), std::end(upper_runs), code_point,
                         [](char32_t point, const UpperRun& run) { return point < run.first; });
    if (after == std::begin(upper_runs))
        return code_point;
    const UpperRun& run = *(after - 1);
    if (code_point > run.last || (code_point - run.first) % run.stride != 0)
        return code_point;
    return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run.offset);
}

void append_upper(std::string& out, char32_t code_point) {
    auto expansion = std::lower_bound(
        std::begin(upper_expansions), std::end(upper_expansions), code_point,
        [](const UpperExpansion& entry, char32_t point) { return entry.code_point < point; });
    if (expansion == std::end(upper_expansions) || expansion->code_point != code_point) {
        append_utf8(out, simple_upper(code_point));
        return;
    }
    for (char32_t upper : expansion->upper)
        if (upper != 0)
            append_utf8(out, upper);
}

}  // namespace

std::string unicode_upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        // ASCII, all that most configuration names hold, maps by itself: a-z to A-Z.
        if (const auto byte = static_cast<unsigned char>(utf8.front()); byte < 0x80) {
            out += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
            utf8.remove_prefix(1);
            continue;
        }
        auto decoded = decode_front(utf8);
        if (!decoded) {
            // Only one byte is passed over, so decoding starts afresh at the very next one.
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        append_upper(out, decoded.value().code_point);
        utf8.remove_prefix(decoded.value().length);
    }
    return out;
}

}  // namespace vandrel
