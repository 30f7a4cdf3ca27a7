// How the options that only the module gives fail: a crate type other than the two, and the
// package facts in a folder that cannot be made, in a file that cannot be opened or written, or
// with a value that a line cannot hold. The script is complete before the facts are written.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"

namespace vandrel::testing {
namespace {

namespace fs = std::filesystem;

// A scratch working directory with its `.cargo/config` and one metadata fixture to replay.
class ModuleOptionsFailure : public ::testing::Test {
  protected:
    // scratch_ is declared last, yet members are built before this body runs, so dir() already
    // names a real folder here.
    ModuleOptionsFailure() { add_cargo_config(dir()); }

    fs::path dir() const { return scratch_.path(); }

    // Copies the named fixture into dir() as one line, puts the Linux target and cargo version
    // before `more`, and runs the tool with dir() as its working directory, so relative paths in
    // the tests land there.
    VandrelRun run(std::vector<std::string> more, std::string_view metadata = "two_packages") {
        return run_tool(gen_cmake_child(metadata_line_file(metadata, dir()),
                                        linux_arguments(std::move(more)), dir()));
    }

    ScratchDirectory scratch_;
};

TEST_F(ModuleOptionsFailure, CrateTypeOtherThanTheTwoStopsBeforeAnyOutput) {
    // Each pair is the option value and the quoted entry that the message must name. A list is
    // judged entry by entry: "cdylib,dylib" is refused for "dylib" alone, and "staticlib," for the
    // empty entry after its comma. Case and trailing spaces count.
    const std::pair<const char*, const char*> cases[] = {
        {"rlib", R"("rlib")"},          {"", R"("")"},
        {"staticlib,", R"("")"},        {"Staticlib", R"("Staticlib")"},
        {"cdylib,dylib", R"("dylib")"}, {"staticlib ", R"("staticlib ")"},
    };
    for (const auto& [value, shown] : cases) {
        VandrelRun result = run({"--crate-types", value, "-o", "out.cmake"});
        EXPECT_EQ(result.status, stop_status) << value;
        EXPECT_EQ(result.err,
                  std::string("--crate-types takes staticlib and cdylib, not ") + shown + "\n");
        EXPECT_EQ(result.out, "");
        // The cases share one folder, so a script left by an earlier value would also fail here.
        EXPECT_FALSE(fs::exists(dir() / "out.cmake"));
    }
}

TEST_F(ModuleOptionsFailure, FactsBelowARegularFileStopAfterTheScript) {
    write_file(dir() / "plain", "kept");
    VandrelRun result = run({"--package-facts", "plain/facts.txt"});
    EXPECT_EQ(result.status, stop_status);
    // The number, kind and wording of the system error stay open; only the shape of the report is
    // fixed.
    EXPECT_TRUE(std::regex_match(
        result.err,
        std::regex(
            R"(Failed to create directory!: Os \{ code: \d+, kind: \w+, message: "[^"]+" \}\n)")))
        << result.err;
    EXPECT_EQ(result.out, golden_script("linux_two_packages"));
    EXPECT_EQ(read_file(dir() / "plain"), "kept");
}

TEST_F(ModuleOptionsFailure, FactsThatCannotBeOpenedStop) {
    // A folder already holds the name, so nothing has to be created and the failure comes from
    // opening it for writing.
    fs::create_directory(dir() / "facts");
    VandrelRun directory = run({"-o", "out.cmake", "--package-facts", "facts"});
    EXPECT_EQ(directory.status, stop_status);
    EXPECT_EQ(directory.err,
              R"(Unable to open package-facts file!: Os { code: 21, kind: IsADirectory, )"
              R"(message: "Is a directory" })"
              "\n");
    EXPECT_EQ(read_file(dir() / "out.cmake"), golden_script("linux_two_packages"));

    // An empty value after the equals sign still counts as a given path, and opening it reports
    // error 2.
    VandrelRun empty = run({"--package-facts="});
    EXPECT_EQ(empty.status, stop_status);
    EXPECT_EQ(empty.err, "Unable to open package-facts file!: " + not_found + "\n");
}

TEST_F(ModuleOptionsFailure, FactsWriteToAFullDeviceIsReturned) {
    // This device opens normally and refuses every write for lack of space, so the error arises
    // after the open. It ends in failure_status, where the failed opens above end in stop_status.
    VandrelRun result = run({"--package-facts", "/dev/full"});
    EXPECT_EQ(result.status, failure_status);
    EXPECT_EQ(result.err, "Error: " + storage_full + "\n");
    EXPECT_EQ(result.out, golden_script("linux_two_packages"));
}

TEST_F(ModuleOptionsFailure, FeatureWithALineBreakStopsBeforeTheFactsOpen) {
    // Inside the raw string, \n stays two characters, so the document is still one line and the
    // line break appears only once the JSON is decoded. The last literal is an ordinary one and
    // adds the real line end.
    write_file(dir() / "metadata.stdout",
               R"({"packages":[{"name":"p","id":"p","manifest_path":"/w/p/Cargo.toml",)"
               R"("targets":[],"features":{"a\nb":[]}}],"workspace_members":["p"],)"
               R"("workspace_root":"/w"})"
               "\n");
    VandrelRun result = run_tool(gen_cmake_child(
        dir() / "metadata.stdout", linux_arguments({"--package-facts", "facts.txt"}), dir()));
    EXPECT_EQ(result.status, stop_status);
    EXPECT_EQ(result.err,
              R"(Package "p": its package_feature "a\nb" holds a line break or a NUL character, )"
              "which the package facts cannot hold. Leave that package out with CRATES.\n");
    EXPECT_EQ(result.out, std::string(script_header) + "\n");
    // The missing file shows that the value is checked before the facts file is opened.
    EXPECT_FALSE(fs::exists(dir() / "facts.txt"));
}

}  // namespace
}  // namespace vandrel::testing
