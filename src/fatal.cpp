#include "fatal.h"

#include <unistd.h>

#include <string>

#include "exit_status.h"
#include "script_output.h"

namespace vandrel {

void fatal(std::string_view message) {
    std::string line(message);
    line += '\n';
    // Nothing is left to report a failed write to: the stop happens either way.
    (void)ScriptOutput::to_descriptor(STDERR_FILENO).write(line);
    ::_exit(exit_code(ExitStatus::stop));
}

void fatal(std::string_view message, std::string_view detail) {
    std::string line(message);
    line += ": ";
    line += detail;
    fatal(line);
}

}  // namespace vandrel
