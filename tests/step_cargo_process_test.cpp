// The cargo step of `vandrel-step` run as a process against the fake cargo: the command lines it
// starts, where and with what environment, what it places and writes, and its messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process_test_support.h"
#include "step_layout.h"
#include "tool_child.h"

namespace vandrel::testing {
namespace {

// Runs the cargo step with a CARGO_HOME of its own, whose configuration is none.
VandrelRun run_cargo_step(const StepLayout& layout, const FakeCargo& cargo,
                          std::vector<EnvironmentVariable> environment = {}) {
    // Added last, so it wins over a CARGO_HOME from the caller. The layout does not create this
    // folder; a test that wants settings in it does so itself, and the developer's own cargo
    // settings stay out.
    environment.push_back({"CARGO_HOME", (layout.root() / "cargo-home").string()});
    return run_vandrel({"cargo", layout.plan().string()}, cargo, environment);
}

// Follows one successful step from plan to results: the command line, cargo's environment, the
// placed library, the linker script, the stamp and its depfile.
TEST(CargoStep, RunsCargoInTheRootAndPlacesWhatItBuilt) {
    StepLayout layout;
    // What Make's generator kept of earlier depfiles goes, so that it reads the new one alone.
    const fs::path stale = layout.root() / "compiler_depend.internal";
    write_file(stale, "an earlier depfile's prerequisites\n");
    // These lines come after the plan's `artifact` record. `feature a/fast` must turn up as
    // `--features fast` for the package `a`, and `input` as a prerequisite in the depfile.
    layout.write_plan("feature a/fast\ninput " + (layout.ws() / "Cargo.toml").string() +
                      "\nstale_depends " + stale.string() + "\n");
    FakeCargo cargo;
    // The first line is no JSON message. The empty `run.out` expected below shows that the step
    // does not pass it on.
    cargo.prints("   Compiling a\n" + layout.artifact_message())
        .reports_environment({"CARGO_TARGET_DIR", "FROM_PLAN"});
    const VandrelRun run =
        run_cargo_step(layout, cargo, {{"CARGO_TARGET_DIR", "/elsewhere"}, {"NO_COLOR", ""}});
    ASSERT_EQ(run.status, success_status) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The whole list is compared, so a second start of cargo would fail the test too. An empty
    // NO_COLOR counts as set, hence `--color never`.
    const std::vector<FakeCargo::Run> expected = {
        {layout.ws().string(),
         with(with({"build"}, layout.common_arguments()),
              {"--color", "never", "--package", "file://" + (layout.ws() / "a").string() + "#a",
               "--features", "fast"})}};
    EXPECT_EQ(cargo.runs(), expected);
    // The tool inherits CARGO_TARGET_DIR=/elsewhere but must take it away from cargo. FROM_PLAN
    // comes from the plan's `env` line, and its semicolon must not split the value.
    EXPECT_EQ(cargo.reported_environment(), "CARGO_TARGET_DIR unset\nFROM_PLAN=x;y\n");

    struct stat placed {};
    struct stat built {};
    ASSERT_EQ(::stat((layout.dest() / "liba.a").c_str(), &placed), 0);
    ASSERT_EQ(::stat((layout.artifacts() / "liba.a").c_str(), &built), 0);
    // The same inode number means that the destination shares cargo's file and holds no copy. Both
    // folders lie under one scratch root, so the numbers can be compared.
    EXPECT_EQ(placed.st_ino, built.st_ino);
    // Cargo reported no build script, so the linker script exists but holds just its heading.
    EXPECT_EQ(read_file(layout.state() / "native" / "a.ld"),
              "/* What the build scripts of the workspace link. */\n");
    EXPECT_TRUE(fs::exists(layout.stamp()));
    // The prerequisites have different origins: lib.rs from `liba.d`, the package's manifest from
    // the `manifest_path` of cargo's message, the workspace's manifest from the `input` line, and
    // at the end the plan itself.
    EXPECT_EQ(read_file(layout.state() / "cargo.stamp.d"),
              layout.stamp().string() + ": \\\n  " + layout.source().string() + " \\\n  " +
                  (layout.ws() / "a" / "Cargo.toml").string() + " \\\n  " +
                  (layout.ws() / "Cargo.toml").string() + " \\\n  " +
                  (layout.state() / "cargo-step.plan").string() + "\n");
    EXPECT_FALSE(fs::exists(stale));
}

TEST(CargoStep, TracksCargosSettingsOfEveryFolderUpAndOfCargoHome) {
    StepLayout layout;
    const fs::path home = layout.root() / "cargo-home";
    // Both spellings of each settings file occur, with and without `.toml`. The order is the one
    // expected in the depfile: the workspace, the folder above it, then CARGO_HOME.
    const std::vector<fs::path> settings = {layout.ws() / ".cargo" / "config.toml",
                                            layout.ws() / "rust-toolchain.toml",
                                            layout.root() / ".cargo" / "config",
                                            layout.root() / "rust-toolchain", home / "config.toml"};
    for (const auto& file : settings) {
        // `write_file` creates no folders, and neither `.cargo` folder here nor `cargo-home` is
        // part of the layout.
        fs::create_directories(file.parent_path());
        write_file(file, "");
    }
    // Under Ninja, what lies below the top build folder is named relative to it.
    layout.write_plan("depfile_target state/cargo.stamp\ntop_build_dir " + layout.root().string() +
                      "\nmakefile 1\n");
    FakeCargo cargo;
    ASSERT_EQ(run_cargo_step(layout, cargo).status, success_status);
    // Paths lose the scratch root because it is the `top_build_dir`. The package's manifest is
    // absent, as this fake cargo prints no message that names it.
    EXPECT_EQ(read_file(layout.state() / "cargo.stamp.d"),
              "state/cargo.stamp: \\\n  ws/a/src/lib.rs \\\n  ws/.cargo/config.toml \\\n"
              "  ws/rust-toolchain.toml \\\n  .cargo/config \\\n  rust-toolchain \\\n"
              "  cargo-home/config.toml \\\n  state/cargo-step.plan \\\n  dest/liba.a\n");
}

TEST(CargoStep, ExposesTheBuildScriptOutputAndWhatItLinks) {
    StepLayout layout;
    layout.write_plan();
    const fs::path out_dir = layout.artifacts() / "build" / "a-0123" / "out";
    fs::create_directories(out_dir);
    FakeCargo cargo;
    // One library of each sort: `ssl` must become `INPUT(-lssl)`, while `static=bundled` must add
    // nothing. The search path loses its `native=` prefix.
    cargo.prints(
        R"({"reason":"build-script-executed","package_id":"path+file://)" +
        (layout.ws() / "a").string() +
        R"(#0.1.0","linked_libs":["ssl","static=bundled"],"linked_paths":["native=/opt/l"],)"
        R"("cfgs":[],"env":[],"out_dir":")" +
        out_dir.string() + "\"}\n");
    ASSERT_EQ(run_cargo_step(layout, cargo).status, success_status);
    // `read_symlink` gives the link's text without following it, so the link must hold the full
    // path of cargo's output folder. Its own name, `out/a`, lacks the suffix of `a-0123`.
    EXPECT_EQ(fs::read_symlink(layout.state() / "out" / "a"), out_dir);
    EXPECT_EQ(read_file(layout.state() / "native" / "a.ld"),
              "/* What the build scripts of the workspace link. */\nSEARCH_DIR(\"/opt/l\")\n"
              "INPUT(-lssl)\n");
}

