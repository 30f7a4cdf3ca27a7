#include "util/process_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "util/child_signals.h"
#include "util/linux_calls.h"
#include "util/unique_fd.h"

extern char** environ;

namespace vandrel {
namespace {

constexpr std::size_t read_chunk = 64 * 1024;
constexpr int first_free_fd = 3;
// Cargo's JSON comes in one piece of up to tens of megabytes; a wider pipe moves it in fewer
// rounds between the processes. This is the largest size an unprivileged process may ask for.
constexpr int wide_pipe_size = 1024 * 1024;

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

// Moves `fd` above the standard streams, so that placing it on 1 or 2 in the child is a real
// dup2 (which drops close-on-exec) even when this process runs with a standard stream closed.
Result<UniqueFd, IoError> above_standard_streams(UniqueFd fd) {
    if (fd.get() >= first_free_fd)
        return fd;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, first_free_fd);
    if (moved < 0)
        return failure(last_io_error());
    return UniqueFd(moved);
}

#if !VANDREL_LINUX_CALLS
// Where pipe2 is missing, close-on-exec follows in a second call: this process starts its
// programs from one thread, so no program can inherit the ends in between.
Result<void, IoError> close_on_exec(const UniqueFd& fd) {
    if (::fcntl(fd.get(), F_SETFD, FD_CLOEXEC) != 0)
        return failure(last_io_error());
    return {};
}
#endif

Result<Pipe, IoError> make_pipe() {
    int fds[2];
#if VANDREL_LINUX_CALLS
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return failure(last_io_error());
    Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
#else
    if (::pipe(fds) != 0)
        return failure(last_io_error());
    Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
    VANDREL_TRY(close_on_exec(pipe.read_end));
    VANDREL_TRY(close_on_exec(pipe.write_end));
#endif
    VANDREL_TRY_ASSIGN(pipe.read_end, above_standard_streams(std::move(pipe.read_end)));
    VANDREL_TRY_ASSIGN(pipe.write_end, above_standard_streams(std::move(pipe.write_end)));
    return pipe;
}

// What the child's output and error streams are: a descriptor of this process placed there, or:
constexpr int null_device = -1;
constexpr int inherited = -2;

// The streams, folder and descriptors of a child.
struct ChildPlacement {
    int stdout_fd = null_device;
    int stderr_fd = inherited;
    const std::string* working_directory = nullptr;
    std::vector<int> closed;  // descriptors of this process that the child does not get
};

// The posix_spawn settings of the child: streams in place, default SIGPIPE, no blocked signals.
class SpawnSetup {
  public:
    SpawnSetup()
        : actions_init_(::posix_spawn_file_actions_init(&actions_)),
          attributes_init_(::posix_spawnattr_init(&attributes_)) {}
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        if (actions_init_ == 0)
            ::posix_spawn_file_actions_destroy(&actions_);
        if (attributes_init_ == 0)
            ::posix_spawnattr_destroy(&attributes_);
    }

