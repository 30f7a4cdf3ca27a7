#include "util/unicode_upper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vandrel {
namespace {

// The smallest code point that needs a sequence of each length, indexed by length.
constexpr char32_t shortest_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
// The marker bits of a lead byte, indexed by sequence length.
constexpr unsigned char lead_marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
constexpr char32_t last_code_point = 0x10FFFF;

struct UpperRun {
    char32_t first;
    char32_t last;
    std::uint8_t stride;
    std::int32_t offset;
};

struct UpperExpansion {
    char32_t code_point;
    char32_t upper[3];
};

#include "unicode_upper_table.inc"

// One decoded character and the number of bytes it took.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The well-formed UTF-8 sequence at the front of `text`, or none.
std::optional<Decoded> decode_front(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return Decoded{lead, 1};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || text.size() < length)
        return std::nullopt;
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte))
            return std::nullopt;
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < shortest_for_length[length] || code_point > last_code_point || surrogate)
        return std::nullopt;
    return Decoded{code_point, length};
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
        return;
    }
    std::size_t length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    out += static_cast<char>(lead_marks[length] | (code_point >> (6 * (length - 1))));
    for (std::size_t i = length - 1; i > 0; --i)
        out += static_cast<char>(0x80 | ((code_point >> (6 * (i - 1))) & 0x3F));
}

// The simple upper case of `code_point`: itself unless a run of the table holds it.
char32_t simple_upper(char32_t code_point) {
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
        std::optional<Decoded> decoded = decode_front(utf8);
        if (!decoded) {
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        append_upper(out, decoded->code_point);
        utf8.remove_prefix(decoded->length);
    }
    return out;
}

}  // namespace vandrel
