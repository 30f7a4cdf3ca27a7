/*
 * Each test starts a real child, mostly a small shell script, and checks what comes back from it.
 * Three entry points are covered: the plain run, the run with a setup, and the detached run, while
 * the last test checks the zeroed padding of the output buffer on its own. Some tests first change
 * state of this process that a child would inherit, such as the signal mask, standard error or an
 * open descriptor, and undo the change before their assertions. The tests need a system with `sh`
 * and `/proc`.
 */
#include "util/process_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// The shell is only the test's way to make a child that behaves in a given way.
Result<ProcessOutput, IoError> run_shell(const std::string& script) {
    // The last "sh" becomes `$0` of the script.
    const std::vector<std::string> argv = {"sh", "-c", script, "sh"};
    return run_process(argv);
}

TEST(RunProcess, CollectsBothStreamsAndTheExitCode) {
    // The doubled backslash leaves `\0` for the shell's printf to turn into a NUL byte, as an
    // argument cannot hold a NUL itself.
    auto result = run_shell("printf 'out\\0put'; printf 'err' >&2; exit 3");
    ASSERT_TRUE(result) << debug_description(result.error());
    // The length is given because a bare literal would end at the NUL: 3 + 1 + 3 = 7 bytes.
    EXPECT_EQ(result.value().stdout_bytes.view(), std::string_view("out\0put", 7));
    EXPECT_EQ(result.value().stderr_bytes, "err");
    EXPECT_EQ(result.value().status, (ChildStatus{ChildStatus::Kind::exited, 3}));
    EXPECT_FALSE(result.value().status.success());
}

TEST(RunProcess, PassesArgumentsUnchangedWithoutAShell) {
    // printf repeats its format for each remaining argument, so four arguments give four bracket
    // pairs. A lost empty argument, a split at the space or an expanded `$HOME` would each show in
    // the output.
    const std::vector<std::string> argv = {"printf", "[%s]", "a b", "", "$HOME", "'q'"};
    auto result = run_process(argv);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().stdout_bytes.view(), "[a b][][$HOME]['q']");
    EXPECT_TRUE(result.value().status.success());
}

TEST(RunProcess, ReportsAnEndByASignal) {
    // `$$` is the shell's own process id, and SIGKILL cannot be caught, so the shell has no chance
    // to turn it into an exit code.
    auto result = run_shell("kill -KILL $$");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, (ChildStatus{ChildStatus::Kind::signaled, SIGKILL}));
}

// The signal mask in a line "Sig...:\t<hex>" of /proc/self/status text.
unsigned long long signal_mask(std::string_view status, std::string_view name) {
    // Skips the name, the colon and the tab, then reads 16 hex digits, one bit for each of 64
    // signals. A missing name gives all bits set, which fails both checks made on the result.
    const auto at = status.find(name);
    if (at == std::string_view::npos)
        return ~0ULL;
    return std::stoull(std::string(status.substr(at + name.size() + 2, 16)), nullptr, 16);
}

TEST(RunProcess, GivesTheChildNullInputDefaultSigpipeAndNoBlockedSignals) {
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    // A blocked signal and an ignored SIGPIPE both survive exec, so the child would show them here
    // unless the runner resets them.
    sigprocmask(SIG_BLOCK, &blocked, &before);
    const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
    auto result = run_shell("wc -c; exec cat /proc/self/status");
    // Restored before the first assertion, since a failing ASSERT returns from the test at once.
    std::signal(SIGPIPE, old_handler);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(result);
    const auto out = result.value().stdout_bytes.view();
    EXPECT_TRUE(out.starts_with("0\n"));
    EXPECT_EQ(signal_mask(out, "SigBlk"), 0u);
    // Signal n is bit n - 1 of the mask, so SIGPIPE, 13 on Linux, is 0x1000.
    EXPECT_EQ(signal_mask(out, "SigIgn") & (1ULL << (SIGPIPE - 1)), 0u);
}

TEST(RunProcess, DrainsLargeOutputOnBothStreamsTogether) {
    // Standard error is filled first, with more than a pipe holds by default. A runner that read
    // standard output to its end before turning to standard error would hang, with the child stuck
    // in its first write.
    auto result = run_shell("head -c 3000000 /dev/zero >&2; head -c 5000000 /dev/zero");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().stderr_bytes.size(), 3'000'000u);
    EXPECT_EQ(result.value().stdout_bytes.view().size(), 5'000'000u);
    EXPECT_GE(result.value().stdout_bytes.readable_size(), 5'000'000u + buffer_padding);
}

