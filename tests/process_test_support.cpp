#include "process_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>

#include "util/process_runner.h"

namespace vandrel::testing {
namespace {

constexpr int signal_status_base = 128;
constexpr int exec_failed_status = 127;

// The smallest pipe buffer the kernel grants: the tool blocks soon after a marker.
constexpr int small_pipe_capacity = 4096;

// In the forked child: streams and limits in place, then the tool. `stdout_fd` -1 closes
// standard output.
[[noreturn]] void exec_tool(const ToolChild& child, int stdout_fd, int stderr_fd) {
    std::signal(SIGPIPE, SIG_DFL);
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

// Sets environment variables for its lifetime and restores what was there before.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(const std::vector<EnvironmentVariable>& variables) {
        for (const auto& variable : variables) {
            const char* old = ::getenv(variable.name.c_str());
            saved_.push_back({variable.name, old ? std::optional<std::string>(old) : std::nullopt});
            ::setenv(variable.name.c_str(), variable.value.c_str(), 1);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            if (saved->value) {
                ::setenv(saved->name.c_str(), saved->value->c_str(), 1);
            } else {
                ::unsetenv(saved->name.c_str());
            }
        }
    }

  private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create " << pattern;
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

FakeCargo::FakeCargo() = default;
FakeCargo::~FakeCargo() = default;

FakeCargo& FakeCargo::prints(std::string_view stdout_bytes) {
    write("stdout", stdout_bytes);
    return *this;
}

FakeCargo& FakeCargo::prints_to_stderr(std::string_view stderr_bytes) {
    write("stderr", stderr_bytes);
    return *this;
}

FakeCargo& FakeCargo::exits_with(int status) {
    write("exit_status", std::to_string(status));
    return *this;
}

FakeCargo& FakeCargo::dies_of(int signal) {
    write("signal", std::to_string(signal));
    return *this;
}

FakeCargo& FakeCargo::floods(std::size_t bytes) {
    write("flood", std::to_string(bytes));
    return *this;
}

bool FakeCargo::started() const {
    return std::filesystem::exists(directory() / "argv");
}

void FakeCargo::forget_run() const {
    std::error_code ignored;
    std::filesystem::remove(directory() / "argv", ignored);
}

std::vector<std::string> FakeCargo::arguments() const {
    std::vector<std::string> arguments;
    const std::string recorded = read_file(directory() / "argv");
    for (std::size_t start = 0; start < recorded.size();) {
        const std::size_t end = recorded.find('\0', start);
        if (start > 0)
            arguments.push_back(recorded.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void FakeCargo::write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(directory() / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << (directory() / name);
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<std::string> argv{VANDREL_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ScopedEnvironment scoped(environment);
    auto output = run_process(argv);
    if (!output) {
        ADD_FAILURE() << "cannot run " << VANDREL_EXECUTABLE << ": "
                      << debug_description(output.error());
        return {};
    }
    VandrelRun run;
    run.out = std::string(output.value().stdout_bytes.view());
    run.err = std::move(output.value().stderr_bytes);
    const ChildStatus status = output.value().status;
    run.status =
        status.kind == ChildStatus::Kind::exited ? status.value : signal_status_base + status.value;
    return run;
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments, const FakeCargo& cargo,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<EnvironmentVariable> variables{{"FAKE_CARGO_DIR", cargo.directory().string()}};
    variables.insert(variables.end(), environment.begin(), environment.end());
    cargo.forget_run();
    VandrelRun run = run_vandrel(arguments, variables);
    run.cargo_started = cargo.started();
    return run;
}

VandrelRun run_tool(const ToolChild& child) {
    ScratchDirectory scratch;
    const std::filesystem::path captured = scratch.path() / "stdout";
    const StartedTool started = start_tool(child, standard_output_of(child, captured), scratch);
    VandrelRun run = finished(started, "");
    if (child.output == StandardOutput::Captured)
        run.out = read_file(captured);
    return run;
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

std::vector<std::string> with_fake_cargo(std::string_view manifest,
                                         const std::vector<std::string>& subcommand) {
    std::vector<std::string> arguments{"--manifest-path", std::string(manifest), "--cargo",
                                       std::string(fake_cargo_program)};
    arguments.insert(arguments.end(), subcommand.begin(), subcommand.end());
    return arguments;
}

}  // namespace vandrel::testing
