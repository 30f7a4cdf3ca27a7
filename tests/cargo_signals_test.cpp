// The tool and its cargo child under signals: SIGTERM, SIGINT or SIGHUP sent to the tool while
// cargo runs ends cargo first and then the tool, by that signal; a parent that ignores SIGCHLD
// does not keep the tool from collecting cargo's status.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"

namespace vandrel::testing {
namespace {

// The status expected for a tool ended by a signal is this base plus the signal's number, as
// shells report it: SIGTERM, 15, gives 143.
constexpr int signal_status_base = 128;
const std::string metadata_line =
    R"({"packages":[],"workspace_members":[],"workspace_root":"/ws","version":1})"
    "\n";

// Signal 0 delivers nothing and only checks that the process exists. An error other than ESRCH,
// such as EPERM, still means that it does. A process that has ended but was not yet collected also
// counts as running.
bool is_running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

struct SignalCase {
    const char* name;
    int signal;
    std::vector<std::string> subcommand;
};

TEST(CargoSignals, ASignalEndsCargoAndThenTheTool) {
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM, {"print-root"}},
        {"SIGINT", SIGINT, {"print-root"}},
        {"SIGHUP", SIGHUP, {"print-root"}},
        {"SIGTERM during gen-cmake", SIGTERM, linux_arguments()},
    };
    for (const SignalCase& row : cases) {
        FakeCargo cargo;
        cargo.sleeps();
        std::vector<std::string> subcommand = row.subcommand;
        // Rows that do not start with `print-root` hold only the options of `gen-cmake`, so the
        // subcommand is put in front of them here.
        if (subcommand.front() != "print-root")
            subcommand.insert(subcommand.begin(), "gen-cmake");
        RunningTool tool(ToolChild{with_fake_cargo("/ws/Cargo.toml", subcommand),
                                   ".",
                                   {{"FAKE_CARGO_DIR", cargo.directory().string()}}});
        // Waits for the sleeping cargo before any signal is sent; otherwise the signal could reach
        // the tool before it has a child to end.
        const std::optional<pid_t> cargo_pid = cargo.sleeping_process(tool.pid());
        ASSERT_TRUE(cargo_pid) << row.name << ": the tool ended before cargo slept";
        // The signal goes to the tool's process alone, not to a group, so cargo does not receive
        // it from here.
        ASSERT_EQ(::kill(tool.pid(), row.signal), 0) << row.name;
        const VandrelRun run = tool.finish();
        EXPECT_EQ(run.status, signal_status_base + row.signal) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_EQ(run.err, "") << row.name;
        EXPECT_FALSE(is_running(*cargo_pid)) << row.name << ": cargo was left running";
        // Keeps a cargo that outlived the tool from sleeping on after the test has failed.
        if (is_running(*cargo_pid))
            ::kill(*cargo_pid, SIGKILL);
    }
}

struct IgnoredSigchldCase {
    const char* name;
    std::vector<std::string> subcommand;
    std::string out;
};

TEST(CargoSignals, AParentThatIgnoresSigchldDoesNotHideCargosStatus) {
    // The metadata has no packages, so `gen-cmake` is expected to print just the script header and
    // an empty line's worth of line feed.
    const IgnoredSigchldCase cases[] = {
        {"print-root", {"print-root"}, "/ws\n"},
        {"gen-cmake",
         {"gen-cmake", "--target", linux_gnu, "--cargo-version", "1.95.0"},
         std::string(script_header) + "\n"},
    };
    for (const IgnoredSigchldCase& row : cases) {
        ScratchDirectory scratch;
        add_cargo_config(scratch.path());
        FakeCargo cargo;
        cargo.prints(metadata_line);
        ToolChild child{with_fake_cargo("/ws/Cargo.toml", row.subcommand),
                        scratch.path(),
                        {{"FAKE_CARGO_DIR", cargo.directory().string()}}};
        // An ignored SIGCHLD is inherited through exec, and under it the system discards the
        // status of ended children, so that waiting for one fails with ECHILD. The success
        // expected below therefore depends on the tool not keeping this inherited setting.
        child.sigchld_ignored = true;
        const VandrelRun run = run_tool(child);
        EXPECT_EQ(run.status, success_status) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, row.out) << row.name;
        EXPECT_EQ(run.err, "") << row.name;
    }
}

}  // namespace
}  // namespace vandrel::testing
