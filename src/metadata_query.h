// The one `cargo metadata` run: starts cargo, reads its JSON line and returns the workspace's
// packages and targets, or the `MetadataError` that says why it could not.
#pragma once

#include <string>
#include <string_view>

#include "metadata_query/records.h"
#include "util/padded_buffer.h"
#include "util/result.h"

namespace vandrel {

// `CargoMetadata { stderr: "..." }`, `Io(...)`, `Utf8(...)`, `ErrUtf8(...)`, `Json(...)`, `NoJson`.
std::string debug_description(const MetadataError& error);

// Runs `cargo metadata --format-version 1 --manifest-path <manifest_path>` with `cargo` as the
// program and returns the parsed workspace, or the error that stopped it.
Result<WorkspaceMetadata, MetadataError> query_workspace_metadata(std::string_view cargo,
                                                                  std::string_view manifest_path);

// Reads the standard output of a successful cargo run (any bytes): checks UTF-8, picks the JSON
// line and parses it where it lies; the result keeps `stdout_bytes`. `Utf8`, `NoJson` or `Json`
// on failure.
Result<WorkspaceMetadata, MetadataError> read_metadata_output(PaddedBuffer stdout_bytes);

}  // namespace vandrel
