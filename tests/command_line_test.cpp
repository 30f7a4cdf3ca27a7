// The command line as users type it: what the parser accepts or rejects, with which status, and
// whether cargo is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_test_support.h"

#ifndef _WIN32
#include "tool_child.h"
#endif

namespace vandrel::testing {
namespace {

// A workspace without packages is enough here, since these tests look at how a command line is
// taken and not at what is generated for crates.
constexpr std::string_view workspace_line =
    R"({"packages":[],"workspace_members":[],"workspace_root":"/w"})"
    "\n";

// One command line and its expected result. The last two fields together tell how far a line gets:
// failure without cargo is a line refused up front, while failure or stop with cargo is a line
// that was taken and whose run ended later.
struct CommandLineCase {
    const char* description;
    std::vector<std::string> arguments;  // "CARGO" stands for the fake cargo program
    ExitStatus status;
    bool cargo_started;
};

// Replaces each argument that is exactly `CARGO`; a longer word such as `--cargo=CARGO` would pass
// unchanged. The list is taken by value, so the rows of the table keep their placeholder.
std::vector<std::string> with_cargo(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
        if (argument == "CARGO")
            argument = fake_cargo_program;
    }
    return arguments;
}

// Supplies complete top-level options, so that a row's result depends on what follows the
// subcommand. `gen_cmake({"--target", "t"})` gives `--manifest-path m --cargo CARGO gen-cmake
// --target t`, with the placeholder left for `with_cargo` to replace.
std::vector<std::string> gen_cmake(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--manifest-path", "m", "--cargo", "CARGO", "gen-cmake"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

TEST(CommandLine, StatusAndWhetherCargoStarts) {
    using enum ExitStatus;
    // Both required top-level options but no subcommand. Used alone, it is the row in which cargo
    // starts and the run still fails.
    const std::vector<std::string> top = {"--manifest-path", "m", "--cargo", "CARGO"};
    // Appends to a copy, because `top` is shared by many rows and is also a row of its own.
    auto top_with = [&top](std::vector<std::string> more) {
        std::vector<std::string> arguments = top;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // Many rows differ from a neighbour in one respect, so that a wrong result points to one rule:
    // `--verbose` is accepted before the subcommand, but refused after it, when repeated or with a
    // value. Help succeeds even where required options are absent. In the last row the parser
    // takes `not-a-version` as a value like any other, so cargo starts and the run ends with stop
    // instead of failure.
    const std::vector<CommandLineCase> cases = {
        {"nothing at all", {}, failure, false},
        {"help", {"--help"}, success, false},
        {"short help", {"-h"}, success, false},
        {"version", {"--version"}, success, false},
        {"short version", {"-V"}, success, false},
        {"help subcommand", {"help"}, success, false},
        {"help of a subcommand", {"help", "gen-cmake"}, success, false},
        {"help of an unknown subcommand", {"help", "bogus"}, failure, false},
        {"subcommand help without the required options", {"gen-cmake", "--help"}, success, false},
        {"print-root help", {"print-root", "-h"}, success, false},
        {"no manifest path", {"--cargo", "CARGO", "print-root"}, failure, false},
        {"no cargo", {"--manifest-path", "m", "print-root"}, failure, false},
        {"manifest path without value", {"--cargo", "CARGO", "--manifest-path"}, failure, false},
        {"manifest path twice", top_with({"--manifest-path", "n", "print-root"}), failure, false},
        {"print-root", top_with({"print-root"}), success, true},
        {"verbose before the subcommand", top_with({"--verbose", "print-root"}), success, true},
        {"verbose after print-root", top_with({"print-root", "--verbose"}), failure, false},
        {"verbose after gen-cmake",
         gen_cmake({"--target", "t", "--cargo-version", "1.0.0", "--verbose"}), failure, false},
        {"verbose twice", top_with({"--verbose", "--verbose", "print-root"}), failure, false},
        {"verbose with a value", top_with({"--verbose=true", "print-root"}), failure, false},
        {"unknown option", top_with({"--frozen", "print-root"}), failure, false},
        {"unknown subcommand", top_with({"build"}), failure, false},
        {"two subcommands", top_with({"print-root", "gen-cmake"}), failure, false},
        {"no subcommand", top, failure, true},
        {"gen-cmake without target", gen_cmake({"--cargo-version", "1.0.0"}), failure, false},
        {"gen-cmake without cargo-version", gen_cmake({"--target", "t"}), failure, false},
        {"target twice", gen_cmake({"--target", "a", "--target", "b", "--cargo-version", "1"}),
         failure, false},
        {"out-file twice",
         gen_cmake({"--target", "t", "--cargo-version", "1", "-o", "a", "--out-file", "b"}),
         failure, false},
        {"no-default-libraries twice",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--no-default-libraries",
                    "--no-default-libraries"}),
         failure, false},
        {"no-default-libraries with a value",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--no-default-libraries=false"}),
         failure, false},
        {"type and types",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-type", "Debug",
                    "--configuration-types", "Debug,Release"}),
         failure, false},
        {"types and type",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-types", "Debug",
                    "--configuration-type", "Debug"}),
         failure, false},
        {"types as two words",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--configuration-types", "Debug",
                    "Release"}),
         failure, false},
        {"crates as two words",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--crates", "a", "b"}), failure,
         false},
        {"an empty extra word", gen_cmake({"--target", "t", "--cargo-version", "1", ""}), failure,
         false},
        {"crate types as two words",
         gen_cmake(
             {"--target", "t", "--cargo-version", "1", "--crate-types", "cdylib", "staticlib"}),
         failure, false},
        {"package facts twice",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--package-facts", "a",
                    "--package-facts=b"}),
         failure, false},
        {"package facts before the subcommand",
         top_with({"--package-facts", "a", "gen-cmake", "--target", "t", "--cargo-version", "1"}),
         failure, false},
        {"an unknown gen-cmake option", gen_cmake({"--target", "t", "--cargo-version", "1", "-x"}),
         failure, false},
        {"top-level option after gen-cmake",
         gen_cmake({"--target", "t", "--cargo-version", "1", "--cargo", "CARGO"}), failure, false},
        {"gen-cmake then print-root",
         gen_cmake({"--target", "t", "--cargo-version", "1", "print-root"}), failure, false},
        {"a gen-cmake line the run refuses",
         gen_cmake({"--target", "t", "--cargo-version", "not-a-version"}), stop, true},
    };
    // One fake cargo serves all rows; whether it was started is read from the result of each run.
    FakeCargo cargo;
    cargo.prints(workspace_line);
    for (const CommandLineCase& test : cases) {
        VandrelRun run = run_vandrel(with_cargo(test.arguments), cargo);
        EXPECT_EQ(run.status, exit_code(test.status)) << test.description << "\n" << run.err;
        EXPECT_EQ(run.cargo_started, test.cargo_started) << test.description;
        // A line refused before cargo starts must say why on standard error. The row without a
        // subcommand fails after cargo has started and so is left out here;
        // `NoSubcommandWritesNothingToStandardOutput` checks its message.
        if (test.status == failure && !test.cargo_started) {
            EXPECT_FALSE(run.err.empty()) << test.description;
        }
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    // Help and version need neither a manifest path nor a fake cargo, so these runs are given
    // none.
    VandrelRun version = run_vandrel({"--version"});
    EXPECT_NE(version.out.find("Vandrel"), std::string::npos);
    EXPECT_NE(version.out.find("0.1"), std::string::npos);
    VandrelRun help = run_vandrel({"help"});
    EXPECT_NE(help.out.find("Generates CMake files for Cargo projects"), std::string::npos);
    EXPECT_NE(help.out.find("--manifest-path <Cargo.toml>"), std::string::npos);
    EXPECT_NE(help.out.find("print-root"), std::string::npos);
    VandrelRun gen_cmake_help = run_vandrel({"help", "gen-cmake"});
    // Looks for fragments instead of the whole text, so that spacing and order in the help may
    // change while the option names, their value placeholders and this description must stay.
    for (const char* text :
         {"--configuration-type <type>", "--configuration-types <types>", "--crates <crates>",
          "--target <TRIPLE>", "--cargo-version <VERSION>", "-o,--out-file <FILE>",
          "Do not include libraries usually included by default. Use for no-std crates"}) {
        EXPECT_NE(gen_cmake_help.out.find(text), std::string::npos) << text;
    }
    // Help that was asked for is a regular result, so nothing of it may appear on standard error.
    EXPECT_EQ(gen_cmake_help.err, "");
}

