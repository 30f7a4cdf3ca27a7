/*
 * Checks the signal scope against real process-wide signal settings and a real child. The first
 * two tests read the installed handlers inside and after an inner scope, and put the default back
 * at the end because the settings outlive a test. The death test runs `receive` in a process of
 * its own, since the scope's destructor is expected to kill it.
 */
#include "util/child_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace vandrel {
namespace {

using Handler = void (*)(int);

Handler handler_of(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

// Starts `sleep`, and returns once it runs it: its own signal settings are in place then.
pid_t start_sleeper() {
    // Nothing is ever written to this pipe. The child's copy of the write end closes when exec
    // succeeds or the child exits, and the read below then returns 0.
    int exec_done[2];
    if (::pipe2(exec_done, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "1000", nullptr);
        ::_exit(127);
    }
    ::close(exec_done[1]);
    char byte;
    while (::read(exec_done[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(exec_done[0]);
    return child;
}

// Whether `child`, which the scope passes signals on to, ended by `signal`.
bool ended_by(pid_t child, int signal, ChildSignals& signals) {
    // WNOWAIT leaves the child unreaped, so its id cannot be reused before `child_ended` stops the
    // forwarding; only then does waitpid collect it.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
    }
    signals.child_ended();
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST(ChildSignals, SetsSigchldToItsDefaultForItsLifetime) {
    // A setting other than the default, so that the check after the scope can tell restoring from
    // leaving SIGCHLD at its default.
    std::signal(SIGCHLD, SIG_IGN);
    {
        ChildSignals signals;
        EXPECT_EQ(handler_of(SIGCHLD), SIG_DFL);
    }
    EXPECT_EQ(handler_of(SIGCHLD), SIG_IGN);
    std::signal(SIGCHLD, SIG_DFL);
}

TEST(ChildSignals, CatchesTheSignalsThatWereAtTheirDefaultOnly) {
    std::signal(SIGHUP, SIG_IGN);
    {
        ChildSignals signals;
        EXPECT_NE(handler_of(SIGTERM), SIG_DFL);
        EXPECT_NE(handler_of(SIGINT), SIG_DFL);
        EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    }
    EXPECT_EQ(handler_of(SIGTERM), SIG_DFL);
    EXPECT_EQ(handler_of(SIGINT), SIG_DFL);
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

// The child first, then this process, each ended by the signal; status 3 when the child was not.
void receive(int signal, bool before_the_child_is_known) {
    ChildSignals signals;
    // With no child known yet the handler only records the signal, and `forward_to` has to deliver
    // it later.
    if (before_the_child_is_known)
        ::raise(signal);
    const pid_t child = start_sleeper();
    signals.forward_to(child);
    if (!before_the_child_is_known)
        ::raise(signal);
    // _exit skips the destructor of `signals`, so status 3 is not hidden by the signal that the
    // destructor raises on a normal return.
    if (!ended_by(child, signal, signals))
        ::_exit(3);
}

struct ReceiveCase {
    int signal;
    bool before_the_child_is_known;
};

TEST(ChildSignalsDeathTest, PassesTheSignalOnAndEndsByItWhenTheChildIsGone) {
    const ReceiveCase cases[] = {
        {SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGINT, true},
    };
    for (const ReceiveCase& row : cases) {
        EXPECT_EXIT(receive(row.signal, row.before_the_child_is_known),
                    ::testing::KilledBySignal(row.signal), "")
            << row.signal << (row.before_the_child_is_known ? " before" : " after");
    }
}

}  // namespace
}  // namespace vandrel
