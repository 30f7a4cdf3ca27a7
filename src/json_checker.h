// Checks the values of a simdjson On-Demand document that the tool does not read, and turns the
// parser's failures into `JsonError`s that point at the fault's column.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "metadata_query.h"
#include "result.h"

namespace vandrel {

// The deepest nesting of arrays and objects let through, the outermost value being 1.
inline constexpr std::size_t max_json_depth = 1024;

// Works on one document parsed from `line`, which it must outlive.
class JsonChecker {
  public:
    JsonChecker(simdjson::ondemand::document& document, std::string_view line)
        : document_(document), line_(line) {}

    // Checks `value`, found at nesting `depth`, and everything inside it, keeping nothing.
    Result<void, JsonError> skip_value(simdjson::ondemand::value& value, std::size_t depth);

    // The text of the string `value` (which must start with a quote), unescaped and checked: a
    // view into the line when it has no escapes, else into the parser's string buffer.
    Result<std::string_view, JsonError> string_text(simdjson::ondemand::value& value);

    // The unescaped and checked key of `field`, viewed like `string_text`.
    Result<std::string_view, JsonError> key_text(simdjson::ondemand::field& field);

    // `Json` errors: the parser's message for `error`, or `message`, at the column of `where`.
    JsonError syntax_error(simdjson::error_code error, const char* where) const;
    JsonError error_at(std::string message, const char* where) const;

    // Where the parser stands: its next token, or the end of the line when none is left.
    const char* current_position();

    // The "}" that closed the object just read.
    const char* closing_brace();

    // The end of the line.
    const char* line_end() const { return line_.data() + line_.size(); }

  private:
    Result<void, JsonError> skip_object(simdjson::ondemand::value& value, std::size_t depth);
    Result<void, JsonError> skip_array(simdjson::ondemand::value& value, std::size_t depth);
    Result<void, JsonError> scalar_checked(simdjson::error_code error,
                                           simdjson::error_code reported);

    simdjson::ondemand::document& document_;
    std::string_view line_;
};

// The error of the parser's first pass over `line`, which reports no position: the column is
// found again for unclosed strings and control characters in strings, else the line's end.
JsonError first_pass_error(simdjson::error_code error, std::string_view line);

// Offset just past the value that opens `line` (matching brackets outside strings), or npos.
std::size_t opening_value_end(std::string_view line);

}  // namespace vandrel
