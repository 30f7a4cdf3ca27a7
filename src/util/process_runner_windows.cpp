// The Windows side of the process runner: CreateProcessW with a command line that the child's C
// runtime splits back into the arguments, pipes for both output streams (standard error read by
// a second thread while this one reads standard output), and NUL as standard input.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "util/process_runner.h"
#include "util/unique_handle.h"
#include "util/wide_text.h"
#include "util/windows_command_line.h"
#include "util/windows_error.h"

namespace vandrel {
namespace {

constexpr std::size_t read_chunk = 64 * 1024;
// Cargo's JSON comes in one piece of up to tens of megabytes; a wider pipe moves it in fewer
// rounds between the processes.
constexpr DWORD wide_pipe_size = 1024 * 1024;

struct Pipe {
    UniqueHandle read_end;
    UniqueHandle write_end;
};

// A pipe whose write end, and only that, the child inherits.
Result<Pipe, IoError> make_pipe(DWORD size) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, nullptr, size))
        return failure(last_windows_error());
    Pipe pipe{UniqueHandle(read_end), UniqueHandle(write_end)};
    if (!::SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return failure(last_windows_error());
    return pipe;
}

Result<UniqueHandle, IoError> open_null_device() {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle device(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device.valid())
        return failure(last_windows_error());
    return device;
}

// The standard streams of the child.
struct ChildStreams {
    HANDLE input;
    HANDLE output;
    HANDLE error;
};

// Starts the child, which inherits the streams (the only inheritable handles this process
// makes), the environment and the directory; returns the handle of its process.
Result<UniqueHandle, IoError> spawn(std::span<const std::string> argv,
                                    const ChildStreams& streams) {
    // An empty name names no file, as on every system (CreateProcessW calls it invalid).
    if (!argv.empty() && argv[0].empty())
        return failure(IoError{ENOENT});
    const std::optional<std::string> line = windows_command_line(argv);
    if (!line)
        return failure(IoError{EINVAL});
    // CreateProcessW may write into the command line it is given.
    std::wstring command = wide_from_utf8(*line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams.input;
    startup.hStdOutput = streams.output;
    startup.hStdError = streams.error;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return failure(last_windows_error());
    }
    ::CloseHandle(process.hThread);
    return UniqueHandle(process.hProcess);
}

// Reads once from `handle` into `room`: the byte count, 0 at the end of the stream. A read of
// nothing (a writer may write zero bytes) is not the end; a broken pipe is.
Result<std::size_t, IoError> read_some(HANDLE handle, std::span<char> room) {
    const auto wanted = static_cast<DWORD>(std::min(room.size(), read_chunk));
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(handle, room.data(), wanted, &count, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                return std::size_t{0};
            return failure(last_windows_error());
        }
        if (count > 0)
            return std::size_t{count};
    }
}

Result<void, IoError> read_all(HANDLE handle, PaddedBuffer& output) {
    for (;;) {
        std::span<char> room;
        VANDREL_TRY_ASSIGN(room, output.spare(read_chunk));
        std::size_t count = 0;
        VANDREL_TRY_ASSIGN(count, read_some(handle, room));
        if (count == 0)
            return {};
        output.commit(count);
    }
}

// Standard error, read to its end by a thread of its own. On a failure the pipe is closed at
// once, so that a child that writes more ends on a broken pipe instead of waiting for a reader.
struct ErrorReader {
    UniqueHandle pipe;
    std::string bytes;
    std::optional<IoError> error;

    void read() {
        char chunk[read_chunk];
        for (;;) {
            auto count = read_some(pipe.get(), chunk);
            if (!count)
                error = count.error();
            if (!count || count.value() == 0)
                break;
            bytes.append(chunk, count.value());
        }
        pipe.reset();
    }
};

DWORD WINAPI read_standard_error(void* context) {
    auto& reader = *static_cast<ErrorReader*>(context);
    try {
        reader.read();
    } catch (const std::bad_alloc&) {
        reader.error = IoError{ENOMEM};
        reader.pipe.reset();
    }
    return 0;
}

// Drains both pipes together, so that a child filling one of them never waits on the other.
Result<void, IoError> drain(Pipe& out, Pipe& err, ProcessOutput& output) {
    ErrorReader reader{std::move(err.read_end), {}, std::nullopt};
    UniqueHandle thread(::CreateThread(nullptr, 0, read_standard_error, &reader, 0, nullptr));
    if (!thread.valid())
        return failure(last_windows_error());
    auto read = read_all(out.read_end.get(), output.stdout_bytes);
    // After a failed read the child may still be writing: it ends on the broken pipe.
    out.read_end.reset();
    ::WaitForSingleObject(thread.get(), INFINITE);
    VANDREL_TRY(read);
    if (reader.error)
        return failure(*reader.error);
    output.stderr_bytes = std::move(reader.bytes);
    return {};
}

Result<ChildStatus, IoError> wait_for(HANDLE process) {
    if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0)
        return failure(last_windows_error());
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code))
        return failure(last_windows_error());
    return ChildStatus{ChildStatus::Kind::exited, static_cast<int>(code)};
}

}  // namespace

Result<ProcessOutput, IoError> run_process(std::span<const std::string> argv) {
    Pipe out;
    VANDREL_TRY_ASSIGN(out, make_pipe(wide_pipe_size));
    Pipe err;
    VANDREL_TRY_ASSIGN(err, make_pipe(0));
    UniqueHandle input;
    VANDREL_TRY_ASSIGN(input, open_null_device());
    UniqueHandle process;
    VANDREL_TRY_ASSIGN(process,
                       spawn(argv, {input.get(), out.write_end.get(), err.write_end.get()}));
    // The child holds its own copies; the pipes end when it closes them.
    input.reset();
    out.write_end.reset();
    err.write_end.reset();
    ProcessOutput output;
    auto drained = drain(out, err, output);
    // On a failed read the pipes close first, so that the child ends on a broken pipe.
    out.read_end.reset();
    err.read_end.reset();
    auto status = wait_for(process.get());
    VANDREL_TRY(drained);
    VANDREL_TRY_ASSIGN(output.status, status);
    return output;
}

}  // namespace vandrel
