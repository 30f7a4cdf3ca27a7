// A stand-in for cargo in process tests. It does what its environment says:
//   FAKE_CARGO_STDOUT=FILE  writes FILE to standard output and exits with status 0;
//   FAKE_CARGO_DIR=DIR      writes its arguments to DIR/argv (each ended by a NUL byte), then
//                           follows the optional files of DIR: `sleep` (POSIX only: writes its
//                           process id to DIR/pid and sleeps until a signal ends it), `flood` (a
//                           byte count written to both output streams in alternating chunks),
//                           `stdout` and `stderr` (copied to those streams), then `signal` (a
//                           signal number to die of) or `exit_status` (the status to exit with, 0
//                           when absent). Every run is added to DIR/runs (its folder and its
//                           arguments, each ended by a NUL byte, then a line end); for each name
//                           in DIR/report_env (one a line), "NAME=value" or "NAME unset" is
//                           added to DIR/environment, a line each. `stdout.<n>`, where present,
//                           takes the place of `stdout` in the n-th run. Started with `--list`,
//                           as a test program, it writes DIR/list (DIR/list_ignored with
//                           `--ignored`) and `stderr` instead, and exits with DIR/list_status
//                           or 0.
// Texts are UTF-8 on every system: on Windows the arguments, the environment and the file names
// are converted from and to UTF-16, and the output streams carry the bytes unchanged.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "util/descriptor_io.h"
#include "util/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "util/wide_text.h"
#else
#include <unistd.h>
#endif

namespace {

constexpr std::size_t flood_chunk = 64 * 1024;
constexpr int setup_failure_status = 99;
constexpr int standard_output = 1;
constexpr int standard_error = 2;

std::optional<std::string> environment_value(const char* name) {
#ifdef _WIN32
    const wchar_t* value = ::_wgetenv(vandrel::wide_from_utf8(name).c_str());
    return value ? std::optional<std::string>(vandrel::utf8_from_wide(value)) : std::nullopt;
#else
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream file(vandrel::path_from_utf8(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = vandrel::write_some(fd, bytes);
        if (!written || written.value() == 0)
            return;
        bytes.remove_prefix(written.value());
    }
}

bool record_arguments(const std::string& path, const std::vector<std::string>& argv) {
    std::ofstream file(vandrel::path_from_utf8(path), std::ios::binary);
    for (const std::string& argument : argv)
        file << argument << '\0';
    return static_cast<bool>(file);
}

// Lines of "x" on standard output (none starts with "{") and "e" bytes on standard error.
void flood(std::size_t bytes) {
    std::string line(flood_chunk - 1, 'x');
    line += '\n';
    const std::string errors(flood_chunk, 'e');
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t size = std::min(left, flood_chunk);
        write_all(standard_output, std::string_view(line).substr(flood_chunk - size));
        write_all(standard_error, std::string_view(errors).substr(0, size));
        left -= size;
    }
}

#ifndef _WIN32
// Tells its process id through DIR/pid, which appears whole, and sleeps until a signal ends it.
[[noreturn]] void sleep_until_signalled(const std::string& directory) {
    const std::string written = directory + "/pid.part";
    std::ofstream(written) << ::getpid();
    std::rename(written.c_str(), (directory + "/pid").c_str());
    for (;;)
        ::pause();
}
#endif

#ifndef _WIN32
// Adds the run to DIR/runs and the variables that DIR/report_env names to DIR/environment; the
// number of the run, from 1.
std::size_t log_run(const std::string& directory, const std::vector<std::string>& argv) {
    std::string record = std::filesystem::current_path().string() + '\0';
    for (const std::string& argument : argv)
        record += argument + '\0';
    std::ofstream(directory + "/runs", std::ios::binary | std::ios::app) << record << '\n';
    if (auto names = read_file(directory + "/report_env")) {
        std::ofstream report(directory + "/environment", std::ios::app);
        std::istringstream lines(*names);
        for (std::string name; std::getline(lines, name);) {
            const auto value = environment_value(name.c_str());
            report << name << (value ? "=" + *value : std::string(" unset")) << '\n';
        }
    }
    const auto runs = read_file(directory + "/runs").value_or("");
    return static_cast<std::size_t>(std::count(runs.begin(), runs.end(), '\n'));
}

// The run as a test program that lists its tests.
std::optional<int> list_tests(const std::string& directory, const std::vector<std::string>& argv) {
    if (std::find(argv.begin(), argv.end(), "--list") == argv.end())
        return std::nullopt;
    const bool ignored = std::find(argv.begin(), argv.end(), "--ignored") != argv.end();
    write_all(standard_output,
              read_file(directory + (ignored ? "/list_ignored" : "/list")).value_or(""));
    write_all(standard_error, read_file(directory + "/stderr").value_or(""));
    if (auto status = read_file(directory + "/list_status"))
        return std::stoi(*status);
    return 0;
}
#endif

int follow_directory(const std::string& directory, const std::vector<std::string>& argv) {
    if (!record_arguments(directory + "/argv", argv))
        return setup_failure_status;
    std::string stdout_file = directory + "/stdout";
#ifndef _WIN32
    const std::size_t run = log_run(directory, argv);
    if (auto status = list_tests(directory, argv))
        return *status;
    if (read_file(stdout_file + "." + std::to_string(run)))
        stdout_file += "." + std::to_string(run);
#endif
#ifndef _WIN32
    if (read_file(directory + "/sleep"))
        sleep_until_signalled(directory);
#endif
    if (auto count = read_file(directory + "/flood"))
        flood(std::stoull(*count));
    if (auto bytes = read_file(stdout_file))
        write_all(standard_output, *bytes);
    if (auto bytes = read_file(directory + "/stderr"))
        write_all(standard_error, *bytes);
    if (auto number = read_file(directory + "/signal")) {
        const int signal = std::stoi(*number);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    if (auto status = read_file(directory + "/exit_status"))
        return std::stoi(*status);
    return 0;
}

int run(const std::vector<std::string>& argv) {
    if (auto file = environment_value("FAKE_CARGO_STDOUT")) {
        const auto bytes = read_file(*file);
        if (!bytes)
            return setup_failure_status;
        write_all(standard_output, *bytes);
        return 0;
    }
    if (auto directory = environment_value("FAKE_CARGO_DIR"))
        return follow_directory(*directory, argv);
    return setup_failure_status;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    ::_setmode(standard_output, _O_BINARY);
    ::_setmode(standard_error, _O_BINARY);
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.push_back(vandrel::utf8_from_wide(argv[index]));
    return run(arguments);
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv, argv + argc));
}
#endif
