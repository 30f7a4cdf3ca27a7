// `gen-cmake` failures after the header: a write that fails part-way through the script (a file
// size limit on the out-file, a pipe whose reader goes away) and configuration or starting
// directories that disappear while the tool is still writing the import blocks or locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"

namespace vandrel::testing {
namespace {

namespace fs = std::filesystem;

// The text of the operating system error as the tool prints it. Tests compare it bare, with a line
// end, when the run stops, and behind `Error: ` when the error is returned from the run.
const std::string file_too_large =
    R"(Os { code: 27, kind: FileTooLarge, message: "File too large" })";
const std::string broken_pipe = R"(Os { code: 32, kind: BrokenPipe, message: "Broken pipe" })";
// So many targets that the tool is still writing, blocked on the pipe, when the test acts.
constexpr int many_targets = 1000;
// Text to wait for in the piped output: once it has been read, the tool is known to be writing
// import blocks.
constexpr std::string_view first_import_block = "add_library(";
// Leaves out the target name so that it fits the generated targets, whose names differ from those
// in the golden scripts.
constexpr std::string_view first_location = "PROPERTY IMPORTED_LOCATION";
// Begins at the start of its line, so its offset in the golden script is the exact length of
// everything before the locations.
constexpr std::string_view first_location_line =
    "set_property(TARGET alpha-static PROPERTY IMPORTED_LOCATION";

// One package whose `count` targets are libraries with both flavours, as cargo's one line.
std::string many_targets_metadata(int count) {
    // Targets are numbered from 0, so a count of 1000 ends with `many-999`. Each yields a static
    // and a shared import, which doubles the output.
    std::string targets;
    for (int i = 0; i < count; ++i) {
        targets += i == 0 ? "" : ",";
        targets += R"({"kind":["staticlib","cdylib"],"crate_types":["staticlib","cdylib"],)";
        targets += R"("name":"many-)" + std::to_string(i) + R"(","src_path":"/w/many/src/lib.rs",)";
        targets += R"("edition":"2021","doc":true,"doctest":false,"test":true})";
    }
    // Holds its own JSON quotes, since it is inserted as a value in three places: the package's id
    // and the two member lists.
    std::string id = R"("path+file:///w/many#0.1.0")";
    return R"({"packages":[{"name":"many","version":"0.1.0","id":)" + id +
           R"(,"license":null,"license_file":null,"description":null,"source":null,)"
           R"("dependencies":[],"targets":[)" +
           targets +
           R"(],"features":{},"manifest_path":"/w/many/Cargo.toml","metadata":null,)"
           R"("publish":null,"authors":[],"categories":[],"keywords":[],"readme":null,)"
           R"("repository":null,"homepage":null,"documentation":null,"edition":"2021",)"
           R"("links":null,"default_run":null,"rust_version":null}],"workspace_members":[)" +
           id + R"(],"workspace_default_members":[)" + id +
           R"(],"resolve":null,"target_directory":"/w/many/target","version":1,)"
           R"("workspace_root":"/w/many","metadata":null})"
           "\n";
}

// The tool writes the import blocks, then a line end, enters the configuration folder, writes the
// locations and returns to where it started. The tests break one of these steps, by a byte limit
// on the out-file or by acting when a marker shows up on the pipe. The step decides the verdict: a
// failed write in the import blocks stops the run with `stop_status`, while one in the line end or
// the locations comes back as `failure_status` with `Error: ` in front.
class GenCmakeLateFailure : public ::testing::Test {
  protected:
    fs::path dir() const { return scratch_.path(); }

    // Runs with the out-file deps.cmake limited to `limit` bytes.
    VandrelRun run_limited(std::vector<std::string> arguments, std::string_view metadata,
                           size_t limit) {
        arguments.insert(arguments.end(), {"-o", "deps.cmake"});
        ToolChild child =
            gen_cmake_child(metadata_line_file(metadata, dir()), std::move(arguments), dir());
        // The limit applies to the child alone. Bytes up to it are still written and the write
        // beyond it fails, so the out-file ends exactly at `limit`, and a test picks the failing
        // write by choosing the offset.
        child.file_size_limit = static_cast<rlim_t>(limit);
        return run_tool(child);
    }

