// The `gen-cmake` subcommand: its options, the choice of targets to import, and the run that
// writes the CMake script.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "util/io_error.h"
#include "metadata_query/records.h"
#include "run_context.h"
#include "subcommands/gen_cmake/options.h"
#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// The workspace members' importable targets, in metadata order, narrowed to `crates` when it is
// not empty.
std::vector<ImportTarget> select_import_targets(const WorkspaceMetadata& metadata,
                                                const std::vector<std::string_view>& crates);

// Writes the script and ends the process with status 0; returns only the error of a failed write.
IoError run_gen_cmake(const RunContext& context, const GenerationOptions& options);

}  // namespace vandrel