TEST(CargoStep, ChoosesTheColourFromTheEnvironment) {
    struct Row {
        std::vector<EnvironmentVariable> environment;
        std::vector<std::string> color;
    };
    // NO_COLOR wins when both variables are set, and CLICOLOR_FORCE=0 acts as if it were not set.
    const Row rows[] = {
        {{}, {}},
        {{{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, {"--color", "never"}},
        {{{"CLICOLOR_FORCE", "1"}}, {"--color", "always"}},
        {{{"CLICOLOR_FORCE", "0"}}, {}},
    };
    // Only the rows' variables count.
    ::unsetenv("NO_COLOR");
    ::unsetenv("CLICOLOR_FORCE");
    // A new FakeCargo for each row starts with an empty log, so run 0 is the row's own.
    for (const auto& row : rows) {
        StepLayout layout;
        layout.write_plan();
        FakeCargo cargo;
        ASSERT_EQ(run_cargo_step(layout, cargo, row.environment).status, success_status);
        // Copied, not bound by reference: `runs()` returns a temporary that is gone after this
        // statement.
        const auto arguments = cargo.runs().at(0).arguments;
        const auto color = std::find(arguments.begin(), arguments.end(), "--color");
        EXPECT_EQ(std::vector<std::string>(color, std::min(color + 2, arguments.end())), row.color);
    }
}

// A library with link arguments is built by a `cargo rustc` of its own after the `cargo build` for
// the program. The digest passed there must change with the content of the linked file.
TEST(CargoStep, BuildsALinkedTargetWithCargoRustcAndADigestOfItsInputs) {
    StepLayout layout;
    const fs::path library = layout.root() / "libc.a";
    write_file(library, "one");
    layout.write_plan("artifact tool\nkind executable\nartifact_package a\nfile tool\n");
    // The fake cargo builds nothing, so the program and its dep-info are put in cargo's folder
    // beforehand.
    write_file(layout.artifacts() / "tool", "");
    write_file(layout.artifacts() / "tool.d", "tool: " + layout.source().string() + "\n");
    // The step finds this plan by its place in the state folder; the cargo plan does not mention
    // it. `link_target` opens a record and the lines after it belong to that record.
    write_file(layout.state() / "link.plan",
               "link_target a\nlink_package a\nlink_kind lib\n"
               "link_arg -Clink-arg=" +
                   library.string() + "\nlink_input " + library.string() + "\n");
    FakeCargo cargo;
    ASSERT_EQ(run_cargo_step(layout, cargo, {{"NO_COLOR", "1"}}).status, success_status);
    auto runs = cargo.runs();
    ASSERT_EQ(runs.size(), 2u);
    const std::string selector = "file://" + (layout.ws() / "a").string() + "#a";
    // The first command names just the program, with `--bin`; the library is left to the second
    // one, which has `--lib`.
    EXPECT_EQ(runs[0].arguments,
              with(with({"build"}, layout.common_arguments()),
                   {"--color", "never", "--package", selector, "--bin", "tool"}));
    // The value after `--cfg` ends the command line. The next comparison uses it on both sides and
    // so does not check it; the prefix check after that one does.
    const std::string digest = runs[1].arguments.back();
    EXPECT_EQ(runs[1].arguments, with(with({"rustc"}, layout.common_arguments()),
                                      {"--color", "never", "--package", selector, "--lib", "--",
                                       "-Clink-arg=" + library.string(), "--cfg", digest}));
    EXPECT_TRUE(digest.starts_with("vandrel_link_inputs=\"")) << digest;
    // The linked library must be a prerequisite, or a change to it would not run the step again.
    EXPECT_NE(read_file(layout.state() / "cargo.stamp.d").find(library.string()),
              std::string::npos);

    // Another content of the linked library is another digest.
    write_file(library, "two");
    ASSERT_EQ(run_cargo_step(layout, cargo, {{"NO_COLOR", "1"}}).status, success_status);
    // The log goes on from the first step, so `back()` is the newest `cargo rustc`. "one" and
    // "two" have the same length, so a digest of the size alone would fail here.
    EXPECT_NE(cargo.runs().back().arguments.back(), digest);
}

struct FailureRow {
    const char* name;
    // Called once the usual plan and an old stamp are in place, so a row changes just what makes
    // it fail.
    std::function<void(const StepLayout&, FakeCargo&)> setup;
    std::string err;  // "<plan>" stands for the plan's path, "<artifacts>" for cargo's folder
};

TEST(CargoStep, FailsWithOneMessageAndNoStamp) {
    const FailureRow rows[] = {
        {"cargo fails",
         [](const StepLayout&, FakeCargo& cargo) {
             // Cargo's own error text comes first and unchanged, then the step's message with
             // cargo's status.
             cargo.prints_to_stderr("error: could not compile `a`\n").exits_with(101);
         },
         "error: could not compile `a`\nVandrel: cargo build failed (101).\n"},
        {"cargo dies", [](const StepLayout&, FakeCargo& cargo) { cargo.dies_of(SIGKILL); },
         "Vandrel: cargo build failed (signal 9).\n"},
        {"a library is missing",
         [](const StepLayout& layout, FakeCargo&) { fs::remove(layout.artifacts() / "liba.a"); },
         "Vandrel: cargo succeeded but did not build <artifacts>/liba.a, the file of the Rust "
         "target a.\n"},
        {"an unknown key",
         [](const StepLayout& layout, FakeCargo&) {
             write_file(layout.plan(), layout.common_lines() + "\nbogus_key 1\n");
         },
         "Vandrel: <plan>, line 13: unknown key \"bogus_key\"; the plan was written by another "
         "version of Vandrel, or by hand.\n"},
        {"no destination",
         [](const StepLayout& layout, FakeCargo&) {
             // The common lines end before `destination`, which `write_plan` would add.
             write_file(layout.plan(), layout.common_lines());
         },
         "Vandrel: <plan> has no destination entry; the plan was written by another version of "
         "Vandrel, or by hand.\n"},
        {"a link record outside its record",
         [](const StepLayout& layout, FakeCargo&) {
             write_file(layout.state() / "link.plan", "link_arg -lz\n");
         },
         "Vandrel: <state>/link.plan, line 1: link_arg: it follows no link_target entry; the plan "
         "was written by another version of Vandrel, or by hand.\n"},
    };
    for (const auto& row : rows) {
        StepLayout layout;
        layout.write_plan();
        // A stamp left by an earlier build. If it outlived the failure, the build tool could take
        // the step for done.
        write_file(layout.stamp(), "");
        FakeCargo cargo;
        row.setup(layout, cargo);
        const VandrelRun run = run_cargo_step(layout, cargo);
        std::string err = row.err;
        for (const auto& [mark, path] : {std::pair<std::string, fs::path>{"<plan>", layout.plan()},
                                         {"<artifacts>", layout.artifacts()},
                                         {"<state>", layout.state()}}) {
            // Paths are known only once the row's scratch directory exists, so the marks are
            // filled in here. A single replacement is enough, as no message holds the same mark
            // twice.
            if (auto at = err.find(mark); at != std::string::npos)
                err.replace(at, mark.size(), path.string());
        }
        // The step reports its own failure status, even where cargo ended with 101 or by a signal.
        EXPECT_EQ(run.status, failure_status) << row.name;
        EXPECT_EQ(run.err, err) << row.name;
        EXPECT_FALSE(fs::exists(layout.stamp())) << row.name;
    }
}

// Here the step succeeds and says why on standard output, but writes no stamp, so the next build
// runs it again.
TEST(CargoStep, LeavesTheStampMissingWhenItCannotBeTrusted) {
    struct Row {
        const char* name;
        std::function<void(const StepLayout&)> setup;
        std::string out;
    };
    const Row rows[] = {
        {"no dep-info", [](const StepLayout& layout) { fs::remove(layout.artifacts() / "liba.d"); },
         "Vandrel: cargo wrote no dep-info for the Rust target a; cargo will run again in the "
         "next build.\n"},
        {"an untrackable input",
         [](const StepLayout& layout) {
             write_file(layout.root() / "in;put", "");
             layout.write_plan("input " + (layout.root() / "in;put").string() + "\n");
         },
         "Vandrel: <root>/in;put holds ';', which the build tool cannot track; cargo will run in "
         "every build.\n"},
    };
    for (const auto& row : rows) {
        StepLayout layout;
        layout.write_plan();
        // After `write_plan`, because the second row writes the plan anew with its `input` line.
        row.setup(layout);
        FakeCargo cargo;
        const VandrelRun run = run_cargo_step(layout, cargo);
        std::string out = row.out;
        if (auto at = out.find("<root>"); at != std::string::npos)
            out.replace(at, 6, layout.root().string());
        EXPECT_EQ(run.status, success_status) << row.name << run.err;
        EXPECT_EQ(run.out, out) << row.name;
        EXPECT_FALSE(fs::exists(layout.stamp())) << row.name;
    }
}

TEST(CargoStep, LeavesOutAProgramThatCargoDidNotBuild) {
    StepLayout layout;
    layout.write_plan("artifact tool\nkind executable\nartifact_package a\nfile tool\n");
    // Left from an earlier build. A missing program is only reported, unlike a missing library,
    // but its old copy must go so that nobody runs it by mistake.
    write_file(layout.dest() / "tool", "old");
    FakeCargo cargo;
    const VandrelRun run = run_cargo_step(layout, cargo);
    EXPECT_EQ(run.status, success_status) << run.err;
    EXPECT_EQ(run.out,
              "Vandrel: cargo did not build the Rust program tool; its required features "
              "may not be enabled.  " +
                  (layout.dest() / "tool").string() + " is left out.\n");
    EXPECT_FALSE(fs::exists(layout.dest() / "tool"));
    // Leaving the program out still counts as a finished step.
    EXPECT_TRUE(fs::exists(layout.stamp()));
}

TEST(CargoStep, AnInterruptEndsCargoAndThenTheStepWithoutStamp) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        StepLayout layout;
        layout.write_plan();
        write_file(layout.stamp(), "");
        FakeCargo cargo;
        cargo.sleeps();
        // Started without `run_vandrel`, which would wait for the end and leave no chance to send
        // the signal.
        RunningTool step(ToolChild{{"cargo", layout.plan().string()},
                                   ".",
                                   {{"FAKE_CARGO_DIR", cargo.directory().string()}}});
        // Waits until cargo sleeps; a signal sent earlier could end the step before it had a child
        // to stop.
        const auto cargo_pid = cargo.sleeping_process(step.pid());
        ASSERT_TRUE(cargo_pid) << "the step ended before cargo slept";
        ASSERT_EQ(::kill(step.pid(), signal), 0);
        const VandrelRun run = step.finish();
        // 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(run.status, signal_status_base + signal) << run.err;
        // Signal 0 is not delivered and only asks whether the process exists. A child that ended
        // but was not waited for would still be found, so -1 also shows that it was reaped.
        EXPECT_EQ(::kill(*cargo_pid, 0), -1) << "cargo was left running";
        EXPECT_FALSE(fs::exists(layout.stamp()));
    }
}

