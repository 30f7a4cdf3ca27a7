// The test step of `vandrel-step` run as a process against the fake cargo, which stands in for
// the test programs too: what it builds and lists, and the CTest script it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process_test_support.h"
#include "step_layout.h"

namespace vandrel::testing {
namespace {

// Each test writes a plan into a temporary layout, scripts the answers of the fake cargo, runs the
// tool once, and then checks the recorded runs and the files left behind. The answers must be set
// before the run, since the tool starts the fake both as cargo and as the test program. The first
// test follows a plain build through listing to the script, the second a listing that fails, and
// the third a library whose extra link arguments call for other cargo commands.
TEST(TestStep, ListsTheTestsOfEachProgramAndWritesTheScript) {
    TestLayout layout;
    // Each `emulator` line adds one word of the command put before a test program, so these three
    // give `/usr/bin/env -u UNSET_HERE program`.
    layout.write_test_plan("emulator /usr/bin/env\nemulator -u\nemulator UNSET_HERE\n");
    FakeCargo cargo;
    // The first list answers the plain listing, the second the one with `--ignored`. `m::slow` is
    // in both, so its test gets `--ignored` and is disabled; `m::b` is a bench and must not reach
    // the script.
    cargo.prints(layout.messages())
        .lists("m::works: test\nm::slow: test\nm::b: bench\n", "m::slow: test\n");
    const VandrelRun run = run_vandrel({"tests", layout.test_plan().string()}, cargo,
                                       {{"CARGO_HOME", (layout.root() / "home").string()}});
    ASSERT_EQ(run.status, success_status) << run.err;
    // Cargo's messages arrive on its standard output; the tool reads them and passes none on.
    EXPECT_EQ(run.out, "");
    const std::string a = (layout.ws() / "a").string();
    const std::string program = layout.program().string();
    const auto runs = cargo.runs();
    // One build and two listings of the single program; stopping here on a mismatch keeps the
    // indexing below in range.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (FakeCargo::Run{layout.ws().string(),
                                       with(with({"test"}, layout.common_arguments()),
                                            {"--no-run", "--package", "file://" + a + "#a"})}));
    // Listings run in the package's directory, while the build above runs in the workspace's.
    EXPECT_EQ(runs[1], (FakeCargo::Run{a, {"--list", "--format", "terse"}}));
    EXPECT_EQ(runs[2], (FakeCargo::Run{a, {"--list", "--format", "terse", "--ignored"}}));
    // ENVIRONMENT is a CMake list, so the semicolon inside the value `x;y` is escaped. The doc
    // test's command passes the same value as one bracket argument, where it stays bare.
    const std::string environment =
        "[[CARGO_MANIFEST_DIR=" + a + ";CARGO_PKG_NAME=a;FROM_PLAN=x\\;y]]";
    const std::string emulator = "[[/usr/bin/env]] [[-u]] [[UNSET_HERE]] ";
    // The whole file is compared, so order and quoting count too. A filter with `--exact` that
    // matches nothing still exits with 0, which is why "running 0 tests" has to fail a test. The
    // doc tests go through cargo and take no emulator.
    EXPECT_EQ(read_file(layout.script()),
              "# Written by Vandrel's test step: the Rust tests of a.\n"
              "add_test([[a::m::works]] " +
                  emulator + "[[" + program +
                  "]] [[--exact]] [[m::works]] [[--nocapture]])\n"
                  "set_tests_properties([[a::m::works]] PROPERTIES WORKING_DIRECTORY [[" +
                  a +
                  "]]\n"
                  "    LABELS unit ENVIRONMENT " +
                  environment +
                  "\n"
                  "    FAIL_REGULAR_EXPRESSION [[running 0 tests]])\n"
                  "add_test([[a::m::slow]] " +
                  emulator + "[[" + program +
                  "]] [[--exact]] [[m::slow]] [[--ignored]] [[--nocapture]])\n"
                  "set_tests_properties([[a::m::slow]] PROPERTIES WORKING_DIRECTORY [[" +
                  a +
                  "]]\n"
                  "    LABELS unit ENVIRONMENT " +
                  environment +
                  "\n"
                  "    FAIL_REGULAR_EXPRESSION [[running 0 tests]]\n"
                  "    DISABLED TRUE)\n"
                  "add_test([[a::doc-tests]] [[/usr/bin/cmake]] [[-E]] [[env]] "
                  "[[--unset=CARGO_TARGET_DIR]] [[FROM_PLAN=x;y]] [[" +
                  std::string(fake_cargo_program) + "]] [[test]] [[--config]] [[" +
                  (layout.state() / ".cargo" / "config").string() + "]] [[--manifest-path]] [[" +
                  (layout.ws() / "Cargo.toml").string() +
                  "]] [[--target]] [[x86_64-unknown-linux-gnu]] [[--doc]] [[--package]] [[file://" +
                  a +
                  "#a]] [[--]] [[--nocapture]])\n"
                  "set_tests_properties([[a::doc-tests]] PROPERTIES WORKING_DIRECTORY [[" +
                  layout.ws().string() +
                  "]]\n"
                  "    LABELS doc ENVIRONMENT " +
                  environment + ")\n");
    // The dependency file uses make's syntax: the space in `m n.rs` needs a backslash. The plan is
    // listed as well, so a changed plan makes the stamp out of date.
    EXPECT_EQ(read_file(layout.state() / "tests.stamp.d"),
              (layout.state() / "tests.stamp").string() + ": \\\n  " + layout.source().string() +
                  " \\\n  " + a + "/src/m\\ n.rs \\\n  " + layout.test_plan().string() + "\n");
}

