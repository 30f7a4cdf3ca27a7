#include "fatal.h"

#include <unistd.h>

#include <string>

#include "script_output.h"

namespace vandrel {
namespace {

constexpr int fatal_status = 101;

}  // namespace

void fatal(std::string_view message) {
    std::string line(message);
    line += '\n';
    // Nothing is left to report a failed write to: the stop happens either way.
    (void)ScriptOutput::to_descriptor(STDERR_FILENO).write(line);
    ::_exit(fatal_status);
}

void fatal(std::string_view message, std::string_view detail) {
    std::string line(message);
    line += ": ";
    line += detail;
    fatal(line);
}

}  // namespace vandrel
