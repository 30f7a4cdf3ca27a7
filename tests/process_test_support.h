// Helpers for tests that run the built tool as a process: a fake cargo told what to do through
// a directory of instruction files, and runs of the tool with both streams captured. The same
// on every system (tool_child.h has the runs set up by POSIX means).
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exit_status.h"

namespace vandrel::testing {

// The tool's exit statuses, as a run reports them.
inline constexpr int success_status = exit_code(ExitStatus::success);
inline constexpr int failure_status = exit_code(ExitStatus::failure);
inline constexpr int stop_status = exit_code(ExitStatus::stop);
// What a run reports for a tool that a signal ended: this plus the signal number, as shells do.
inline constexpr int signal_status_base = 128;

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view text);

// The fake cargo program (tests/fake_cargo.cpp), for `--cargo`.
inline constexpr std::string_view fake_cargo_program = FAKE_CARGO_EXECUTABLE;

// A fresh instruction directory for the fake cargo, removed with everything in it. By default
// the fake cargo prints nothing and exits with status 0.
class FakeCargo {
  public:
    FakeCargo();
    ~FakeCargo();
    FakeCargo(const FakeCargo&) = delete;
    FakeCargo& operator=(const FakeCargo&) = delete;

    const std::filesystem::path& directory() const { return directory_.path(); }

    FakeCargo& prints(std::string_view stdout_bytes);
    FakeCargo& prints_to_stderr(std::string_view stderr_bytes);
    FakeCargo& exits_with(int status);
    FakeCargo& dies_of(int signal);
    // Writes `bytes` bytes to each output stream, alternating, before anything else.
    FakeCargo& floods(std::size_t bytes);
    // Sleeps, once started, until a signal ends it.
    FakeCargo& sleeps();

    // What the n-th run (from 1) prints instead of what `prints` gave.
    FakeCargo& prints_in_run(std::size_t run, std::string_view stdout_bytes);
    // What it lists when a step runs it as a test program, with `--ignored` and without.
    FakeCargo& lists(std::string_view tests, std::string_view ignored_tests);
    // The variables whose values each run reports (see `reported_environment`).
    FakeCargo& reports_environment(const std::vector<std::string>& names);

    // Whether the fake cargo ran since the last `forget_run` (each `run_vandrel` calls it).
    bool started() const;
    void forget_run() const;
    // The arguments of its last run, after the program name.
    std::vector<std::string> arguments() const;
#ifndef _WIN32
    // The process id of the fake cargo once it sleeps, which this waits for; none when the tool
    // `tool` that starts it ends first.
    std::optional<pid_t> sleeping_process(pid_t tool) const;
#endif

    // Every run so far: its folder, then its arguments after the program name.
    struct Run {
        std::string folder;
        std::vector<std::string> arguments;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs() const;
    // "NAME=value" or "NAME unset" of the reported variables, a line each, run after run.
    std::string reported_environment() const;

  private:
    void write(const std::string& name, std::string_view bytes) const;

    ScratchDirectory directory_;
};

// An environment variable set for one run.
struct EnvironmentVariable {
    std::string name;
    std::string value;
};

// What a run of the tool left: its standard output and error, its exit status (128 plus the
// signal number when a signal ended it), and whether the fake cargo was started.
struct VandrelRun {
    std::string out;
    std::string err;
    int status = -1;
    bool cargo_started = false;
};

// Runs the built tool with `arguments` (after the program name) and `environment` added to this
// process's environment, and waits for it. Fails the current test when it cannot be started.
VandrelRun run_vandrel(const std::vector<std::string>& arguments,
                       const std::vector<EnvironmentVariable>& environment = {});

// The same with FAKE_CARGO_DIR set to `cargo`'s directory; tells whether `cargo` ran.
VandrelRun run_vandrel(const std::vector<std::string>& arguments, const FakeCargo& cargo,
                       const std::vector<EnvironmentVariable>& environment = {});

// `--manifest-path manifest --cargo <fake cargo> subcommand...`: the usual command line.
std::vector<std::string> with_fake_cargo(std::string_view manifest,
                                         const std::vector<std::string>& subcommand);

}  // namespace vandrel::testing