TEST(RunProcess, FailsToStartAMissingProgram) {
    const std::vector<std::string> argv = {"/nonexistent/cargo", "metadata"};
    auto result = run_process(argv);
    ASSERT_FALSE(result);
    EXPECT_EQ(debug_description(result.error()),
              R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
}

TEST(RunProcess, FailsToStartADirectory) {
    // The path exists but a directory cannot be executed, which gives EACCES instead of the ENOENT
    // of a missing file.
    const std::vector<std::string> argv = {"/"};
    auto result = run_process(argv);
    ASSERT_FALSE(result);
    EXPECT_EQ(debug_description(result.error()),
              R"(Os { code: 13, kind: PermissionDenied, message: "Permission denied" })");
}

TEST(RunProcessWithSetup, StartsInTheFolderWithExactlyTheEnvironment) {
    // PATH is listed because nothing is added to these entries, and the shell looks up `env` and
    // `sort` through it.
    const std::vector<std::string> environment = {"ONLY=one value", "PATH=/usr/bin:/bin"};
    const ProcessSetup setup{.working_directory = "/usr", .environment = &environment};
    const std::vector<std::string> argv = {"sh", "-c", "pwd; env | sort; echo err >&2"};
    auto result = run_process(argv, setup);
    ASSERT_TRUE(result);
    const std::string out(result.value().stdout_bytes.view());
    EXPECT_TRUE(out.starts_with("/usr\n")) << out;
    EXPECT_NE(out.find("ONLY=one value\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("HOME="), std::string::npos) << out;
    EXPECT_EQ(result.value().stderr_bytes, "err\n");
}

// Standard error of this process on a file while `run` runs; what reached it.
template <typename Run>
std::string own_standard_error(Run run) {
    // The child's writes move the file offset shared by the duplicated descriptors, hence the
    // rewind before reading. At most 64 bytes are returned, and `run` must not throw, or standard
    // error stays on the file.
    std::FILE* file = std::tmpfile();
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file), STDERR_FILENO);
    run();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text(64, '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

TEST(RunProcessWithSetup, LeavesStandardErrorToTheChild) {
    const ProcessSetup setup{.error_stream = ErrorStream::inherited};
    const std::vector<std::string> argv = {"sh", "-c", "echo out; echo progress >&2; exit 4"};
    // Starts as a failure so that the lambda has something to assign to, and the assertion below
    // fails if it never does.
    Result<ProcessOutput, IoError> result = failure(IoError{0});
    const std::string err = own_standard_error([&] { result = run_process(argv, setup); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().stdout_bytes.view(), "out\n");
    EXPECT_EQ(result.value().stderr_bytes, "");
    EXPECT_EQ(result.value().status, (ChildStatus{ChildStatus::Kind::exited, 4}));
    EXPECT_EQ(err, "progress\n");
}

TEST(RunProcessWithSetup, FailsToStartInAMissingFolder) {
    const ProcessSetup setup{.working_directory = "/nonexistent"};
    const std::vector<std::string> argv = {"true"};
    auto result = run_process(argv, setup);
    ASSERT_FALSE(result);
    // A folder that cannot be entered counts as a failure to start, not as an exit code of the
    // child.
    EXPECT_EQ(result.error().code, ENOENT);
}

TEST(RunDetached, GivesTheChildTheNullDeviceAndNoOtherDescriptor) {
    // `dup` returns a descriptor without close-on-exec, so it would reach the child unless the
    // runner closes it. The check for 3 or more makes sure it is none of the standard streams.
    const int inheritable = ::dup(STDIN_FILENO);
    ASSERT_GE(inheritable, 3);
    const std::string listing = ::testing::TempDir() + "vandrel-detached-fds";
    // The shell lists its own descriptors through a child whose output alone goes to the file.
    const std::vector<std::string> argv = {
        "sh", "-c",
        "ls -l /proc/$$/fd | sed -n 's/.* \\([0-9]*\\) -> \\(.*\\)/\\1 \\2/p' > '" + listing +
            "'; exit 3"};
    auto status = run_detached(argv, nullptr);
    ::close(inheritable);
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value(), (ChildStatus{ChildStatus::Kind::exited, 3}));
    std::FILE* file = std::fopen(listing.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    std::remove(listing.c_str());
    // An exact match: the descriptor duplicated above, or any other that leaked, would add a line.
    EXPECT_EQ(text, "0 /dev/null\n1 /dev/null\n2 /dev/null\n");
}

TEST(PaddedBuffer, KeepsZeroedPaddingAfterItsBytes) {
    auto buffer = PaddedBuffer::copy_of("{}");
    ASSERT_TRUE(buffer);
    const PaddedBuffer moved = std::move(buffer).value();
    EXPECT_EQ(moved.view(), "{}");
    ASSERT_GE(moved.readable_size(), 2 + buffer_padding);
    // Reads past the end of the view on purpose, which the assertion on `readable_size` has just
    // allowed. The text takes bytes 0 and 1, so the padding starts at 2.
    for (std::size_t i = 2; i < 2 + buffer_padding; ++i)
        EXPECT_EQ(moved.view().data()[i], '\0');
}

}  // namespace
}  // namespace vandrel