    // Passes no `-o`, so the script goes to the pipe that the test reads. `working` is separate
    // from `dir()` so that a test can delete the starting directory without losing the metadata.
    ToolChild many_targets_run(std::vector<std::string> more, const fs::path& working) {
        fs::path metadata = dir() / "many.stdout";
        write_file(metadata, many_targets_metadata(many_targets));
        return gen_cmake_child(metadata, linux_arguments(std::move(more)), working);
    }

    ScratchDirectory scratch_;
};

TEST_F(GenCmakeLateFailure, ImportBlockWriteFailureStopsAndKeepsTheEarlierText) {
    add_cargo_config(dir());
    std::string expected = golden_script("linux_two_packages");
    // The limit is the offset of the second block: the first one fits completely and the next
    // write has no room for a single byte.
    size_t second_block = expected.find("add_executable(alpha-cli");
    VandrelRun result = run_limited(linux_arguments(), "two_packages", second_block);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, file_too_large + "\n");
    EXPECT_EQ(read_file(dir() / "deps.cmake"), expected.substr(0, second_block));
}

TEST_F(GenCmakeLateFailure, LineEndWriteFailureIsReturned) {
    add_cargo_config(dir());
    std::string expected = golden_script("linux_two_packages");
    // One byte short of the first location line, so what no longer fits is the line end that
    // closes the import blocks. That write already counts among the returned errors, unlike the
    // blocks just before it.
    size_t line_end =
        expected.find("set_property(TARGET alpha-static PROPERTY IMPORTED_LOCATION") - 1;
    VandrelRun result = run_limited(linux_arguments(), "two_packages", line_end);
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + file_too_large + "\n");
    EXPECT_EQ(read_file(dir() / "deps.cmake"), expected.substr(0, line_end));
}

TEST_F(GenCmakeLateFailure, LocationWriteFailureIsReturned) {
    add_cargo_config(dir());
    std::string expected = golden_script("linux_two_packages");
    // Everything fits except the last byte of the script, which shows that an error in the very
    // last write is not lost.
    VandrelRun result = run_limited(linux_arguments(), "two_packages", expected.size() - 1);
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + file_too_large + "\n");
    EXPECT_EQ(read_file(dir() / "deps.cmake"), expected.substr(0, expected.size() - 1));
}

TEST_F(GenCmakeLateFailure, LocationWriteFailureInTheSecondConfigurationIsReturned) {
    add_cargo_config(dir() / "Debug");
    add_cargo_config(dir() / "Release");
    std::string expected = golden_script("macos_two_packages_multi");
    // This line is the first one for Release, so the Debug locations are written in full and the
    // failure falls on the second pass.
    size_t release =
        expected.find("set_property(TARGET alpha-static PROPERTY IMPORTED_LOCATION_RELEASE");
    VandrelRun result = run_limited({"--target", "aarch64-apple-darwin", "--cargo-version",
                                     "1.95.0", "--configuration-types", "Debug,Release"},
                                    "two_packages", release);
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + file_too_large + "\n");
    EXPECT_EQ(read_file(dir() / "deps.cmake"), expected.substr(0, release));
}

TEST_F(GenCmakeLateFailure, ImportBlockWriteToAClosedPipeStops) {
    add_cargo_config(dir());
    // The reader closes the pipe after the first block. A pipe buffers far less than the blocks of
    // 1000 targets, so the tool still has blocks to write and meets the error there. The empty
    // function means that nothing else happens at the marker.
    VandrelRun result = run_tool_on_pipe(
        many_targets_run({}, dir()), first_import_block, [] {}, PipeAfterMarker::Close);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, broken_pipe + "\n");
}

TEST_F(GenCmakeLateFailure, LocationWriteToAClosedPipeIsReturned) {
    add_cargo_config(dir());
    // Same set-up, but closed at the first location: the import blocks have gone through by then,
    // so the same error is returned and does not stop the run.
    VandrelRun result = run_tool_on_pipe(
        many_targets_run({}, dir()), first_location, [] {}, PipeAfterMarker::Close);
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + broken_pipe + "\n");
}