    // Returns 0 or the error number of the first step that failed, the initialisation included.
    int prepare(const ChildPlacement& placement) {
        if (actions_init_ != 0)
            return actions_init_;
        if (attributes_init_ != 0)
            return attributes_init_;
        sigset_t no_signals;
        sigset_t default_signals;
        sigemptyset(&no_signals);
        sigemptyset(&default_signals);
        sigaddset(&default_signals, SIGPIPE);
        const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        for (int error :
             {::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
              place(placement.stdout_fd, STDOUT_FILENO), place(placement.stderr_fd, STDERR_FILENO),
              change_directory(placement.working_directory),
              ::posix_spawnattr_setsigmask(&attributes_, &no_signals),
              ::posix_spawnattr_setsigdefault(&attributes_, &default_signals),
              ::posix_spawnattr_setflags(&attributes_, flags)}) {
            if (error != 0)
                return error;
        }
        for (int fd : placement.closed) {
            if (int error = ::posix_spawn_file_actions_addclose(&actions_, fd); error != 0)
                return error;
        }
        return 0;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    int place(int fd, int stream) {
        if (fd == inherited)
            return 0;
        if (fd == null_device)
            return ::posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", O_WRONLY, 0);
        return ::posix_spawn_file_actions_adddup2(&actions_, fd, stream);
    }

    int change_directory(const std::string* folder) {
#if VANDREL_LINUX_CALLS
        if (folder != nullptr && !folder->empty())
            return ::posix_spawn_file_actions_addchdir_np(&actions_, folder->c_str());
#else
        (void)folder;  // see ParentDirectory
#endif
        return 0;
    }

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    // What each init returned: 0, or the error number that leaves the object unusable.
    int actions_init_;
    int attributes_init_;
};

#if !VANDREL_LINUX_CALLS
// Where posix_spawn cannot change the child's folder, this process changes its own while it
// starts the child, and goes back after; it starts its programs from one thread.
class ParentDirectory {
  public:
    ParentDirectory() = default;
    ParentDirectory(const ParentDirectory&) = delete;
    ParentDirectory& operator=(const ParentDirectory&) = delete;
    ~ParentDirectory() {
        if (saved_.valid())
            (void)::fchdir(saved_.get());
    }

    Result<void, IoError> enter(const std::string* folder) {
        if (folder == nullptr || folder->empty())
            return {};
        saved_.reset(::open(".", O_RDONLY | O_CLOEXEC));
        if (!saved_.valid() || ::chdir(folder->c_str()) != 0)
            return failure(last_io_error());
        return {};
    }

  private:
    UniqueFd saved_;
};
#endif

// Widens the pipe where the system allows it; a refusal only costs speed.
void widen(const Pipe& pipe) {
#if VANDREL_LINUX_CALLS
    (void)::fcntl(pipe.read_end.get(), F_SETPIPE_SZ, wide_pipe_size);
#else
    (void)pipe;
#endif
}

// The `NAME=value` texts as the environment array of a new program; this process's for none.
std::vector<char*> environment_array(const std::vector<std::string>* environment) {
    std::vector<char*> array;
    if (environment == nullptr) {
        for (char** entry = environ; *entry != nullptr; ++entry)
            array.push_back(*entry);
    } else {
        for (const auto& entry : *environment)
            array.push_back(const_cast<char*>(entry.c_str()));
    }
    array.push_back(nullptr);
    return array;
}

Result<pid_t, IoError> spawn(std::span<const std::string> argv, const ChildPlacement& placement,
                             const std::vector<std::string>* environment) {
    SpawnSetup setup;
    if (int error = setup.prepare(placement); error != 0) {
        return failure(IoError{error});
    }
    std::vector<char*> arguments;
    for (const auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> variables = environment_array(environment);
#if !VANDREL_LINUX_CALLS
    ParentDirectory directory;
    VANDREL_TRY(directory.enter(placement.working_directory));
#endif
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, arguments[0], setup.actions(), setup.attributes(),
                                     arguments.data(), variables.data());
    if (error != 0)
        return failure(IoError{error});
    return pid;
}

// Reads once from `fd` into `room`: the byte count, 0 at the end of the stream.
Result<std::size_t, IoError> read_some(int fd, std::span<char> room) {
    for (;;) {
        const ssize_t count = ::read(fd, room.data(), room.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return failure(last_io_error());
    }
}

// Reads what is ready on `stream` into `output`; the stream is marked done (-1) at its end.
Result<void, IoError> read_ready(pollfd& stream, PaddedBuffer& output) {
    std::span<char> room;
    VANDREL_TRY_ASSIGN(room, output.spare(read_chunk));
    std::size_t count = 0;
    VANDREL_TRY_ASSIGN(count, read_some(stream.fd, room));
    output.commit(count);
    if (count == 0)
        stream.fd = -1;
    return {};
}

Result<void, IoError> read_ready(pollfd& stream, std::string& output) {
    std::array<char, read_chunk> chunk;
    std::size_t count = 0;
    VANDREL_TRY_ASSIGN(count, read_some(stream.fd, chunk));
    output.append(chunk.data(), count);
    if (count == 0)
        stream.fd = -1;
    return {};
}

// Drains both pipes together, so that a child filling one of them never waits on the other; an
// error pipe without a read end is none.
Result<void, IoError> drain(const Pipe& out, const Pipe& err, ProcessOutput& output) {
    std::array<pollfd, 2> streams = {{{out.read_end.get(), POLLIN, 0},
                                      {err.read_end.valid() ? err.read_end.get() : -1, POLLIN, 0}}};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        if (::poll(streams.data(), streams.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return failure(last_io_error());
        }
        if (streams[0].fd >= 0 && streams[0].revents != 0) {
            VANDREL_TRY(read_ready(streams[0], output.stdout_bytes));
        }
        if (streams[1].fd >= 0 && streams[1].revents != 0) {
            VANDREL_TRY(read_ready(streams[1], output.stderr_bytes));
        }
    }
    return {};
}

Result<ChildStatus, IoError> wait_for(pid_t pid, ChildSignals& signals) {
    // The child's id stays its own until it is reaped: a signal passed on before that cannot
    // reach another process.
    siginfo_t ended;
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR)
            return failure(last_io_error());
    }
    signals.child_ended();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return failure(last_io_error());
    }
    if (WIFSIGNALED(status))
        return ChildStatus{ChildStatus::Kind::signaled, WTERMSIG(status)};
    return ChildStatus{ChildStatus::Kind::exited, WEXITSTATUS(status)};
}

