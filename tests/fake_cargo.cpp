// A stand-in for cargo in process tests. It does what its environment says:
//   FAKE_CARGO_STDOUT=FILE  writes FILE to standard output and exits with status 0;
//   FAKE_CARGO_DIR=DIR      writes its arguments to DIR/argv (each ended by a NUL byte), then
//                           follows the optional files of DIR: `sleep` (writes its process id to
//                           DIR/pid and sleeps until a signal ends it), `flood` (a byte count
//                           written to both output streams in alternating chunks), `stdout` and
//                           `stderr` (copied to those streams), then `signal` (a signal number to
//                           die of) or `exit_status` (the status to exit with, 0 when absent).
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t flood_chunk = 64 * 1024;
constexpr int setup_failure_status = 99;

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool record_arguments(const std::string& path, int argc, char** argv) {
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < argc; ++i)
        file << argv[i] << '\0';
    return static_cast<bool>(file);
}

// Lines of "x" on standard output (none starts with "{") and "e" bytes on standard error.
void flood(std::size_t bytes) {
    std::string line(flood_chunk - 1, 'x');
    line += '\n';
    const std::string errors(flood_chunk, 'e');
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t size = std::min(left, flood_chunk);
        write_all(STDOUT_FILENO, std::string_view(line).substr(flood_chunk - size));
        write_all(STDERR_FILENO, std::string_view(errors).substr(0, size));
        left -= size;
    }
}

// Tells its process id through DIR/pid, which appears whole, and sleeps until a signal ends it.
[[noreturn]] void sleep_until_signalled(const std::string& directory) {
    const std::string written = directory + "/pid.part";
    std::ofstream(written) << ::getpid();
    std::rename(written.c_str(), (directory + "/pid").c_str());
    for (;;)
        ::pause();
}

int follow_directory(const std::string& directory, int argc, char** argv) {
    if (!record_arguments(directory + "/argv", argc, argv))
        return setup_failure_status;
    if (read_file(directory + "/sleep"))
        sleep_until_signalled(directory);
    if (auto count = read_file(directory + "/flood"))
        flood(std::stoull(*count));
    if (auto bytes = read_file(directory + "/stdout"))
        write_all(STDOUT_FILENO, *bytes);
    if (auto bytes = read_file(directory + "/stderr"))
        write_all(STDERR_FILENO, *bytes);
    if (auto number = read_file(directory + "/signal")) {
        const int signal = std::stoi(*number);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    if (auto status = read_file(directory + "/exit_status"))
        return std::stoi(*status);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* file = std::getenv("FAKE_CARGO_STDOUT")) {
        const auto bytes = read_file(file);
        if (!bytes)
            return setup_failure_status;
        write_all(STDOUT_FILENO, *bytes);
        return 0;
    }
    if (const char* directory = std::getenv("FAKE_CARGO_DIR")) {
        return follow_directory(directory, argc, argv);
    }
    return setup_failure_status;
}
