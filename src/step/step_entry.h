// The entry routine of `vandrel-step`: the command line (`cargo <plan>` or `tests <plan>`), the
// step it names, and the report of its status lines and of the error that ends it.
#pragma once

#include "exit_status.h"

namespace vandrel::step {

// Runs the step that the process arguments name and returns the exit status.
ExitStatus run_step_entry(int argc, const char* const* argv);

}  // namespace vandrel::step
