// How a `gen-cmake` run fails: its exit status, its message on standard error and what the output
// holds at that point, for the checks before the output opens, the out-file, the configuration
// folders, and writes that fail part-way (full device, file size limit, closed pipe).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"

namespace vandrel::testing {
namespace {

namespace fs = std::filesystem;

// The whole of standard error, line end included: the tests compare it for equality, so an
// additional message would fail them.
constexpr std::string_view profile_message =
    "Selecting a custom cargo profile requires rust/cargo >= 1.57.0\n";

// A scratch working directory with one metadata fixture to replay.
class GenCmakeFailure : public ::testing::Test {
  protected:
    fs::path dir() const { return scratch_.path(); }

    // Runs the tool in the scratch directory with its output captured. Tests that don't care about
    // the packages take the default metadata.
    VandrelRun run(std::vector<std::string> arguments, std::string_view metadata = "two_packages") {
        return run_tool(child_of(std::move(arguments), metadata));
    }

    // The tool starts in dir(), so relative paths among the arguments, such as "-o out.cmake", are
    // looked up there afterwards.
    ToolChild child_of(std::vector<std::string> arguments, std::string_view metadata) {
        return gen_cmake_child(metadata_line_file(metadata, dir()), std::move(arguments), dir());
    }

    // The same with standard output on the full device.
    VandrelRun run_with_full_output(std::vector<std::string> arguments) {
        // The full device can be opened, but each write to it fails for lack of space. That makes
        // the write the failing step and not the opening.
        ToolChild child = child_of(std::move(arguments), "two_packages");
        child.output = StandardOutput::File;
        child.output_file = "/dev/full";
        return run_tool(child);
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the folders or
    // out-files of another.
    ScratchDirectory scratch_;
};

// The cargo config is in place, which leaves the version as the reason to stop.
TEST_F(GenCmakeFailure, VersionThatIsNotSemanticStopsBeforeAnyOutput) {
    add_cargo_config(dir());
    // In turn: no patch number, a leading letter, a space before, a space after, and nothing at
    // all. Surrounding space is not trimmed away.
    for (const char* version : {"1.57", "v1.57.0", " 1.57.0", "1.57.0 ", ""}) {
        VandrelRun result = run(target_arguments(linux_gnu, version, {"-o", "out.cmake"}));
        EXPECT_EQ(result.status, stop_status) << version;
        // The text after the prefix depends on what is wrong with the version, so it is left open.
        EXPECT_TRUE(result.err.starts_with("cargo-version must be a semver-compatible version!: "))
            << result.err;
        // The first line end is also the last byte, so the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(result.out, "");
        // The absent file shows that the version is checked before the out-file is opened.
        EXPECT_FALSE(fs::exists(dir() / "out.cmake"));
    }
}

TEST_F(GenCmakeFailure, ProfileAcceptedFromToolchain1_57_0) {
    add_cargo_config(dir());
    // A pre-release of 1.58.0 still ranks above 1.57.0, and build metadata such as "+build.1" has
    // no part in semantic version order.
    for (const char* version : {"1.57.0", "1.58.0-nightly", "1.57.0+build.1"}) {
        VandrelRun result = run(target_arguments(linux_gnu, version, {"--profile", "release-lto"}));
        EXPECT_EQ(result.status, success_status) << version << ": " << result.err;
        EXPECT_TRUE(result.out.starts_with(script_header)) << version;
    }
    // The minimum version applies only when a profile is given: 1.20.0 is far below it and passes.
    VandrelRun without_profile = run(target_arguments(linux_gnu, "1.20.0"));
    EXPECT_EQ(without_profile.status, success_status) << without_profile.err;
}

TEST_F(GenCmakeFailure, ProfileWithOlderToolchainStopsBeforeTheOutputOpens) {
    add_cargo_config(dir());
    // A pre-release ranks below its own release, so 1.57.0-beta.1 counts as older than 1.57.0,
    // just as 1.56.1 does.
    for (const char* version : {"1.56.1", "1.57.0-beta.1"}) {
        // An empty profile name still counts as a given profile and triggers the version check.
        VandrelRun result =
            run(target_arguments(linux_gnu, version, {"--profile", "", "-o", "out.cmake"}));
        EXPECT_EQ(result.status, stop_status) << version;
        EXPECT_EQ(result.err, profile_message);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(dir() / "out.cmake"));
    }
}

// There is no cargo config here either, yet the profile message is the one reported: that check
// comes before the look into the configuration folder.
TEST_F(GenCmakeFailure, UnknownTargetWarningIsWrittenBeforeAProfileStop) {
    VandrelRun result = run({"--target", "x86_64-unknown-nowhere", "--cargo-version", "1.56.1",
                             "--profile", "release"});
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, profile_message);
    // The warning is already on standard output when the run stops, and no part of the script
    // follows it.
    EXPECT_EQ(result.out, unknown_target_warning);
}

TEST_F(GenCmakeFailure, UnknownTargetWarningStaysOnStandardOutputWithOutFile) {
    add_cargo_config(dir());
    VandrelRun result =
        run({"--target", "wasm64-unknown-unknown", "--cargo-version", "1.95.0", "-o", "out.cmake"},
            "static_only");
    EXPECT_EQ(result.status, success_status) << result.err;
    // With an out-file the two parts separate: standard output holds the warning alone, and the
    // file must equal the expected script without it.
    EXPECT_EQ(result.out, unknown_target_warning);
    EXPECT_EQ(read_file(dir() / "out.cmake"), golden_script("unknown_static"));
}

TEST_F(GenCmakeFailure, OutFileParentDirectoriesAreCreated) {
    add_cargo_config(dir());
    // The first path needs one new folder. The second finds "gen" already there and needs two more
    // levels below it.
    for (const char* out_file : {"gen/deps.cmake", "gen/a/b/deps.cmake"}) {
        VandrelRun result =
            run(linux_arguments({"--no-default-libraries", "-o", out_file}), "both_flavours");
        EXPECT_EQ(result.status, success_status) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_file(dir() / out_file), golden_script("linux_no_default_libraries"));
    }
    // New directories get 0777 less the creation mask, which the tool inherits from this process.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, for example, 0777 becomes 0755.
    fs::perms expected = fs::perms::all & ~static_cast<fs::perms>(mask);
    // "gen/a" was made on the way to "gen/a/b", so this checks an intermediate folder and not just
    // the last one.
    EXPECT_EQ(fs::status(dir() / "gen/a").permissions(), expected);
}

