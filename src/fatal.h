// The one way the generation run stops on the spot: a message on standard error and status 101.
#pragma once

#include <string_view>

#include "script_output.h"

namespace vandrel {

// Writes `message` and a line end to standard error and ends the process with status 101.
[[noreturn]] void fatal(std::string_view message);

// Writes `message`, ": ", `detail` (an error's debug description) and a line end, then stops as
// above.
[[noreturn]] void fatal(std::string_view message, std::string_view detail);

// First writes what `output` still holds, so that the output keeps all that the run wrote before
// the stop, then stops with `message` as above.
[[noreturn]] void fatal(ScriptOutput& output, std::string_view message);

}  // namespace vandrel