TEST_F(GenCmakeLateFailure, ConfigurationFolderGoneBeforeItIsEnteredStops) {
    add_cargo_config(dir() / "conf");
    // The folder is there when the arguments are checked and disappears while the blocks are being
    // written. Reading goes on afterwards, or the tool would stay blocked on the full pipe and
    // never get as far as entering the folder.
    VandrelRun result = run_tool_on_pipe(
        many_targets_run({"--configuration-root", "conf"}, dir()), first_import_block,
        [this] { fs::remove_all(dir() / "conf"); }, PipeAfterMarker::KeepReading);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err,
              "Could not change directory to the Config directory!: " + not_found + "\n");
    // The output ends with the last import block and its blank lines, so the blocks are complete
    // although the folder went away during them.
    EXPECT_TRUE(result.out.ends_with(")\n\n\n\n")) << result.out.substr(result.out.size() - 200);
    EXPECT_EQ(result.out.find(first_location), std::string::npos);
}

TEST_F(GenCmakeLateFailure, StartingDirectoryGoneBeforeTheLocationsStops) {
    add_cargo_config(dir() / "conf");
    fs::create_directory(dir() / "start");
    // The configuration root is absolute because the starting directory, against which a relative
    // one would resolve, is the one being removed. That directory is first needed after the
    // blocks, when the tool asks for its current directory in order to come back later.
    VandrelRun result = run_tool_on_pipe(
        many_targets_run({"--configuration-root", (dir() / "conf").string()}, dir() / "start"),
        first_import_block, [this] { fs::remove_all(dir() / "start"); },
        PipeAfterMarker::KeepReading);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Could not get current directory!: " + not_found + "\n");
    EXPECT_EQ(result.out.find(first_location), std::string::npos);
}

// The starting directory is gone before the run starts: the stop comes after the import blocks,
// and the out-file keeps all that was written before it.
TEST_F(GenCmakeLateFailure, StopAfterTheImportBlocksKeepsThemInTheOutFile) {
    add_cargo_config(dir() / "conf");
    fs::create_directory(dir() / "start");
    // An absolute path, since a relative out-file could not be created in a directory that no
    // longer exists.
    const fs::path out_file = dir() / "deps.cmake";
    ToolChild child = gen_cmake_child(
        metadata_line_file("two_packages", dir()),
        linux_arguments({"--configuration-root", (dir() / "conf").string(), "-o", out_file}),
        dir() / "start");
    child.remove_working_directory = true;
    VandrelRun result = run_tool(child);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Could not get current directory!: " + not_found + "\n");
    std::string expected = golden_script("linux_two_packages");
    EXPECT_EQ(read_file(out_file), expected.substr(0, expected.find(first_location_line)));
}

TEST_F(GenCmakeLateFailure, StartingDirectoryGoneWhileWritingLocationsStopsAfterThem) {
    add_cargo_config(dir() / "conf");
    fs::create_directory(dir() / "start");
    // At the first location the tool has already noted its starting directory and moved to the
    // configuration folder. The removal therefore goes unnoticed until it tries to return, after
    // the last location.
    VandrelRun result = run_tool_on_pipe(
        many_targets_run({"--configuration-root", (dir() / "conf").string()}, dir() / "start"),
        first_location, [this] { fs::remove_all(dir() / "start"); }, PipeAfterMarker::KeepReading);
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err, "Could not return to the build root directory!: " + not_found + "\n");
    // For 1000 targets this is the line of `many-999-shared` with the file `libmany_999.so`: the
    // hyphen of the target name becomes an underscore in the file name. Finding it at the very end
    // shows that no location was dropped.
    std::string last =
        "set_property(TARGET many-" + std::to_string(many_targets - 1) +
        R"(-shared PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libmany_)" +
        std::to_string(many_targets - 1) + ".so\")\n";
    EXPECT_TRUE(result.out.ends_with(last)) << result.out.substr(result.out.size() - 200);
}

}  // namespace
}  // namespace vandrel::testing
