// gen-cmake with its out-file and configuration folders under names that are not ASCII, given as
// the user types them: on Windows every one crosses the system boundary in UTF-16 (the folders
// are checked, then entered and left again, and the out-file is made with its directories).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"
#include "util/paths.h"

namespace vandrel::testing {
namespace {

constexpr const char* windows_msvc = "x86_64-pc-windows-msvc";

// A manifest path with backslashes, Debug and Release.
constexpr std::string_view metadata_fixture = "windows_manifest_path";
constexpr std::string_view expected_script = "msvc_debug_release";

struct Layout {
    std::string root;      // the configuration root, in UTF-8
    std::string out_file;  // in UTF-8, below folders that do not exist yet
};

Layout layout_in(const ScratchDirectory& scratch) {
    const std::filesystem::path root =
        scratch.path() / path_from_utf8("build \xc3\xa9\xe2\x82\xac");
    const std::filesystem::path out =
        scratch.path() / path_from_utf8("\xc3\xbc out/\xf0\x9f\x98\x80/script.cmake");
    return {utf8_of(root), utf8_of(out)};
}

VandrelRun gen_cmake(const ScratchDirectory& scratch, const Layout& layout) {
    const std::filesystem::path metadata = metadata_line_file(metadata_fixture, scratch.path());
    std::vector<std::string> arguments = with_fake_cargo("/w/Cargo.toml", {"gen-cmake"});
    for (const std::string& argument :
         target_arguments(windows_msvc, "1.60.0",
                          {"--configuration-root", layout.root, "--configuration-types",
                           "Debug,Release", "-o", layout.out_file})) {
        arguments.push_back(argument);
    }
    return run_vandrel(arguments, {{"FAKE_CARGO_STDOUT", utf8_of(metadata)}});
}

TEST(GenCmakePaths, WritesTheScriptUnderNamesThatAreNotAscii) {
    ScratchDirectory scratch;
    const Layout layout = layout_in(scratch);
    for (const char* type : {"Debug", "Release"})
        add_cargo_config(path_from_utf8(layout.root) / type);
    const VandrelRun run = gen_cmake(scratch, layout);
    EXPECT_EQ(run.status, success_status) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(path_from_utf8(layout.out_file)), golden_script(expected_script));
}

TEST(GenCmakePaths, NamesAFolderWithoutCargoConfigInUtf8) {
    ScratchDirectory scratch;
    const Layout layout = layout_in(scratch);
    add_cargo_config(path_from_utf8(layout.root) / "Debug");
    const VandrelRun run = gen_cmake(scratch, layout);
    EXPECT_EQ(run.status, stop_status);
    const std::string release = utf8_of(path_from_utf8(layout.root) / "Release");
    EXPECT_EQ(run.err, "Target config_folder '" + release + "' must contain a '.cargo/config'.\n");
    // What came before the check stays written.
    EXPECT_EQ(read_file(path_from_utf8(layout.out_file)), std::string(script_header));
}

}  // namespace
}  // namespace vandrel::testing
