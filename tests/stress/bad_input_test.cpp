// Bad input at the tool's edges: option values that are not UTF-8, and a standard output that
// is closed or whose reader is gone. The tool answers with a status and a message on standard
// error; it never dies of a signal and never starts cargo for a command line it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"
#include "process_test_support.h"

namespace vandrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view broken_pipe =
    "Error: Os { code: 32, kind: BrokenPipe, message: \"Broken pipe\" }\n";
constexpr std::string_view bad_descriptor =
    "Error: Os { code: 9, kind: Uncategorized, message: \"Bad file descriptor\" }\n";
// The stand-in's empty workspace: a run writes the header and one line end.
const std::vector<EnvironmentVariable> empty_workspace = {{"STRESS_CARGO", "chatty 0 0 0"}};

std::vector<std::string> gen_cmake(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--manifest-path", "/stress/Cargo.toml", "--cargo",
                                          STRESS_CARGO_EXECUTABLE, "gen-cmake"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

std::vector<std::string> known_target(std::vector<std::string> more = {}) {
    return gen_cmake(linux_arguments(std::move(more)));
}

// A run in `folder` against the stand-in's empty workspace, with standard output as `output`.
VandrelRun run_with_output(StandardOutput output, std::vector<std::string> arguments,
                           const fs::path& folder) {
    return run_tool(ToolChild{std::move(arguments), folder, empty_workspace, output});
}

// A scratch directory that holds `.cargo/config`, so that a run gets as far as its locations.
class ScratchFolder : public ScratchDirectory {
  public:
    ScratchFolder() { add_cargo_config(path()); }
};

TEST(BadInput, TopLevelValuesThatAreNotUtf8AreRefusedBeforeCargoStarts) {
    FakeCargo cargo;
    const std::string fake(fake_cargo_program);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--manifest-path", "m", "--cargo", fake + "\xff", "print-root"}, "--cargo"},
        {{"--manifest-path=ok/\xc3(", "--cargo", fake, "print-root"}, "--manifest-path"},
        {{"--cargo=" + fake + "\xed\xa0\x80", "--manifest-path", "m", "gen-cmake", "--target", "t",
          "--cargo-version", "1.0.0"},
         "--cargo"},
    };
    for (const auto& [arguments, option] : cases) {
        const VandrelRun run = run_vandrel(arguments, cargo);
        EXPECT_EQ(run.status, failure_status) << option;
        EXPECT_FALSE(run.cargo_started) << option;
        EXPECT_EQ(run.out, "") << option;
        EXPECT_NE(run.err.find(option), std::string::npos) << run.err;
    }
}

TEST(BadInput, GenCmakeValuesThatAreNotUtf8StopTheRunBeforeItWrites) {
    const ScratchFolder folder;
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::string valid_up_to_0 = "Utf8Error { valid_up_to: 0, error_len: Some(1) }\n";
    const std::string cut_short = "Utf8Error { valid_up_to: 2, error_len: None }\n";
    std::vector<Case> cases = {
        {{"--configuration-root", "\xff"},
         "--configuration-root is not valid UTF-8: " + valid_up_to_0},
        {{"--configuration-type", "ab\xe2\x82"},
         "--configuration-type is not valid UTF-8: " + cut_short},
        {{"--configuration-types", "Debug,\xff"},
         "--configuration-types is not valid UTF-8: " + valid_up_to_0},
        {{"--crates", "alpha,ab\xf0\x9f"}, "--crates is not valid UTF-8: " + cut_short},
        {{"--crates=\x80"}, "--crates is not valid UTF-8: " + valid_up_to_0},
        {{"--profile", "\xc0\xaf"}, "--profile is not valid UTF-8: " + valid_up_to_0},
        {{"--crate-types", "staticlib,\xff"}, "--crate-types is not valid UTF-8: " + valid_up_to_0},
        {{"--package-facts", "ab\xe2\x82"}, "--package-facts is not valid UTF-8: " + cut_short},
    };
    // An out-file in the scratch folder, so that one created by mistake would be seen there.
    const std::string bad_out_file = (folder.path() / "\xfe.cmake").string();
    cases.push_back({{"-o", bad_out_file},
                     "--out-file is not valid UTF-8: Utf8Error { valid_up_to: " +
                         std::to_string(bad_out_file.size() - 7) + ", error_len: Some(1) }\n"});
    for (const Case& test : cases) {
        const VandrelRun run = run_vandrel(known_target(test.options), empty_workspace);
        EXPECT_EQ(run.status, stop_status) << test.message;
        EXPECT_EQ(run.err, "The value of " + test.message);
        EXPECT_EQ(run.out, "") << test.message;
    }
    const VandrelRun version = run_vandrel(
        gen_cmake({"--target", "x86_64-unknown-linux-gnu", "--cargo-version", "1.95.0\xff"}),
        empty_workspace);
    EXPECT_EQ(version.status, stop_status);
    EXPECT_EQ(version.err,
              "The value of --cargo-version is not valid UTF-8: Utf8Error { valid_up_to: 6, "
              "error_len: Some(1) }\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "an out-file was created";
}

TEST(BadInput, ClosedStandardOutputFailsTheRunWithAnIoReport) {
    const ScratchFolder folder;
    const VandrelRun print_root = run_with_output(
        StandardOutput::Closed,
        {"--manifest-path", "m", "--cargo", STRESS_CARGO_EXECUTABLE, "print-root"}, folder.path());
    EXPECT_EQ(print_root.status, failure_status);
    EXPECT_EQ(print_root.err, bad_descriptor);
    const VandrelRun header =
        run_with_output(StandardOutput::Closed, known_target(), folder.path());
    EXPECT_EQ(header.status, failure_status);
    EXPECT_EQ(header.err, bad_descriptor);
}

TEST(BadInput, ClosedStandardOutputLeavesTheOutFileWhole) {
    // The out-file may be given the descriptor number of standard output; nothing else may
    // write there.
    const ScratchFolder folder;
    const VandrelRun run =
        run_with_output(StandardOutput::Closed, known_target({"-o", "deps.cmake"}), folder.path());
    EXPECT_EQ(run.status, success_status) << run.err;
    EXPECT_EQ(read_file(folder.path() / "deps.cmake"), std::string(script_header) + "\n");
}

TEST(BadInput, PipeWithoutReaderFailsTheRunWithoutSigpipe) {
    const ScratchFolder folder;
    const std::vector<std::vector<std::string>> runs = {
        {"--manifest-path", "m", "--cargo", STRESS_CARGO_EXECUTABLE, "print-root"},
        known_target(),
        known_target({"--configuration-types", "Debug"}),
    };
    for (const std::vector<std::string>& arguments : runs) {
        const VandrelRun run =
            run_with_output(StandardOutput::PipeWithoutReader, arguments, folder.path());
        EXPECT_EQ(run.status, failure_status) << arguments.back();
        EXPECT_EQ(run.err, broken_pipe) << arguments.back();
    }
    const VandrelRun warning = run_with_output(
        StandardOutput::PipeWithoutReader,
        gen_cmake({"--target", "wasm64-unknown-unknown", "--cargo-version", "1.95.0"}),
        folder.path());
    EXPECT_EQ(warning.status, failure_status);
    EXPECT_EQ(warning.err, broken_pipe);
}

}  // namespace
}  // namespace vandrel::testing