// The descriptors this process has open from 3 on, but for those of its listing.
Result<std::vector<int>, IoError> open_descriptors() {
    DIR* listing = ::opendir("/dev/fd");
    if (listing == nullptr)
        return failure(last_io_error());
    std::vector<int> descriptors;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && end != entry->d_name && fd >= first_free_fd && fd != own)
            descriptors.push_back(static_cast<int>(fd));
    }
    ::closedir(listing);
    return descriptors;
}

}  // namespace

Result<ProcessOutput, IoError> run_process(std::span<const std::string> argv) {
    return run_process(argv, ProcessSetup{});
}

Result<ProcessOutput, IoError> run_process(std::span<const std::string> argv,
                                           const ProcessSetup& setup) {
    if (argv.empty())
        return failure(IoError{EINVAL});
    Pipe out;
    VANDREL_TRY_ASSIGN(out, make_pipe());
    widen(out);
    Pipe err;
    if (setup.error_stream == ErrorStream::captured) {
        VANDREL_TRY_ASSIGN(err, make_pipe());
    }
    ChildPlacement placement;
    placement.stdout_fd = out.write_end.get();
    placement.stderr_fd = err.write_end.valid() ? err.write_end.get() : inherited;
    placement.working_directory = &setup.working_directory;
    ChildSignals signals;
    pid_t pid = 0;
    VANDREL_TRY_ASSIGN(pid, spawn(argv, placement, setup.environment));
    signals.forward_to(pid);
    out.write_end.reset();
    err.write_end.reset();
    ProcessOutput output;
    auto drained = drain(out, err, output);
    // On a failed read the pipes close first, so that the child ends on a broken pipe.
    out.read_end.reset();
    err.read_end.reset();
    auto status = wait_for(pid, signals);
    VANDREL_TRY(drained);
    VANDREL_TRY_ASSIGN(output.status, status);
    return output;
}

Result<ChildStatus, IoError> run_detached(std::span<const std::string> argv,
                                          const std::vector<std::string>* environment) {
    if (argv.empty())
        return failure(IoError{EINVAL});
    ChildPlacement placement;
    placement.stderr_fd = null_device;
    VANDREL_TRY_ASSIGN(placement.closed, open_descriptors());
    ChildSignals signals;
    pid_t pid = 0;
    VANDREL_TRY_ASSIGN(pid, spawn(argv, placement, environment));
    signals.forward_to(pid);
    return wait_for(pid, signals);
}

}  // namespace vandrel
