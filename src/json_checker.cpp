#include "json_checker.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vandrel {
namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

// The first '"' or '\' at or after `text`, eight bytes at a time. One of them ends every string
// of the line, and the padding after the line makes reading a little past it safe.
const char* find_quote_or_backslash(const char* text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    for (;; text += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text, sizeof word);
        const std::uint64_t quotes = word ^ (ones * '"');
        const std::uint64_t backslashes = word ^ (ones * '\\');
        const std::uint64_t found =
            ((quotes - ones) & ~quotes & highs) | ((backslashes - ones) & ~backslashes & highs);
        if (found != 0)
            return text + std::countr_zero(found) / 8;
    }
}

// Calls `visit(offset, in_string)` for each byte of `line` until it returns true, skipping the
// character after a backslash in strings; returns the offset where it stopped, or npos.
template <typename Visit>
std::size_t scan_line(std::string_view line, Visit visit) {
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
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

Result<void, JsonError> JsonChecker::skip_value(ondemand::value& value, std::size_t depth) {
    ondemand::json_type type;
    if (auto error = value.type().get(type)) {
        return failure(syntax_error(error, current_position()));
    }
    switch (type) {
        case ondemand::json_type::object:
            return skip_object(value, depth);
        case ondemand::json_type::array:
            return skip_array(value, depth);
        case ondemand::json_type::number:
            return scalar_checked(value.get_double().error(), simdjson::NUMBER_ERROR);
        case ondemand::json_type::boolean: {
            const bool starts_true = *current_position() == 't';
            return scalar_checked(value.get_bool().error(),
                                  starts_true ? simdjson::T_ATOM_ERROR : simdjson::F_ATOM_ERROR);
        }
        case ondemand::json_type::null:
            return scalar_checked(value.is_null().error(), simdjson::N_ATOM_ERROR);
        case ondemand::json_type::string:
            break;
    }
    auto text = string_text(value);
    if (!text)
        return failure(text.error());
    return {};
}

Result<void, JsonError> JsonChecker::skip_object(ondemand::value& value, std::size_t depth) {
    if (depth > max_json_depth) {
        return failure(syntax_error(simdjson::DEPTH_ERROR, current_position()));
    }
    ondemand::object object;
    if (auto error = value.get_object().get(object)) {
        return failure(syntax_error(error, current_position()));
    }
    for (auto member : object) {
        ondemand::field field;
        if (auto error = std::move(member).get(field)) {
            return failure(syntax_error(error, current_position()));
        }
        auto key = key_text(field);
        if (!key)
            return failure(key.error());
        VANDREL_TRY(skip_value(field.value(), depth + 1));
    }
    return {};
}

Result<void, JsonError> JsonChecker::skip_array(ondemand::value& value, std::size_t depth) {
    if (depth > max_json_depth) {
        return failure(syntax_error(simdjson::DEPTH_ERROR, current_position()));
    }
    ondemand::array array;
    if (auto error = value.get_array().get(array)) {
        return failure(syntax_error(error, current_position()));
    }
    for (auto member : array) {
        ondemand::value element;
        if (auto error = std::move(member).get(element)) {
            return failure(syntax_error(error, current_position()));
        }
        VANDREL_TRY(skip_value(element, depth + 1));
    }
    return {};
}

// A failed check leaves the parser on the value, so its position is the value's.
Result<void, JsonError> JsonChecker::scalar_checked(error_code error, error_code reported) {
    if (error == simdjson::SUCCESS)
        return {};
    const error_code shown = error == simdjson::INCORRECT_TYPE ? reported : error;
    return failure(syntax_error(shown, current_position()));
}

// A string without escapes is already checked by the parser's first pass; only escapes need
// the parser's unescaping, which checks them.
Result<std::string_view, JsonError> JsonChecker::string_text(ondemand::value& value) {
    const char* start = value.raw_json_token().data();
    const char* end = find_quote_or_backslash(start + 1);
    if (*end == '"') {
        (void)value.get_raw_json_string();
        return std::string_view(start + 1, static_cast<std::size_t>(end - start - 1));
    }
    std::string_view text;
    if (auto error = value.get_string().get(text))
        return failure(syntax_error(error, start));
    return text;
}

Result<std::string_view, JsonError> JsonChecker::key_text(ondemand::field& field) {
    const char* start = field.key().raw();
    const char* end = find_quote_or_backslash(start);
    if (*end == '"')
        return std::string_view(start, static_cast<std::size_t>(end - start));
    std::string_view text;
    if (auto error = field.unescaped_key().get(text)) {
        return failure(syntax_error(error, start - 1));
    }
    return text;
}

JsonError JsonChecker::syntax_error(error_code error, const char* where) const {
    return error_at(simdjson::error_message(error), where);
}

JsonError JsonChecker::error_at(std::string message, const char* where) const {
    const auto offset = static_cast<std::size_t>(where - line_.data());
    return JsonError{std::move(message), 1, std::min(offset, line_.size()) + 1};
}

const char* JsonChecker::current_position() {
    const char* position = nullptr;
    if (document_.current_location().get(position) != simdjson::SUCCESS)
        return line_end();
    return position;
}

const char* JsonChecker::closing_brace() {
    const char* position = current_position();
    while (position > line_.data() && *position != '}')
        --position;
    return position;
}

JsonError first_pass_error(error_code error, std::string_view line) {
    std::size_t offset = line.npos;
    if (error == simdjson::UNESCAPED_CHARS) {
        offset = scan_line(line, [&](std::size_t i, bool in_string) {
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
        return (line[i] == '}' || line[i] == ']') && --depth == 0;
    });
    return closing == line.npos ? closing : closing + 1;
}

}  // namespace vandrel
