/*
 * Starts the tool's gen-cmake as a child process and collects its exit status and both output
 * streams. Standard error goes to a scratch file in both runners, while standard output goes to a
 * file or to a small pipe that the parent reads as the child writes. Both runners start the child
 * through start_run, close their own copy of the output descriptor, wait for the process, and only
 * then read the error file. The remaining functions prepare fixtures and arguments.
 */
#include "gen_cmake_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vandrel::testing {
namespace {

// The smallest pipe buffer the kernel grants: the tool blocks soon after the marker.
constexpr int small_pipe_capacity = 4096;

// The manifest and cargo options stand before the subcommand, the run's own arguments after it.
std::vector<std::string> command_line(const GenCmakeRun& run) {
    std::vector<std::string> argv{"--manifest-path", run.manifest_path, "--cargo", run.cargo,
                                  "gen-cmake"};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    return argv;
}

// Truncation drops the content of an existing file, and close-on-exec keeps this descriptor itself
// out of programs started later.
int open_for_writing(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Starts the run with standard error into a scratch file; `stdout_fd` is the child's output.
struct StartedRun {
    // Each started process has to be passed to wait_for_tool, and stderr_path is complete only
    // after that.
    pid_t pid;
    std::filesystem::path stderr_path;
};

StartedRun start_run(const GenCmakeRun& run, int stdout_fd, const std::filesystem::path& scratch) {
    std::filesystem::path stderr_path = scratch / "stderr.txt";
    int stderr_fd = open_for_writing(stderr_path);
    const ToolChild child{command_line(run),
                          run.working_directory,
                          {{"FAKE_CARGO_STDOUT", run.metadata.string()}},
                          stdout_fd,
                          stderr_fd,
                          run.file_size_limit};
    // The child has its own copy of the error descriptor once started, so the parent can close
    // this one at once.
    pid_t pid = start_tool(child);
    ::close(stderr_fd);
    return StartedRun{pid, stderr_path};
}

}  // namespace

void add_cargo_config(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / ".cargo");
    write_file(folder / ".cargo/config", "");
}

std::filesystem::path source_file(std::string_view relative) {
    return std::filesystem::path(TESTS_SOURCE_DIR) / "gen_cmake" / relative;
}

std::filesystem::path metadata_line_file(std::string_view name,
                                         const std::filesystem::path& directory) {
    std::string text = read_file(source_file("metadata/" + std::string(name) + ".json"));
    std::erase(text, '\n');
    std::filesystem::path line_file = directory / (std::string(name) + ".stdout");
    write_file(line_file, text + "\n");
    return line_file;
}

std::vector<std::string> target_arguments(const char* triple, const char* version,
                                          std::vector<std::string> more) {
    std::vector<std::string> arguments{"--target", triple, "--cargo-version", version};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> linux_arguments(std::vector<std::string> more) {
    return target_arguments(linux_gnu, "1.95.0", std::move(more));
}

std::string golden_script(std::string_view name) {
    return read_file(source_file("golden/" + std::string(name) + ".cmake"));
}

RunResult run_gen_cmake(const GenCmakeRun& run) {
    ScratchDirectory scratch;
    // Without a given path the output lands in the scratch folder, so it must be read back while
    // `scratch` is still in scope.
    std::filesystem::path stdout_path = run.stdout_path.value_or(scratch.path() / "stdout.txt");
    int stdout_fd = open_for_writing(stdout_path);
    StartedRun started = start_run(run, stdout_fd, scratch.path());
    ::close(stdout_fd);
    RunResult result;
    result.status = wait_for_tool(started.pid);
    result.err = read_file(started.stderr_path);
    if (!run.stdout_path)
        result.out = read_file(stdout_path);
    return result;
}

RunResult run_gen_cmake_on_pipe(const GenCmakeRun& run, std::string_view marker,
                                const std::function<void()>& at_marker, PipeAfterMarker after) {
    ScratchDirectory scratch;
    int pipe_fds[2];
    // Close-on-exec keeps the read end out of the child. If the child held it too, closing the
    // parent's end would not break the pipe for the writer.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    ::fcntl(pipe_fds[0], F_SETPIPE_SZ, small_pipe_capacity);
    // The parent's write end is closed right after this, since read() reports the end only when no
    // write end is left open; otherwise the loop would wait for ever.
    StartedRun started = start_run(run, pipe_fds[1], scratch.path());
    ::close(pipe_fds[1]);
    RunResult result;
    bool marker_seen = false;
    char buffer[small_pipe_capacity];
    ssize_t count;
    while ((count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, static_cast<size_t>(count));
        // The search covers all text so far, so a marker split over two reads is still found. Once
        // seen, the flag keeps at_marker from running again.
        if (marker_seen || result.out.find(marker) == std::string::npos)
            continue;
        marker_seen = true;
        // Nothing drains the pipe during this call, so a tool with more to write than the pipe
        // holds blocks until it returns.
        at_marker();
        // Text that arrived in the same read after the marker stays in `out`.
        if (after == PipeAfterMarker::Close)
            break;
    }
    ::close(pipe_fds[0]);
    // The read end is closed before waiting. In the other order, a tool blocked on a full pipe
    // after Close would never end, and neither would the wait.
    result.status = wait_for_tool(started.pid);
    result.err = read_file(started.stderr_path);
    return result;
}

}  // namespace vandrel::testing
