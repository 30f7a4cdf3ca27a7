// The program's entry routine: the top-level command line, the one metadata query, the dispatch
// to `print-root` or `gen-cmake`, and the report of errors that come back from them.
#pragma once

#include "exit_status.h"

namespace vandrel {

// Runs the tool on the process arguments and returns the exit status.
ExitStatus run_entry(int argc, const char* const* argv);

}  // namespace vandrel
