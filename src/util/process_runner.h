// Runs a program with arguments (never through a shell) and collects its output streams and its
// exit status; or runs one detached from every stream of this process.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "util/io_error.h"
#include "util/padded_buffer.h"
#include "util/result.h"

namespace vandrel {

// How a child process ended: a normal exit with a code, or an end by a signal (never on
// Windows, where the code tells also of a crash).
struct ChildStatus {
    enum class Kind { exited, signaled };
    Kind kind = Kind::exited;
    int value = 0;  // the exit code, or the signal number

    bool success() const { return kind == Kind::exited && value == 0; }
    bool operator==(const ChildStatus&) const = default;
};

// Everything the child wrote, and how it ended. Standard output is kept padded for a JSON parser.
struct ProcessOutput {
    ChildStatus status;
    PaddedBuffer stdout_bytes;
    std::string stderr_bytes;
};

// Starts `argv[0]` (looked up on PATH when it has no "/"; on Windows as CreateProcessW looks for
// it, with ".exe" added) with the arguments `argv`, the inherited environment and directory, and
// the null device as standard input; reads both output streams together until they end and
// waits for the child. An `IoError` when the program cannot be started (`argv` empty included),
// or reading or waiting fails. On POSIX systems SIGTERM, SIGINT or SIGHUP meanwhile is passed on
// to the child, and ends this process once the child is gone.
Result<ProcessOutput, IoError> run_process(std::span<const std::string> argv);

// Whether the child's standard error is read like its output or is this process's own.
enum class ErrorStream { captured, inherited };

// How `run_process` below starts the child: in `working_directory` (this process's when empty),
// with exactly the `NAME=value` entries of `environment` (this process's when null).
struct ProcessSetup {
    std::string working_directory{};
    const std::vector<std::string>* environment = nullptr;
    ErrorStream error_stream = ErrorStream::captured;
};

// As above, started as `setup` says; with `ErrorStream::inherited`, `stderr_bytes` stays empty
// and the child writes to this process's standard error.
Result<ProcessOutput, IoError> run_process(std::span<const std::string> argv,
                                           const ProcessSetup& setup);

// Runs `argv` with `environment` (as in `ProcessSetup`) and every standard stream on the null
// device, inheriting no other descriptor of this process, so that a server it leaves running
// holds nothing open that the build tool waits on; waits for it and returns how it ended.
Result<ChildStatus, IoError> run_detached(std::span<const std::string> argv,
                                          const std::vector<std::string>* environment);

}  // namespace vandrel