TEST(CommandLine, NoSubcommandWritesNothingToStandardOutput) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    // The empty list leaves the subcommand out while the manifest path and cargo are given, so the
    // parser has nothing else to refuse.
    VandrelRun run = run_vandrel(with_fake_cargo("m", {}), cargo);
    EXPECT_EQ(run.status, failure_status);
    EXPECT_EQ(run.out, "");
    // The message must name both subcommands, as the user has to choose one of them.
    EXPECT_NE(run.err.find("print-root or gen-cmake"), std::string::npos);
}

TEST(CommandLine, EmptyInlineValuesReachCargoAndTheRunUnchanged) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    // `--manifest-path=` carries an empty value within the same word. It counts as given, unlike
    // an option that stands last with no value, which the table above expects to be refused.
    VandrelRun root = run_vandrel(
        {"--manifest-path=", "--cargo", std::string(fake_cargo_program), "print-root"}, cargo);
    EXPECT_EQ(root.status, success_status) << root.err;
    // The empty path must arrive as a fifth argument of its own. If it were dropped, cargo would
    // see `--manifest-path` without a value.
    EXPECT_EQ(cargo.arguments(), (std::vector<std::string>{"metadata", "--format-version", "1",
                                                           "--manifest-path", ""}));
    // An empty target is a text like any other: unknown, so the run warns and goes on until it
    // finds no `.cargo/config` in the current directory.
    VandrelRun run = run_vandrel(
        with_fake_cargo("m", {"gen-cmake", "--target=", "--cargo-version=1.0.0", "--crates="}),
        cargo);
    // The warning is 40 characters long with its line feed, so this compares just the start of the
    // output and leaves open what follows. It also shows that the warning goes to standard output.
    EXPECT_EQ(run.out.substr(0, 40), "WARNING: The target was not recognized.\n");
    EXPECT_EQ(run.status, stop_status);
}

