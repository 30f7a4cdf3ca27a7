#include "util/process_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// The shell is only the test's way to make a child that behaves in a given way.
Result<ProcessOutput, IoError> run_shell(const std::string& script) {
    const std::vector<std::string> argv = {"sh", "-c", script, "sh"};
    return run_process(argv);
}

TEST(RunProcess, CollectsBothStreamsAndTheExitCode) {
    auto result = run_shell("printf 'out\\0put'; printf 'err' >&2; exit 3");
    ASSERT_TRUE(result) << debug_description(result.error());
    EXPECT_EQ(result.value().stdout_bytes.view(), std::string_view("out\0put", 7));
    EXPECT_EQ(result.value().stderr_bytes, "err");
    EXPECT_EQ(result.value().status, (ChildStatus{ChildStatus::Kind::exited, 3}));
    EXPECT_FALSE(result.value().status.success());
}

TEST(RunProcess, PassesArgumentsUnchangedWithoutAShell) {
    const std::vector<std::string> argv = {"printf", "[%s]", "a b", "", "$HOME", "'q'"};
    auto result = run_process(argv);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().stdout_bytes.view(), "[a b][][$HOME]['q']");
    EXPECT_TRUE(result.value().status.success());
}

TEST(RunProcess, ReportsAnEndByASignal) {
    auto result = run_shell("kill -KILL $$");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, (ChildStatus{ChildStatus::Kind::signaled, SIGKILL}));
}

// The signal mask in a line "Sig...:\t<hex>" of /proc/self/status text.
unsigned long long signal_mask(std::string_view status, std::string_view name) {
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
    sigprocmask(SIG_BLOCK, &blocked, &before);
    const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
    auto result = run_shell("wc -c; exec cat /proc/self/status");
    std::signal(SIGPIPE, old_handler);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(result);
    const auto out = result.value().stdout_bytes.view();
    EXPECT_TRUE(out.starts_with("0\n"));
    EXPECT_EQ(signal_mask(out, "SigBlk"), 0u);
    EXPECT_EQ(signal_mask(out, "SigIgn") & (1ULL << (SIGPIPE - 1)), 0u);
}

TEST(RunProcess, DrainsLargeOutputOnBothStreamsTogether) {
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
    const std::vector<std::string> argv = {"/"};
    auto result = run_process(argv);
    ASSERT_FALSE(result);
    EXPECT_EQ(debug_description(result.error()),
              R"(Os { code: 13, kind: PermissionDenied, message: "Permission denied" })");
}

TEST(PaddedBuffer, KeepsZeroedPaddingAfterItsBytes) {
    auto buffer = PaddedBuffer::copy_of("{}");
    ASSERT_TRUE(buffer);
    const PaddedBuffer moved = std::move(buffer).value();
    EXPECT_EQ(moved.view(), "{}");
    ASSERT_GE(moved.readable_size(), 2 + buffer_padding);
    for (std::size_t i = 2; i < 2 + buffer_padding; ++i)
        EXPECT_EQ(moved.view().data()[i], '\0');
}

}  // namespace
}  // namespace vandrel