TEST(CargoStep, StartsTheCompilerCacheServerFirst) {
    StepLayout layout;
    const fs::path wrapper = layout.root() / "sccache";
    // The wrapper is the fake cargo under another name, so its start goes into the same log as
    // cargo's and the order of the two can be checked.
    fs::create_symlink(fake_cargo_program, wrapper);
    layout.write_plan("rustc_wrapper " + wrapper.string() + "\n");
    FakeCargo cargo;
    cargo.exits_with(0);
    ASSERT_EQ(run_cargo_step(layout, cargo).status, success_status);
    const auto runs = cargo.runs();
    ASSERT_EQ(runs.size(), 2u);
    // The server's start must come before the build and has no argument besides `--start-server`.
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"--start-server"});
    EXPECT_EQ(runs[1].arguments.at(0), "build");
}

TEST(StepCommandLine, NamesTheTwoSteps) {
    // No step at all, a step without a plan, an unknown step, and one argument too many; each must
    // give the same usage message.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"cargo"}, {"build", "/p"}, {"tests", "/p", "more"}}) {
        const VandrelRun run = run_vandrel(arguments);
        EXPECT_EQ(run.status, failure_status);
        EXPECT_EQ(run.err,
                  "Vandrel: usage: vandrel-step cargo <plan file> | vandrel-step tests <plan "
                  "file>\n");
    }
}

}  // namespace
}  // namespace vandrel::testing