TEST_F(GenCmakeFailure, ExistingOutFileIsTruncated) {
    add_cargo_config(dir());
    // Any of this filler left in the file would make the comparison with the whole script fail.
    write_file(dir() / "deps.cmake", std::string(10000, 'x'));
    VandrelRun result =
        run(linux_arguments({"--no-default-libraries", "-o", "deps.cmake"}), "both_flavours");
    EXPECT_EQ(result.status, success_status) << result.err;
    EXPECT_EQ(read_file(dir() / "deps.cmake"), golden_script("linux_no_default_libraries"));
}

TEST_F(GenCmakeFailure, RelativeOutFileIsTakenFromTheStartingDirectory) {
    // Only the configuration folder has a cargo config. The out-file must still land beside
    // "Debug" and not inside it, although that folder is the one being configured.
    add_cargo_config(dir() / "Debug");
    VandrelRun result =
        run(linux_arguments({"--configuration-types", "Debug", "-o", "deps.cmake"}));
    EXPECT_EQ(result.status, success_status) << result.err;
    EXPECT_TRUE(fs::exists(dir() / "deps.cmake"));
    EXPECT_FALSE(fs::exists(dir() / "Debug/deps.cmake"));
}

TEST_F(GenCmakeFailure, OutFileBelowARegularFileStops) {
    add_cargo_config(dir());
    write_file(dir() / "plain", "kept");
    // In the first path the regular file is itself the parent folder; in the second a folder would
    // have to be created below it.
    for (const char* out_file : {"plain/deps.cmake", "plain/gen/deps.cmake"}) {
        VandrelRun result = run(linux_arguments({"-o", out_file}));
        EXPECT_EQ(result.status, stop_status) << out_file;
        // The two paths can fail with different system errors, so the pattern fixes the shape of
        // the message and leaves code, kind and text open.
        EXPECT_TRUE(std::regex_match(
            result.err,
            std::regex(
                R"(Failed to create directory!: Os \{ code: \d+, kind: \w+, message: "[^"]+" \}\n)")))
            << result.err;
        EXPECT_EQ(result.out, "");
        // The file that stood in the way keeps its content.
        EXPECT_EQ(read_file(dir() / "plain"), "kept");
    }
}

TEST_F(GenCmakeFailure, OutFileThatCannotBeOpenedStops) {
    add_cargo_config(dir());
    fs::create_directory(dir() / "gen");
    // The parent folder exists, so creating directories succeeds and the failure comes from
    // opening a directory for writing, which is error 21 on Linux.
    VandrelRun directory = run(linux_arguments({"-o", "gen"}));
    EXPECT_EQ(directory.status, stop_status);
    EXPECT_EQ(
        directory.err,
        R"(Unable to open out-file!: Os { code: 21, kind: IsADirectory, message: "Is a directory" })"
        "\n");
    EXPECT_EQ(directory.out, "");

    // An empty path has no parent to create. It gets as far as the opening, where the system
    // reports that nothing of that name exists.
    VandrelRun empty = run(linux_arguments({"-o", ""}));
    EXPECT_EQ(empty.status, stop_status);
    EXPECT_EQ(empty.err, "Unable to open out-file!: " + not_found + "\n");
}

TEST_F(GenCmakeFailure, HeaderWriteToAFullOutFileIsReturned) {
    add_cargo_config(dir());
    // /dev/full opens without an error, so the first write is what fails. A failed write ends with
    // failure_status and an "Error: " line, unlike the checks above, which end with stop_status.
    VandrelRun result = run(linux_arguments({"-o", "/dev/full"}));
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + storage_full + "\n");
    EXPECT_EQ(result.out, "");
}

TEST_F(GenCmakeFailure, HeaderWriteToAFullStandardOutputIsReturned) {
    add_cargo_config(dir());
    // Standard output goes to the device here, so there is no captured text to check, only the
    // status and the message.
    VandrelRun result = run_with_full_output(linux_arguments());
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + storage_full + "\n");
}

