// The command line as users type it: what the parser accepts or rejects, with which status, and
// whether cargo is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_test_support.h"

namespace vandrel::testing {
namespace {

constexpr std::string_view workspace_line =
    R"({"packages":[],"workspace_members":[],"workspace_root":"/w"})"
    "\n";

struct CommandLineCase {
    const char* description;
    std::vector<std::string> arguments;  // "CARGO" stands for the fake cargo program
    int status;
    bool cargo_started;
};

std::vector<std::string> with_cargo(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
        if (argument == "CARGO")
            argument = fake_cargo_program;
    }
    return arguments;
}

std::vector<std::string> gen_cmake(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--manifest-path", "m", "--cargo", "CARGO", "gen-cmake"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

TEST(CommandLine, StatusAndWhetherCargoStarts) {
    const std::vector<std::string> top = {"--manifest-path", "m", "--cargo", "CARGO"};
    auto top_with = [&top](std::vector<std::string> more) {
        std::vector<std::string> arguments = top;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const std::vector<CommandLineCase> cases = {
        {"nothing at all", {}, 1, false},
        {"help", {"--help"}, 0, false},
        {"short help", {"-h"}, 0, false},
        {"version", {"--version"}, 0, false},
        {"short version", {"-V"}, 0, false},
        {"help subcommand", {"help"}, 0, false},
        {"help of a subcommand", {"help", "gen-cmake"}, 0, false},
        {"help of an unknown subcommand", {"help", "bogus"}, 1, false},
        {"subcommand help without the required options", {"gen-cmake", "--help"}, 0, false},
        {"print-root help", {"print-root", "-h"}, 0, false},
        {"no manifest path", {"--cargo", "CARGO", "print-root"}, 1, false},
        {"no cargo", {"--manifest-path", "m", "print-root"}, 1, false},
        {"manifest path without value", {"--cargo", "CARGO", "--manifest-path"}, 1, false},
        {"manifest path twice", top_with({"--manifest-path", "n", "print-root"}), 1, false},
        {"print-root", top_with({"print-root"}), 0, true},
        {"verbose before the subcommand", top_with({"--verbose", "print-root"}), 0, true},
        {"verbose after print-root", top_with({"print-root", "--verbose"}), 1, false},
        {"verbose after gen-cmake",
         gen_cmake({"--target", "t", "--cargo-version", "1.0.0", "--verbose"}), 1, false},
        {"verbose twice", top_with({"--verbose", "--verbose", "print-root"}), 1, false},
        {"verbose with a value", top_with({"--verbose=true", "print-root"}), 1, false},
        {"unknown option", top_with({"--frozen", "print-root"}), 1, false},
        {"unknown subcommand", top_with({"build"}), 1, false},
        {"two subcommands", top_with({"print-root", "gen-cmake"}), 1, false},
        {"no subcommand", top, 1, true},
        {"gen-cmake without target", gen_cmake({"--cargo-version", "1.0.0"}), 1, false},
        {"gen-cmake without cargo-version", gen_cmake({"--target", "t"}), 1, false},
        {"target twice", gen_cmake({"--target", "a", "--target", "b", "--cargo-version", "1"}), 1,
         false},
        {"out-file twice",
         gen_cmake({"--target", "t", "--cargo-version", "1", "-o", "a", "--out-file", "b"}), 1,
         false},
        {"no-default-libraries twice",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--no-default-libraries",
                    "--no-default-libraries"}),
         1, false},
        {"no-default-libraries with a value",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--no-default-libraries=false"}), 1,
         false},
        {"type and types",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-type", "Debug",
                    "--configuration-types", "Debug,Release"}),
         1, false},
        {"types and type",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-types", "Debug",
                    "--configuration-type", "Debug"}),
         1, false},
        {"types as two words",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-types", "Debug",
                    "Release"}),
         1, false},
        {"crates as two words",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--crates", "a", "b"}), 1, false},
        {"an unknown gen-cmake option", gen_cmake({"--target", "t", "--cargo-version", "1", "-x"}),
         1, false},
        {"top-level option after gen-cmake",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--cargo", "CARGO"}), 1, false},
        {"gen-cmake then print-root",
         gen_cmake({"--target", "t", "--cargo-version", "1", "print-root"}), 1, false},
        {"a gen-cmake line the run refuses",
         gen_cmake({"--target", "t", "--cargo-version", "not-a-version"}), 101, true},
    };
    FakeCargo cargo;
    cargo.prints(workspace_line);
    for (const CommandLineCase& test : cases) {
        VandrelRun run = run_vandrel(with_cargo(test.arguments), cargo);
        EXPECT_EQ(run.status, test.status) << test.description << "\n" << run.err;
        EXPECT_EQ(run.cargo_started, test.cargo_started) << test.description;
        if (test.status == 1 && !test.cargo_started) {
            EXPECT_FALSE(run.err.empty()) << test.description;
        }
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    VandrelRun version = run_vandrel({"--version"});
    EXPECT_NE(version.out.find("Vandrel"), std::string::npos);
    EXPECT_NE(version.out.find("0.1"), std::string::npos);
    VandrelRun help = run_vandrel({"help"});
    EXPECT_NE(help.out.find("Generates CMake files for Cargo projects"), std::string::npos);
    EXPECT_NE(help.out.find("--manifest-path <Cargo.toml>"), std::string::npos);
    EXPECT_NE(help.out.find("print-root"), std::string::npos);
    VandrelRun gen_cmake_help = run_vandrel({"help", "gen-cmake"});
    for (const char* text :
         {"--configuration-type <type>", "--configuration-types <types>", "--crates <crates>",
          "--target <TRIPLE>", "--cargo-version <VERSION>", "-o,--out-file <FILE>",
          "Do not include libraries usually included by default. Use for no-std crates"}) {
        EXPECT_NE(gen_cmake_help.out.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(gen_cmake_help.err, "");
}

TEST(CommandLine, NoSubcommandWritesNothingToStandardOutput) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    VandrelRun run = run_vandrel(with_fake_cargo("m", {}), cargo);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("print-root or gen-cmake"), std::string::npos);
}

TEST(CommandLine, EmptyInlineValuesReachCargoAndTheRunUnchanged) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    VandrelRun root = run_vandrel(
        {"--manifest-path=", "--cargo", std::string(fake_cargo_program), "print-root"}, cargo);
    EXPECT_EQ(root.status, 0) << root.err;
    EXPECT_EQ(cargo.arguments(), (std::vector<std::string>{"metadata", "--format-version", "1",
                                                           "--manifest-path", ""}));
    // An empty target is a text like any other: unknown, so the run warns and goes on until it
    // finds no `.cargo/config` in the current directory.
    VandrelRun run = run_vandrel(
        with_fake_cargo("m", {"gen-cmake", "--target=", "--cargo-version=1.0.0", "--crates="}),
        cargo);
    EXPECT_EQ(run.out.substr(0, 40), "WARNING: The target was not recognized.\n");
    EXPECT_EQ(run.status, 101);
}

