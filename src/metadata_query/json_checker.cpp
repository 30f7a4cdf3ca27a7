/*
 * Walks a simdjson On-Demand document value by value, so that syntax faults in parts nobody reads
 * still come to light. `skip_value` looks at a value's type and goes down through `skip_object`
 * and `skip_array`, which call it again for their contents, while scalars are parsed just for
 * their error. Failures end in `fail`, which keeps the first message and column for `fault`, and
 * the returned code only unwinds the walk. Two free functions rescan the raw line by hand for
 * positions that the parser does not give.
 */
#include "metadata_query/json_checker.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>

namespace vandrel {
namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

// The first '"' or '\' at or after `text`, a block at a time. One of them ends every string
// of the line, and the padding after the line makes reading a little past it safe.
const char* find_quote_or_backslash(const char* text) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (;; text += sizeof(__m128i)) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)));
        // Bit i of the mask stands for byte i of the block: for `abc"` the lowest set bit is 3, so
        // the result is `text + 3`.
        if (found != 0)
            return text + std::countr_zero(static_cast<unsigned>(found));
    }
#else
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    for (;; text += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text, sizeof word);
        const std::uint64_t quotes = word ^ (ones * '"');
        const std::uint64_t backslashes = word ^ (ones * '\\');
        // Each term sets the top bit of a byte that became zero in the XOR, that is, a match. A
        // borrow can also mark a byte above a true match, but never one below it, so the lowest
        // mark is exact; with a little-endian load that is the earliest byte.
        const std::uint64_t found =
            ((quotes - ones) & ~quotes & highs) | ((backslashes - ones) & ~backslashes & highs);
        if (found != 0)
            return text + std::countr_zero(found) / 8;
    }
#endif
}

// Calls `visit(offset, in_string)` for each byte of `line` until it returns true, skipping the
// character after a backslash in strings; returns the offset where it stopped, or npos.
template <typename Visit>
std::size_t scan_line(std::string_view line, Visit visit) {
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The visitor runs before the state changes, so it sees an opening quote as outside the
        // string and a closing quote as inside.
        if (visit(i, in_string))
            return i;
        if (in_string && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            in_string = !in_string;
        }
    }
    return line.npos;
}

}  // namespace

error_code JsonChecker::skip_value(ondemand::value& value, std::size_t depth) {
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return fail(error);
    switch (type) {
        case ondemand::json_type::object:
            return skip_object(value, depth);
        case ondemand::json_type::array:
            return skip_array(value, depth);
        case ondemand::json_type::number:
            return scalar_checked(value.get_double().error(), simdjson::NUMBER_ERROR);
        case ondemand::json_type::boolean: {
            // Read before `get_bool`, which moves the parser on when it succeeds. The letter picks
            // the message: `tru` is reported as a bad `true`, `fals` as a bad `false`.
            const bool starts_true = *current_position() == 't';
            return scalar_checked(value.get_bool().error(),
                                  starts_true ? simdjson::T_ATOM_ERROR : simdjson::F_ATOM_ERROR);
        }
        case ondemand::json_type::null:
            return scalar_checked(value.is_null().error(), simdjson::N_ATOM_ERROR);
        case ondemand::json_type::string:
            break;
    }
    // The text is dropped; the call is made to check the escapes and to move the parser past the
    // string.
    std::string_view text;
    return string_text(value, text);
}

error_code JsonChecker::skip_object(ondemand::value& value, std::size_t depth) {
    // Depth 1024 passes and 1025 fails, which also bounds the recursion. Testing before the object
    // is opened leaves the parser on its brace, so the fault points there.
    if (depth > max_json_depth)
        return fail(simdjson::DEPTH_ERROR);
    ondemand::object object;
    if (auto error = value.get_object().get(object))
        return fail(error);
    for (auto member : object) {
        if (auto error = member.error())
            return fail(error);
        ondemand::field& field = member.value_unsafe();
        std::string_view key;
        // `key_text` has already noted its failure, so the code is passed on without another
        // `fail`.
        if (auto error = key_text(field, key))
            return error;
        if (auto error = skip_value(field.value(), depth + 1))
            return error;
    }
    return simdjson::SUCCESS;
}

error_code JsonChecker::skip_array(ondemand::value& value, std::size_t depth) {
    if (depth > max_json_depth)
        return fail(simdjson::DEPTH_ERROR);
    ondemand::array array;
    if (auto error = value.get_array().get(array))
        return fail(error);
    for (auto member : array) {
        if (auto error = member.error())
            return fail(error);
        if (auto error = skip_value(member.value_unsafe(), depth + 1))
            return error;
    }
    return simdjson::SUCCESS;
}

