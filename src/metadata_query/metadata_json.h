// Parses the JSON line of `cargo metadata` into the workspace records, checking every value of
// the line while reading only the fields the tool uses.
#pragma once

#include <cstddef>

#include "metadata_query/records.h"
#include "util/padded_buffer.h"
#include "util/result.h"

namespace vandrel {

// Parses the `line_size` bytes at `line_start` of `document` as one metadata document; the
// records view into `document`, which the result keeps. `JsonError` for a syntax error anywhere
// in the line, text after the value, nesting deeper than 1024, or a missing or mistyped field.
Result<WorkspaceMetadata, JsonError> parse_metadata_line(PaddedBuffer document,
                                                         std::size_t line_start,
                                                         std::size_t line_size);

}  // namespace vandrel
