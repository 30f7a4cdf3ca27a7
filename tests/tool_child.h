// Runs of the built tool set up by POSIX means, for the cases that need more than captured
// streams: standard output on a file, a pipe or nothing, resource limits, another directory,
// and a reader that acts while the tool is still writing.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_test_support.h"

namespace vandrel::testing {

// Where the tool's standard output goes in a run started from a `ToolChild`.
enum class StandardOutput { Captured, File, Closed, PipeWithoutReader };

// How the built tool is started in a child process of the test, with SIGPIPE at its default and
// no blocked signals, as a shell leaves them.
struct ToolChild {
    std::vector<std::string> arguments;  // after the program name
    std::filesystem::path working_directory = ".";
    std::vector<EnvironmentVariable> environment = {};
    StandardOutput output = StandardOutput::Captured;
    std::filesystem::path output_file = {};  // opened for writing with `StandardOutput::File`
    // RLIMIT_FSIZE of the tool, with SIGXFSZ ignored so that a write past it fails with EFBIG.
    std::optional<rlim_t> file_size_limit = std::nullopt;
    // RLIMIT_AS of the tool: how much memory it may map.
    std::optional<rlim_t> address_space_limit = std::nullopt;
    // Starts the tool with SIGCHLD ignored, as some parents leave it.
    bool sigchld_ignored = false;
    // The working directory (empty) is removed once the tool stands in it, before it starts.
    bool remove_working_directory = false;
};

// Runs the tool as `child` says and waits for it; `err` is what it wrote to standard error,
// `out` what it wrote to standard output when that was captured.
VandrelRun run_tool(const ToolChild& child);

// A tool started as `child` says, which the test can signal before waiting for it.
class RunningTool {
  public:
    explicit RunningTool(const ToolChild& child);
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the tool; `out` holds what it wrote to a captured standard output.
    VandrelRun finish();

  private:
    ScratchDirectory scratch_;
    StandardOutput output_;
    pid_t pid_;
};

// What to do with the tool's standard output pipe once a marker has been read.
enum class PipeAfterMarker { KeepReading, Close };

// Runs the tool with its standard output on a small pipe. As soon as the text read so far holds
// `marker`, `at_marker` runs while the tool is still writing; then the pipe is read to its end,
// or closed. `out` holds what was read.
VandrelRun run_tool_on_pipe(const ToolChild& child, std::string_view marker,
                            const std::function<void()>& at_marker, PipeAfterMarker after);

}  // namespace vandrel::testing
