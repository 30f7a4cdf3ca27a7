#include "gen_cmake_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vandrel::testing {
namespace {

constexpr int exec_failed_status = 127;
// The smallest pipe buffer the kernel grants: the tool blocks soon after the marker.
constexpr int small_pipe_capacity = 4096;

// The parts of a run that the child sets up between fork and exec.
struct ChildSetup {
    std::vector<std::string> argv;
    std::filesystem::path working_directory;
    std::string metadata;
    int stdout_fd;
    int stderr_fd;
    std::optional<rlim_t> file_size_limit;
};

std::vector<std::string> command_line(const GenCmakeRun& run) {
    std::vector<std::string> argv{VANDREL_EXECUTABLE, "--manifest-path", run.manifest_path,
                                  "--cargo",          run.cargo,         "gen-cmake"};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    return argv;
}

[[noreturn]] void exec_child(const ChildSetup& setup) {
    if (::chdir(setup.working_directory.c_str()) != 0)
        ::_exit(exec_failed_status);
    if (setup.file_size_limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::dup2(setup.stdout_fd, STDOUT_FILENO);
    ::dup2(setup.stderr_fd, STDERR_FILENO);
    ::setenv("FAKE_CARGO_STDOUT", setup.metadata.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : setup.argv)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(exec_failed_status);
}

pid_t start_child(const ChildSetup& setup) {
    pid_t pid = ::fork();
    if (pid == 0)
        exec_child(setup);
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int open_for_writing(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Starts the run with standard error into a scratch file; `stdout_fd` is the child's output.
struct StartedRun {
    pid_t pid;
    std::filesystem::path stderr_path;
};

StartedRun start_run(const GenCmakeRun& run, int stdout_fd, const std::filesystem::path& scratch) {
    std::filesystem::path stderr_path = scratch / "stderr.txt";
    int stderr_fd = open_for_writing(stderr_path);
    ChildSetup setup{command_line(run), run.working_directory, run.metadata.string(), stdout_fd,
                     stderr_fd,         run.file_size_limit};
    pid_t pid = start_child(setup);
    ::close(stderr_fd);
    return StartedRun{pid, stderr_path};
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-gen-cmake-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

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
    std::filesystem::path stdout_path = run.stdout_path.value_or(scratch.path() / "stdout.txt");
    int stdout_fd = open_for_writing(stdout_path);
    StartedRun started = start_run(run, stdout_fd, scratch.path());
    ::close(stdout_fd);
    RunResult result;
    result.status = wait_for(started.pid);
    result.err = read_file(started.stderr_path);
    if (!run.stdout_path)
        result.out = read_file(stdout_path);
    return result;
}

RunResult run_gen_cmake_on_pipe(const GenCmakeRun& run, std::string_view marker,
                                const std::function<void()>& at_marker, PipeAfterMarker after) {
    ScratchDirectory scratch;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    ::fcntl(pipe_fds[0], F_SETPIPE_SZ, small_pipe_capacity);
    StartedRun started = start_run(run, pipe_fds[1], scratch.path());
    ::close(pipe_fds[1]);
    RunResult result;
    bool marker_seen = false;
    char buffer[small_pipe_capacity];
    ssize_t count;
    while ((count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, static_cast<size_t>(count));
        if (marker_seen || result.out.find(marker) == std::string::npos)
            continue;
        marker_seen = true;
        at_marker();
        if (after == PipeAfterMarker::Close)
            break;
    }
    ::close(pipe_fds[0]);
    result.status = wait_for(started.pid);
    result.err = read_file(started.stderr_path);
    return result;
}

}  // namespace vandrel::testing
