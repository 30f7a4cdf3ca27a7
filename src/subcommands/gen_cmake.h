// The `gen-cmake` subcommand's run: checks its options, works out the target platform, writes
// the CMake script in its fixed order and ends the process.
#pragma once

#include "run_context.h"
#include "subcommands/gen_cmake/generation_options.h"
#include "util/io_error.h"

namespace vandrel {

// Writes the script and ends the process with status 0; returns only the error of a failed write.
IoError run_gen_cmake(const RunContext& context, const GenerationOptions& options);

}  // namespace vandrel
