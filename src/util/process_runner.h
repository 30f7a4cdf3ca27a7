// Runs a program with arguments (never through a shell) and collects both of its output streams
// and its exit status.
#pragma once

#include <span>
#include <string>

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

}  // namespace vandrel