TEST(TestStep, FailsWhenAProgramCannotListItsTests) {
    TestLayout layout;
    layout.write_test_plan("");
    // A stamp from an earlier run, there to show that a failure removes it.
    write_file(layout.state() / "tests.stamp", "");
    FakeCargo cargo;
    cargo.prints(layout.messages());
    // The fake takes its exit status for listings from this file, so the build succeeds and only
    // the listing fails.
    write_file(cargo.directory() / "list_status", "3");
    cargo.prints_to_stderr("no tests here\n");
    const VandrelRun run = run_vandrel({"tests", layout.test_plan().string()}, cargo);
    EXPECT_EQ(run.status, failure_status);
    // The text is expected twice, once ahead of the tool's message and once quoted under it; the 3
    // in brackets is the program's exit status.
    EXPECT_EQ(run.err, "no tests here\nVandrel: listing the tests of " + layout.program().string() +
                           " failed (3):\nno tests here\n");
    // A stamp left in place would let the build take the failed step for done.
    EXPECT_FALSE(fs::exists(layout.state() / "tests.stamp"));
}

TEST(TestStep, LinksTheTestProgramsOfALinkedLibraryWithCargoRustc) {
    TestLayout layout;
    layout.write_test_plan(
        "link_target a\nlink_package a\nlink_kind lib\nlink_arg -Clink-arg=/c/libc.a\n"
        "link_arg -Clink-arg=/c d/libd.a\n");
    const std::string a = (layout.ws() / "a").string();
    FakeCargo cargo;
    // Runs count from 1 here but from 0 in `runs`, so this answers `runs[0]`. The package has a
    // library, a test and an example; no link run is expected for the example.
    cargo.prints_in_run(
        1, R"({"packages":[{"name":"a","id":"path+file://)" + a + R"(#0.1.0","manifest_path":")" +
               a +
               R"(/Cargo.toml","targets":[{"name":"a","kind":["lib"]},)"
               R"({"name":"it","kind":["test"]},{"name":"x","kind":["example"]}]}],)"
               R"("workspace_members":[],"workspace_root":"/ws","version":1})"
               "\n");
    cargo.prints_in_run(2, layout.messages());
    const VandrelRun run = run_vandrel({"tests", layout.test_plan().string()}, cargo);
    ASSERT_EQ(run.status, success_status) << run.err;
    const auto runs = cargo.runs();
    // One metadata run, one `rustc` run each for the library and the test `it`, and two listings
    // of the one program reported.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].arguments.at(0), "metadata");
    // Cargo hands what follows `--` to rustc, and accepts such arguments for one target at a time,
    // hence a run per target. The path with a space must stay one argument.
    const std::vector<std::string> link = {
        "--profile", "test", "--", "-Clink-arg=/c/libc.a", "-Clink-arg=/c d/libd.a", "--cfg"};
    auto rustc = [&](std::vector<std::string> selection) {
        return with(with(with(with({"rustc"}, layout.common_arguments()),
                              {"--package", "file://" + a + "#a"}),
                         selection),
                    link);
    };
    // Drops the last argument, the value of `--cfg`, so that the comparison covers only the fixed
    // part of the command and ends at `--cfg` itself.
    auto without_digest = [](std::vector<std::string> arguments) {
        arguments.pop_back();
        return arguments;
    };
    EXPECT_EQ(without_digest(runs[1].arguments), rustc({"--lib"}));
    EXPECT_EQ(without_digest(runs[2].arguments), rustc({"--test", "it"}));
    // The doc tests link the same, through rustdoc's flags in cargo's encoding.
    EXPECT_NE(read_file(layout.script())
                  .find("[[CARGO_ENCODED_RUSTDOCFLAGS=-Clink-arg=/c/libc.a\x1f-Clink-arg=/c "
                        "d/libd.a]]"),
              std::string::npos);
}

}  // namespace
}  // namespace vandrel::testing