// A warning that cannot be written is lost output: the run fails although the script would go
// to a file.
TEST_F(GenCmakeFailure, WarningThatCannotBeWrittenIsReturned) {
    add_cargo_config(dir());
    VandrelRun result = run_with_full_output(
        target_arguments("x86_64-unknown-nowhere", "1.95.0", {"-o", "deps.cmake"}));
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + storage_full + "\n");
    // The warning is written before the out-file is opened, so its failure leaves no file behind.
    EXPECT_FALSE(fs::exists(dir() / "deps.cmake"));
}

TEST_F(GenCmakeFailure, MissingCargoConfigInTheDefaultRootStopsAfterTheHeader) {
    // No cargo config is added in this test, and the folder defaults to ".".
    VandrelRun result = run(linux_arguments());
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Target config_folder '.' must contain a '.cargo/config'.\n");
    // The header is written before the folder is checked, so it is already out when the run stops.
    EXPECT_EQ(result.out, script_header);
}

TEST_F(GenCmakeFailure, FirstTypeWithoutCargoConfigIsNamed) {
    // Release and MinSizeRel both lack a config; the message must name Release, which comes first
    // in the list.
    add_cargo_config(dir() / "build/Debug");
    VandrelRun result =
        run(linux_arguments({"--configuration-root", "build", "--configuration-types",
                             "Debug,Release,MinSizeRel", "-o", "deps.cmake"}));
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Target config_folder 'build/Release' must contain a '.cargo/config'.\n");
    // The out-file is not removed after the stop: it stays behind with the header as its whole
    // content.
    EXPECT_EQ(read_file(dir() / "deps.cmake"), script_header);

    // Without a root the type is joined to ".", which the message shows as "./Debug". The config
    // under "build" does not count for it.
    VandrelRun default_root = run(linux_arguments({"--configuration-types", "Debug"}));
    EXPECT_EQ(default_root.err, "Target config_folder './Debug' must contain a '.cargo/config'.\n");
    EXPECT_EQ(default_root.out, script_header);
}

TEST_F(GenCmakeFailure, DanglingCargoConfigLinkCountsAsMissing) {
    fs::create_directory(dir() / ".cargo");
    // The link itself exists but its target doesn't, so the check must follow the link to report
    // the config as missing.
    fs::create_symlink(dir() / "nowhere", dir() / ".cargo/config");
    VandrelRun result = run(linux_arguments());
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Target config_folder '.' must contain a '.cargo/config'.\n");
}

TEST_F(GenCmakeFailure, CargoConfigOfAnyKindCounts) {
    // Debug gets a directory named "config", Release a link to a config elsewhere. Both pass, so
    // the check asks only whether something exists there and not whether it is a regular file.
    fs::create_directories(dir() / "Debug/.cargo/config");
    add_cargo_config(dir() / "target");
    fs::create_directories(dir() / "Release/.cargo");
    fs::create_symlink(dir() / "target/.cargo/config", dir() / "Release/.cargo/config");
    VandrelRun result = run(linux_arguments({"--configuration-types", "Debug,Release"}));
    EXPECT_EQ(result.status, success_status) << result.err;
}

TEST_F(GenCmakeFailure, AbsoluteTypeReplacesTheRoot) {
    add_cargo_config(dir() / "elsewhere/Debug");
    // Joining an absolute path to a root yields the absolute path alone. The root "build" is never
    // created here, so the run could not succeed if it were used.
    std::string type = (dir() / "elsewhere/Debug").string();
    VandrelRun result =
        run(linux_arguments({"--configuration-root", "build", "--configuration-types", type}));
    EXPECT_EQ(result.status, success_status) << result.err;
}

}  // namespace
}  // namespace vandrel::testing
