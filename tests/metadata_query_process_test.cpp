/*
 * Runs the tool's print-root as a real process and checks how it queries cargo for metadata. In
 * most tests a FakeCargo is first told what to print and how to end, then the tool runs against
 * it, and status, standard output and standard error are compared exactly. The cases cover the
 * arguments passed to cargo, the choice and parsing of the JSON line, failed runs, programs that
 * cannot start, and large output. The last test uses a real cargo if one is on the search path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process_test_support.h"

namespace vandrel::testing {
namespace {

using namespace std::string_literals;

constexpr std::string_view manifest = "/ws/Cargo.toml";

// The root is pasted in unescaped, so callers pass text already escaped for JSON. With the default
// root the line is 88 bytes long and has no line end; expected error positions below depend on
// that length.
std::string metadata_line(std::string_view root = "/ws") {
    return R"({"packages":[],"workspace_members":[],"resolve":null,"workspace_root":")" +
           std::string(root) + R"(","version":1})";
}

std::string error_report(std::string_view description) {
    return "Error: " + std::string(description) + "\n";
}

VandrelRun print_root(const FakeCargo& cargo) {
    return run_vandrel(with_fake_cargo(manifest, {"print-root"}), cargo);
}

void expect_printed_root(const VandrelRun& run, std::string_view root) {
    EXPECT_EQ(run.status, success_status) << run.err;
    EXPECT_EQ(run.out, std::string(root) + "\n");
    EXPECT_EQ(run.err, "");
}

// For errors reported with failure_status; `description` is the debug text without the "Error: "
// prefix and final line end that error_report adds.
void expect_error(const VandrelRun& run, std::string_view description) {
    EXPECT_EQ(run.status, failure_status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, error_report(description));
}

TEST(MetadataQueryProcess, StartsCargoWithExactlyTheMetadataArguments) {
    // On Windows each one crosses a command line that the C runtime of the fake cargo splits.
    const std::string manifests[] = {"Cargo.toml",
                                     "",
                                     "dir with space/Cargo.toml",
                                     "--all-features",
                                     "../\xc3\xa9/Cargo.toml",
                                     "C:\\dir\\",
                                     "C:\\my dir\\",
                                     "say \"hi\"\\",
                                     "\\\"quoted\\\\\"",
                                     " \t"};
    // A new fake per path keeps the recorded arguments of one run apart from the next.
    for (const std::string& path : manifests) {
        FakeCargo cargo;
        cargo.prints(metadata_line());
        const VandrelRun run = run_vandrel(with_fake_cargo(path, {"print-root"}), cargo);
        expect_printed_root(run, "/ws");
        // Comparing the whole vector also fixes count and order. The empty path must arrive as a
        // fifth, empty argument, and "--all-features" must remain the value of --manifest-path.
        EXPECT_EQ(cargo.arguments(), (std::vector<std::string>{"metadata", "--format-version", "1",
                                                               "--manifest-path", path}));
    }
}

// An empty expected_err marks a case that succeeds; the status check relies on it.
struct OutputCase {
    std::string name;
    std::string stdout_bytes;
    std::string expected_out;
    std::string expected_err;
};

TEST(MetadataQueryProcess, ReadsTheJsonLineOfASuccessfulRun) {
    const std::string line = metadata_line();
    // The cases fit a reader that takes the first line starting with a brace: a later "{broken" is
    // ignored, while a leading space gives NoJson. Positions count from that line's start: after
    // 88 bytes of JSON and a space, "trailing" begins at column 90. UTF-8 offsets count over the
    // whole output instead: 88 bytes and a line end put the cut-off character at 89. The NaN case
    // drops the line's own opening brace with substr(1) to splice in a field.
    const OutputCase cases[] = {
        {"only the JSON line", line + "\n", "/ws\n", ""},
        {"no final line end", line, "/ws\n", ""},
        {"lines before it", "   Updating index\nwarning: x\n\n" + line + "\n", "/ws\n", ""},
        {"lines after it", line + "\n{broken\n", "/ws\n", ""},
        {"CRLF", "note\r\n" + line + "\r\n", "/ws\n", ""},
        {"unescaped root", metadata_line(R"(/w\u00e9 \"s\"\\x)") + "\n", "/w\u00e9 \"s\"\\x\n", ""},
        {"a line that starts with a space", " " + line + "\n", "", error_report("NoJson")},
        {"empty output", "", "", error_report("NoJson")},
        {"text after the value", line + " trailing\n", "",
         error_report(
             R"(Json(Error("Unexpected trailing content in the JSON input.", line: 1, column: 90)))")},
        {"invalid value in an unread field", R"({"x":[NaN],)" + line.substr(1) + "\n", "",
         error_report(
             R"(Json(Error("The JSON document has an improper structure: missing or superfluous commas, braces, missing keys, etc.", line: 1, column: 7)))")},
        {"missing field", R"({"packages":[],"workspace_root":"/ws"})", "",
         error_report(R"(Json(Error("missing field `workspace_members`", line: 1, column: 38)))")},
        {"wrong type", R"({"packages":[{"name":1}],"workspace_members":[],"workspace_root":"/ws"})",
         "",
         error_report(
             R"(Json(Error("invalid type: expected a string for `name`", line: 1, column: 22)))")},
        {"stdout not UTF-8", "ok\n\xc3(" + line + "\n", "",
         error_report("Utf8(Utf8Error { valid_up_to: 3, error_len: Some(1) })")},
        {"stdout ending inside a character", line + "\n\xf0\x9f", "",
         error_report("Utf8(Utf8Error { valid_up_to: 89, error_len: None })")},
    };
    for (const OutputCase& c : cases) {
        FakeCargo cargo;
        // Since run.err is compared exactly, this warning must not show up in the tool's own
        // standard error.
        cargo.prints(c.stdout_bytes).prints_to_stderr("warning: ignored on success\n");
        const VandrelRun run = print_root(cargo);
        EXPECT_EQ(run.out, c.expected_out) << c.name;
        EXPECT_EQ(run.err, c.expected_err) << c.name;
        EXPECT_EQ(run.status, c.expected_err.empty() ? 0 : 1) << c.name;
    }
}

TEST(MetadataQueryProcess, RootWithANulStops) {
    FakeCargo cargo;
    cargo.prints(metadata_line(R"(/w\u0000s)") + "\n");
    const VandrelRun run = print_root(cargo);
    EXPECT_EQ(run.status, stop_status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "The workspace root \"/w\\0s\" holds a NUL character, which cannot be represented "
              "in CMake.\n");
}

// Each case sets either exit_status or signal and leaves the other empty.
struct FailureCase {
    std::string name;
    std::string stderr_bytes;
    std::optional<int> exit_status;
    std::optional<int> signal;
    std::string description;
};

TEST(MetadataQueryProcess, ReportsAFailedRunWithItsWholeStandardError) {
    const FailureCase cases[] = {
        {"exit status 101", "error: failed to parse manifest\n", 101, std::nullopt,
         R"(CargoMetadata { stderr: "error: failed to parse manifest\n" })"},
        {"empty standard error", "", 1, std::nullopt, R"(CargoMetadata { stderr: "" })"},
        {"several lines and control characters",
         "error: \"quoted\" C:\\path\n\tcaused by:\r\n nul \0 esc \x1b del \x7f c1 \xc2\x85 end"s,
         2, std::nullopt,
         R"(CargoMetadata { stderr: "error: \"quoted\" C:\\path\n\tcaused by:\r\n nul \0 esc \u{1b} del \u{7f} c1 \u{85} end" })"},
#ifndef _WIN32  // no signal ends a process there
        {"ended by SIGKILL", "partial", std::nullopt, SIGKILL,
         R"(CargoMetadata { stderr: "partial" })"},
        {"ended by SIGTERM", "", std::nullopt, SIGTERM, R"(CargoMetadata { stderr: "" })"},
#endif
        {"stderr not UTF-8", "error: \xff\n", 101, std::nullopt,
         "ErrUtf8(Utf8Error { valid_up_to: 7, error_len: Some(1) })"},
    };
    for (const FailureCase& c : cases) {
        FakeCargo cargo;
        // Standard output of a failed run is never looked at, even when it holds metadata.
        cargo.prints(metadata_line() + "\n").prints_to_stderr(c.stderr_bytes);
        if (c.exit_status)
            cargo.exits_with(*c.exit_status);
        if (c.signal)
            cargo.dies_of(*c.signal);
        const VandrelRun run = print_root(cargo);
        expect_error(run, c.description);
        // Separates a cargo that ran and failed from one that never started, which is reported as
        // an Io error.
        EXPECT_TRUE(run.cargo_started) << c.name;
    }
}

TEST(MetadataQueryProcess, ReportsACargoThatCannotBeStarted) {
    // The second name has no slash and so goes through the search path. The root folder exists but
    // cannot be executed, which gives error 13 instead of 2.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/cargo",
         R"(Io(Os { code: 2, kind: NotFound, message: "No such file or directory" }))"},
        {"vandrel-test-no-such-cargo",
         R"(Io(Os { code: 2, kind: NotFound, message: "No such file or directory" }))"},
        {"", R"(Io(Os { code: 2, kind: NotFound, message: "No such file or directory" }))"},
        {"/", R"(Io(Os { code: 13, kind: PermissionDenied, message: "Permission denied" }))"},
    };
    for (const auto& [program, description] : cases) {
        // The command line is spelled out because with_fake_cargo would put the fake program after
        // --cargo.
        const VandrelRun run = run_vandrel(
            {"--manifest-path", std::string(manifest), "--cargo", program, "print-root"});
        expect_error(run, description);
    }
}

TEST(MetadataQueryProcess, DrainsBothStreamsOfAChattyCargoTogether) {
    FakeCargo cargo;
    // 16 MiB is far more than a pipe buffers. A tool that read one stream to its end before the
    // other would hang, with cargo blocked on the full one.
    cargo.floods(16 * 1024 * 1024).prints(metadata_line() + "\n");
    expect_printed_root(print_root(cargo), "/ws");

    FakeCargo failing;
    failing.floods(4 * 1024 * 1024).exits_with(1);
    const VandrelRun run = print_root(failing);
    EXPECT_EQ(run.status, failure_status);
    // The whole standard error is in the report: every "e" of it, escaped nowhere.
    const std::string prefix = R"(Error: CargoMetadata { stderr: ")";
    // All 4194304 characters must come back, so a shortened report fails as well.
    EXPECT_EQ(run.err, prefix + std::string(4 * 1024 * 1024, 'e') + "\" }\n");
}

// How the executable search path lists its folders, and what a program file looks like there.
#ifdef _WIN32
constexpr char path_separator = ';';
constexpr std::string_view program_suffix = ".exe";

// The error_code overload makes a missing or unreadable entry count as no program instead of
// throwing.
bool is_program(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}
#else
constexpr char path_separator = ':';
constexpr std::string_view program_suffix = "";

bool is_program(const std::filesystem::path& file) {
    return ::access(file.c_str(), X_OK) == 0;
}
#endif

// Tries the folders in their listed order and returns the first match; an unset PATH gives nullopt
// just as a fruitless search does.
std::optional<std::filesystem::path> find_on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::nullopt;
    const std::string directories = path;
    const std::string file = std::string(program) + std::string(program_suffix);
    // With "/a::/b" the starts are 0, 3 and 4, and the next one, 7, lies past the size of 6 and
    // ends the loop. The <= lets an empty entry after a final separator be tried too. An empty
    // entry leaves just the file name, looked up in the current directory.
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(path_separator, start);
        if (end == directories.npos)
            end = directories.size();
        const auto candidate = std::filesystem::path(directories.substr(start, end - start)) / file;
        if (is_program(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

TEST(MetadataQueryProcess, PrintsTheRootOfARealWorkspace) {
    // A machine without cargo skips this test and does not fail it.
    if (!find_on_path("cargo"))
        GTEST_SKIP() << "no cargo on PATH";
    const std::filesystem::path workspace =
        std::filesystem::path(TESTS_SOURCE_DIR) / "workspaces" / "basic";
    // Read before the run, so that the comparison at the end can show any change cargo made.
    const std::string lock = read_file(workspace / "Cargo.lock");
    const VandrelRun run = run_vandrel(
        {"--manifest-path", (workspace / "Cargo.toml").string(), "--cargo", "cargo", "print-root"});
    ASSERT_EQ(run.status, success_status) << run.err;
    // Has to hold before the next line: on empty output, size() - 1 would wrap around.
    ASSERT_TRUE(run.out.ends_with("\n"));
    const std::filesystem::path root = run.out.substr(0, run.out.size() - 1);
    EXPECT_TRUE(root.is_absolute()) << root;
    // Compares the folders themselves, so a root spelled differently, for example through a
    // symbolic link, still matches.
    EXPECT_TRUE(std::filesystem::equivalent(root, workspace)) << root;
    // The first line break is also the last character, so exactly one line was printed.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
    // The checked-in lock file makes cargo write nothing into the source tree.
    EXPECT_EQ(read_file(workspace / "Cargo.lock"), lock);
    // Asking for metadata must not build anything, so no target folder may appear.
    EXPECT_FALSE(std::filesystem::exists(workspace / "target"));
}

}  // namespace
}  // namespace vandrel::testing
