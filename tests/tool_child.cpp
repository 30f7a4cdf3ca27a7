#include "tool_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vandrel::testing {
namespace {

constexpr int exec_failed_status = 127;
// How often a test looks whether the fake cargo sleeps yet.
constexpr useconds_t poll_interval_us = 1000;

// The smallest pipe buffer the kernel grants: the tool blocks soon after a marker.
constexpr int small_pipe_capacity = 4096;

// In the forked child: streams and limits in place, then the tool. `stdout_fd` -1 closes
// standard output.
[[noreturn]] void exec_tool(const ToolChild& child, int stdout_fd, int stderr_fd) {
    std::signal(SIGPIPE, SIG_DFL);
    if (child.sigchld_ignored)
        std::signal(SIGCHLD, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (child.file_size_limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*child.file_size_limit, *child.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (child.address_space_limit) {
        const rlimit limit{*child.address_space_limit, *child.address_space_limit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (::chdir(child.working_directory.c_str()) != 0 || ::dup2(stderr_fd, STDERR_FILENO) < 0)
        ::_exit(exec_failed_status);
    if (child.remove_working_directory && ::rmdir(child.working_directory.c_str()) != 0)
        ::_exit(exec_failed_status);
    if (stdout_fd >= 0 ? ::dup2(stdout_fd, STDOUT_FILENO) < 0 : ::close(STDOUT_FILENO) != 0)
        ::_exit(exec_failed_status);
    for (const EnvironmentVariable& variable : child.environment)
        ::setenv(variable.name.c_str(), variable.value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(VANDREL_EXECUTABLE)};
    for (const std::string& argument : child.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(exec_failed_status);
}

int open_for_writing(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// The write end of a pipe whose read end is already closed.
int pipe_without_reader() {
    int pipe_fds[2] = {-1, -1};
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        ADD_FAILURE() << "cannot make a pipe";
    ::close(pipe_fds[0]);
    return pipe_fds[1];
}

// The descriptor that `child` asks for as standard output; a captured one writes to `captured`.
int standard_output_of(const ToolChild& child, const std::filesystem::path& captured) {
    switch (child.output) {
        case StandardOutput::Captured:
            return open_for_writing(captured);
        case StandardOutput::File:
            return open_for_writing(child.output_file);
        case StandardOutput::PipeWithoutReader:
            return pipe_without_reader();
        case StandardOutput::Closed:
            break;
    }
    return -1;
}

// A started tool whose standard error goes to a file of `scratch`.
struct StartedTool {
    pid_t pid;
    std::filesystem::path stderr_path;
};

// Forks and execs the tool; the descriptor `stdout_fd` is closed in this process.
StartedTool start_tool(const ToolChild& child, int stdout_fd, const ScratchDirectory& scratch) {
    StartedTool started{-1, scratch.path() / "stderr"};
    const int stderr_fd = open_for_writing(started.stderr_path);
    started.pid = ::fork();
    if (started.pid == 0)
        exec_tool(child, stdout_fd, stderr_fd);
    ::close(stderr_fd);
    if (stdout_fd >= 0)
        ::close(stdout_fd);
    return started;
}

// Waits for `pid`: its exit status, or 128 plus the number of the signal that ended it.
int wait_for_tool(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : signal_status_base + WTERMSIG(status);
}

VandrelRun finished(const StartedTool& started, std::string out) {
    VandrelRun run;
    run.status = wait_for_tool(started.pid);
    run.err = read_file(started.stderr_path);
    run.out = std::move(out);
    return run;
}

}  // namespace

RunningTool::RunningTool(const ToolChild& child)
    : output_(child.output),
      pid_(start_tool(child, standard_output_of(child, scratch_.path() / "stdout"), scratch_).pid) {
}

VandrelRun RunningTool::finish() {
    VandrelRun run = finished(StartedTool{pid_, scratch_.path() / "stderr"}, "");
    if (output_ == StandardOutput::Captured)
        run.out = read_file(scratch_.path() / "stdout");
    return run;
}

VandrelRun run_tool(const ToolChild& child) {
    return RunningTool(child).finish();
}

std::optional<pid_t> FakeCargo::sleeping_process(pid_t tool) const {
    const std::filesystem::path pid_file = directory() / "pid";
    while (!std::filesystem::exists(pid_file)) {
        // Looks whether the tool has ended without reaping it.
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(tool), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0) {
            return std::nullopt;
        }
        ::usleep(poll_interval_us);
    }
    return static_cast<pid_t>(std::stol(read_file(pid_file)));
}

VandrelRun run_tool_on_pipe(const ToolChild& child, std::string_view marker,
                            const std::function<void()>& at_marker, PipeAfterMarker after) {
    ScratchDirectory scratch;
    int pipe_fds[2] = {-1, -1};
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        ADD_FAILURE() << "cannot make a pipe";
    ::fcntl(pipe_fds[0], F_SETPIPE_SZ, small_pipe_capacity);
    const StartedTool started = start_tool(child, pipe_fds[1], scratch);
    std::string out;
    bool marker_seen = false;
    char buffer[small_pipe_capacity];
    for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(count));
        if (marker_seen || out.find(marker) == std::string::npos)
            continue;
        marker_seen = true;
        at_marker();
        if (after == PipeAfterMarker::Close)
            break;
    }
    ::close(pipe_fds[0]);
    return finished(started, std::move(out));
}

}  // namespace vandrel::testing