TEST(CommandLine, ValuesThatAreNotUtf8AreRefused) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    VandrelRun top = run_vandrel(with_fake_cargo("\xff", {"print-root"}), cargo);
    EXPECT_EQ(top.status, 1);
    EXPECT_FALSE(top.cargo_started);
    EXPECT_NE(top.err.find("--manifest-path"), std::string::npos);

    VandrelRun run = run_vandrel(
        with_fake_cargo("m", {"gen-cmake", "--target", "x\xc3", "--cargo-version", "1.0.0"}),
        cargo);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.err,
              "The value of --target is not valid UTF-8: Utf8Error { valid_up_to: 1, error_len: "
              "None }\n");
}

TEST(CommandLine, PrintRootThatCannotWriteItsLineFails) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    const std::vector<EnvironmentVariable> environment = {
        {"FAKE_CARGO_DIR", cargo.directory().string()}};
    const std::vector<std::string> arguments = with_fake_cargo("m", {"print-root"});
    VandrelRun full = run_vandrel_with_output(StandardOutput::FullDevice, arguments,
                                              cargo.directory(), environment);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err,
              "Error: Os { code: 28, kind: StorageFull, message: \"No space left on device\" }\n");
    VandrelRun closed =
        run_vandrel_with_output(StandardOutput::Closed, arguments, cargo.directory(), environment);
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err,
              "Error: Os { code: 9, kind: Uncategorized, message: \"Bad file descriptor\" }\n");
}

}  // namespace
}  // namespace vandrel::testing
