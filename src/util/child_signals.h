// The signal settings while a child process runs: SIGTERM, SIGINT and SIGHUP are passed on to
// the child instead of ending this process at once, and SIGCHLD is at its default, so that the
// child's status can be collected even when this process was started with SIGCHLD ignored.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <array>

namespace vandrel {

// From construction to destruction, each of SIGTERM, SIGINT and SIGHUP whose action is the
// default is caught and passed on to the child named with `forward_to`, and SIGCHLD is at its
// default. Destruction restores the earlier settings; when one of the three came meanwhile, it
// then ends this process as its default action would have, the child being gone by then. One
// instance at a time.
class ChildSignals {
  public:
    ChildSignals();
    ~ChildSignals();
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    // Passes the signals that come from now on to `child`, and one that came before.
    void forward_to(pid_t child);
    // `child` has ended but is not reaped yet, so its id is still its own: nothing more is
    // passed on.
    void child_ended();

  private:
    static constexpr std::array<int, 3> forwarded = {SIGTERM, SIGINT, SIGHUP};

    std::array<struct sigaction, forwarded.size()> old_actions_;
    std::array<bool, forwarded.size()> handled_;
    struct sigaction old_child_action_;
};

}  // namespace vandrel