// Values that the system passes but that are not text: bytes that are not UTF-8, or on Windows,
// whose arguments are UTF-16, a surrogate without its partner (which reaches the tool as the
// three bytes that UTF-8 would give it).
#ifdef _WIN32
constexpr std::string_view not_text = "\xed\xa0\x80";
// The leading `x` makes the valid part one byte long, so that the error must report an offset
// other than 0.
constexpr std::string_view not_text_after_x = "x\xed\xa0\x80";
// After 0xed the second byte may be at most 0x9f, which keeps surrogates out. The 0xa0 here is
// refused, so the bad sequence is the lead byte alone, with length 1.
constexpr std::string_view not_text_after_x_error =
    "Utf8Error { valid_up_to: 1, error_len: Some(1) }";
#else
constexpr std::string_view not_text = "\xff";
// 0xc3 opens a two-byte sequence and the text ends there, so the error has no length, whereas 0xff
// above can open no sequence at all.
constexpr std::string_view not_text_after_x = "x\xc3";
constexpr std::string_view not_text_after_x_error = "Utf8Error { valid_up_to: 1, error_len: None }";
#endif

TEST(CommandLine, ValuesThatAreNotUtf8AreRefused) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    // A bad manifest path is refused before cargo starts, with the failure status and a message
    // that names the option.
    VandrelRun top = run_vandrel(with_fake_cargo(not_text, {"print-root"}), cargo);
    EXPECT_EQ(top.status, failure_status);
    EXPECT_FALSE(top.cargo_started);
    EXPECT_NE(top.err.find("--manifest-path"), std::string::npos);

    // The same kind of value for `--target` ends with the stop status instead, so this refusal
    // belongs to the run and not to the parser. The command line itself is otherwise complete.
    VandrelRun run =
        run_vandrel(with_fake_cargo("m", {"gen-cmake", "--target", std::string(not_text_after_x),
                                          "--cargo-version", "1.0.0"}),
                    cargo);
    EXPECT_EQ(run.status, stop_status);
    // Compares all of standard error, so nothing else may be written there, and the description
    // must match `debug_description` to the letter.
    EXPECT_EQ(run.err, "The value of --target is not valid UTF-8: " +
                           std::string(not_text_after_x_error) + "\n");
}

// Standard output on /dev/full, and closed: a child set up by POSIX means.
#ifndef _WIN32
TEST(CommandLine, PrintRootThatCannotWriteItsLineFails) {
    FakeCargo cargo;
    cargo.prints(workspace_line);
    // The child is described by hand here, so the fake cargo's directory has to be passed in its
    // environment explicitly.
    const std::vector<EnvironmentVariable> environment = {
        {"FAKE_CARGO_DIR", cargo.directory().string()}};
    const std::vector<std::string> arguments = with_fake_cargo("m", {"print-root"});
    // On Linux, opening /dev/full succeeds and each write to it fails with ENOSPC, number 28. The
    // tool therefore meets the error only when it writes out its line.
    VandrelRun full = run_tool(
        ToolChild{arguments, cargo.directory(), environment, StandardOutput::File, "/dev/full"});
    EXPECT_EQ(full.status, failure_status);
    EXPECT_EQ(full.err,
              "Error: Os { code: 28, kind: StorageFull, message: \"No space left on device\" }\n");
    // With descriptor 1 closed, the write is expected to fail with EBADF, number 9. A newly opened
    // descriptor takes the lowest free number, so this result also requires that no pipe or file
    // of the tool occupies number 1 when the line is written.
    VandrelRun closed =
        run_tool(ToolChild{arguments, cargo.directory(), environment, StandardOutput::Closed});
    EXPECT_EQ(closed.status, failure_status);
    EXPECT_EQ(closed.err,
              "Error: Os { code: 9, kind: Uncategorized, message: \"Bad file descriptor\" }\n");
}
#endif

}  // namespace
}  // namespace vandrel::testing
