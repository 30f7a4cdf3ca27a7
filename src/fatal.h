// The one way a run stops on the spot, on a check it cannot get past: a message on standard
// error and status 101.
#pragma once

#include <string_view>

namespace vandrel {

// Writes `message` and a line end to standard error and ends the process with status 101.
[[noreturn]] void fatal(std::string_view message);

// Writes `message`, ": ", `detail` (an error's debug description) and a line end, then stops as
// above.
[[noreturn]] void fatal(std::string_view message, std::string_view detail);

}  // namespace vandrel