// A failed check leaves the parser on the value, so its position is the value's.
error_code JsonChecker::scalar_checked(error_code error, error_code reported) {
    if (error == simdjson::SUCCESS)
        return error;
    // The type was chosen from the value's first character, so a type mismatch here means a
    // malformed literal, and the caller's more specific code replaces it.
    return fail(error == simdjson::INCORRECT_TYPE ? reported : error);
}

// A string without escapes is already checked by the parser's first pass; only escapes need
// the parser's unescaping, which checks them.
error_code JsonChecker::string_text(ondemand::value& value, std::string_view& text) {
    // Kept from before the parse, so that a bad escape is reported at the opening quote. For
    // `"abc"` the closing quote is at `start + 4`, giving a length of 3.
    const char* start = value.raw_json_token().data();
    const char* end = find_quote_or_backslash(start + 1);
    if (*end == '"') {
        text = std::string_view(start + 1, static_cast<std::size_t>(end - start - 1));
        // `text` is already set; this call consumes the string so that the walk can go on behind
        // it.
        return value.get_raw_json_string().error();
    }
    if (auto error = value.get_string().get(text))
        return fail(error, start);
    return simdjson::SUCCESS;
}

error_code JsonChecker::key_text(ondemand::field& field, std::string_view& key) {
    // The raw key begins after its opening quote, unlike the token in `string_text`; hence no `+
    // 1` here and `start - 1` for the fault.
    const char* start = field.key().raw();
    const char* end = find_quote_or_backslash(start);
    if (*end == '"') {
        key = std::string_view(start, static_cast<std::size_t>(end - start));
        return simdjson::SUCCESS;
    }
    if (auto error = field.unescaped_key().get(key))
        return fail(error, start - 1);
    return simdjson::SUCCESS;
}

error_code JsonChecker::fail(error_code error, const char* where) {
    fail(std::string(simdjson::error_message(error)), where);
    return error;
}

// Any code but success serves for a failure with a message of its own: `fault` tells it.
error_code JsonChecker::fail(std::string message, const char* where) {
    // Column 0 means nothing noted yet, as real columns start at 1. Later failures leave the first
    // one untouched.
    if (fault_column_ == 0) {
        const auto offset = static_cast<std::size_t>(where - line_.data());
        fault_message_ = std::move(message);
        fault_column_ = std::min(offset, line_.size()) + 1;
    }
    return simdjson::TAPE_ERROR;
}

JsonError JsonChecker::fault() const {
    return JsonError{fault_message_, 1, fault_column_};
}

const char* JsonChecker::current_position() {
    const char* position = nullptr;
    if (document_.current_location().get(position) != simdjson::SUCCESS)
        return line_end();
    return position;
}

const char* JsonChecker::closing_brace() {
    // The parser stands on the token after the brace, which may be a brace itself.
    const char* position = current_position();
    // Steps back before comparing, so the token the parser stands on is never taken; the search
    // stops at the line's start.
    while (position > line_.data() && *--position != '}') {
    }
    return position;
}

JsonError first_pass_error(error_code error, std::string_view line) {
    std::size_t offset = line.npos;
    if (error == simdjson::UNESCAPED_CHARS) {
        offset = scan_line(line, [&](std::size_t i, bool in_string) {
            // Without the cast, bytes of multi-byte UTF-8 characters could be negative and pass as
            // control characters. In `{"a":"` followed by a raw tab, the tab is at offset 6,
            // reported as column 7.
            return in_string && static_cast<unsigned char>(line[i]) < 0x20;
        });
    }
    if (offset == line.npos)
        offset = line.size();
    return JsonError{simdjson::error_message(error), 1, offset + 1};
}

std::size_t opening_value_end(std::string_view line) {
    std::size_t depth = 0;
    const std::size_t closing = scan_line(line, [&](std::size_t i, bool in_string) {
        if (in_string)
            return false;
        if (line[i] == '{' || line[i] == '[')
            ++depth;
        // `depth` drops only on a closing bracket, so the line must begin with an opening one. In
        // `{"a":[1]} x` it goes 1, 2, 1, 0 and stops at offset 8, so 9 is returned.
        return (line[i] == '}' || line[i] == ']') && --depth == 0;
    });
    // `npos` is passed through as it is, since adding 1 would wrap it to 0.
    return closing == line.npos ? closing : closing + 1;
}

}  // namespace vandrel
