#include "fatal.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vandrel {
namespace {

constexpr int fatal_status = 101;

void write_all_to_stderr(std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

void fatal(std::string_view message) {
    std::string line(message);
    line += '\n';
    write_all_to_stderr(line);
    ::_exit(fatal_status);
}

void fatal(std::string_view message, std::string_view detail) {
    std::string line(message);
    line += ": ";
    line += detail;
    fatal(line);
}

}  // namespace vandrel
