#include "util/child_signals.h"

#include <cerrno>

namespace vandrel {
namespace {

static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t));

// What the handler reads and writes: the child to pass signals on to (0 for none yet or any
// more), and the last signal that came (0 for none).
volatile sig_atomic_t forward_pid = 0;
volatile sig_atomic_t caught_signal = 0;

void pass_on(int signal) {
    const int saved_errno = errno;
    caught_signal = signal;
    if (forward_pid > 0)
        ::kill(static_cast<pid_t>(forward_pid), signal);
    errno = saved_errno;
}

struct sigaction action_of(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

}  // namespace

ChildSignals::ChildSignals() : old_actions_{}, handled_{}, old_child_action_{} {
    forward_pid = 0;
    caught_signal = 0;
    const struct sigaction default_action = action_of(SIG_DFL);
    ::sigaction(SIGCHLD, &default_action, &old_child_action_);
    const struct sigaction handler = action_of(pass_on);
    for (std::size_t i = 0; i < forwarded.size(); ++i) {
        ::sigaction(forwarded[i], nullptr, &old_actions_[i]);
        // A signal that this process was started ignoring, as under nohup, stays ignored.
        handled_[i] = old_actions_[i].sa_handler == SIG_DFL;
        if (handled_[i])
            ::sigaction(forwarded[i], &handler, nullptr);
    }
}

ChildSignals::~ChildSignals() {
    forward_pid = 0;
    for (std::size_t i = 0; i < forwarded.size(); ++i) {
        if (handled_[i])
            ::sigaction(forwarded[i], &old_actions_[i], nullptr);
    }
    ::sigaction(SIGCHLD, &old_child_action_, nullptr);
    if (caught_signal != 0)
        ::raise(caught_signal);
}

void ChildSignals::forward_to(pid_t child) {
    forward_pid = child;
    // A signal that came while the child was being started has found no one to pass it on to.
    if (caught_signal != 0)
        ::kill(child, caught_signal);
}

void ChildSignals::child_ended() {
    forward_pid = 0;
}

}  // namespace vandrel
