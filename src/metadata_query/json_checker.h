// Checks the values of a simdjson On-Demand document that the tool does not read, and keeps the
// first fault found, with its column, for the `JsonError` that reports it.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "metadata_query/records.h"

namespace vandrel {

// The deepest nesting of arrays and objects let through, the outermost value being 1.
inline constexpr std::size_t max_json_depth = 1024;

// Works on one document parsed from `line`, which it must outlive. Its operations return
// simdjson's error codes, cheap to pass back through every level of the walk; the first failure
// is noted with its position and told by `fault`.
class JsonChecker {
  public:
    JsonChecker(simdjson::ondemand::document& document, std::string_view line)
        : document_(document), line_(line) {}

    // Checks `value`, found at nesting `depth`, and everything inside it, keeping nothing.
    simdjson::error_code skip_value(simdjson::ondemand::value& value, std::size_t depth);

    // Sets `text` to the string `value` (which must start with a quote), unescaped and checked:
    // a view into the line when it has no escapes, else into the parser's string buffer.
    simdjson::error_code string_text(simdjson::ondemand::value& value, std::string_view& text);

    // Sets `key` to the unescaped and checked key of `field`, viewed like `string_text`.
    simdjson::error_code key_text(simdjson::ondemand::field& field, std::string_view& key);

    // Notes a failure at `where` (or where the parser stands) and returns its code.
    simdjson::error_code fail(simdjson::error_code error, const char* where);
    simdjson::error_code fail(simdjson::error_code error) {
        return fail(error, current_position());
    }
    // Notes a failure that the parser's messages do not describe.
    simdjson::error_code fail(std::string message, const char* where);

    // The failure noted first.
    JsonError fault() const;

    // Where the parser stands: its next token, or the end of the line when none is left.
    const char* current_position();

    // The "}" that closed the object just read.
    const char* closing_brace();

    const char* line_end() const { return line_.data() + line_.size(); }

  private:
    simdjson::error_code skip_object(simdjson::ondemand::value& value, std::size_t depth);
    simdjson::error_code skip_array(simdjson::ondemand::value& value, std::size_t depth);
    simdjson::error_code scalar_checked(simdjson::error_code error, simdjson::error_code reported);

    simdjson::ondemand::document& document_;
    std::string_view line_;
    std::string fault_message_;
    std::size_t fault_column_ = 0;
};

// The error of the parser's first pass over `line`, which reports no position: the column is
// found again for control characters in strings, else it is the line's end.
JsonError first_pass_error(simdjson::error_code error, std::string_view line);

// Offset just past the value that opens `line` (matching brackets outside strings), or npos.
std::size_t opening_value_end(std::string_view line);

}  // namespace vandrel
