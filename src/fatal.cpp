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

void fatal(ScriptOutput& output, std::string_view message) {
    // A failed write is not reported: the stop that follows ends the run with its own message.
    (void)output.flush();
    fatal(message);
}

void fatal(std::string_view message, std::string_view detail) {
    std::string line(message);
    line += ": ";
    line += detail;
    fatal(line);
}

}  // namespace vandrel
