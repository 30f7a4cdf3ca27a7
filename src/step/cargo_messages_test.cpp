/*
 * Feeds literal cargo output to the message reader and compares the records, then checks package
 * ids in the older and newer forms. The inputs are texts in memory, so no cargo runs. Between them
 * the reader's tests cover complete messages, escaped texts, a missing final newline and lines
 * that have to be skipped.
 */
#include "step/cargo_messages.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

// The adjacent pieces join into one line without a newline, as the reader needs, since it splits
// at newlines. The tests add the line end themselves where they want one.
constexpr std::string_view artifact_line =
    R"({"reason":"compiler-artifact","package_id":"path+file:///w/a#0.1.0",)"
    R"("manifest_path":"/w/a/Cargo.toml","target":{"kind":["lib"],"crate_types":["lib",)"
    R"("staticlib"],"name":"a","src_path":"/w/a/src/lib.rs","doctest":true,"test":true},)"
    R"("profile":{"opt_level":"0","test":false},"features":[],"filenames":["/t/liba.rlib",)"
    R"("/t/liba.a"],"executable":null,"fresh":false})";

TEST(ReadCargoMessages, ReadsACompilerArtifact) {
    const auto messages = read_cargo_messages(std::string(artifact_line) + "\n");
    ASSERT_EQ(messages.artifacts.size(), 1u);
    const auto& artifact = messages.artifacts[0];
    EXPECT_EQ(artifact.package_id, "path+file:///w/a#0.1.0");
    EXPECT_EQ(artifact.manifest_path, "/w/a/Cargo.toml");
    EXPECT_EQ(artifact.target_name, "a");
    EXPECT_EQ(artifact.kinds, (std::vector<std::string>{"lib"}));
    EXPECT_EQ(artifact.crate_types, (std::vector<std::string>{"lib", "staticlib"}));
    EXPECT_TRUE(artifact.doctest);
    EXPECT_FALSE(artifact.test_profile);
    EXPECT_EQ(artifact.filenames, (std::vector<std::string>{"/t/liba.rlib", "/t/liba.a"}));
    // The message holds `"executable":null`, which must give an unset optional, not an empty path.
    EXPECT_FALSE(artifact.executable);
}

TEST(ReadCargoMessages, ReadsATestProgramAndEscapedTexts) {
    const auto messages = read_cargo_messages(
        R"x({"reason":"compiler-artifact","package_id":"b 0.1.0 (path+file:///w/b)",)x"
        R"("manifest_path":"/w/\"b\" \u00e9/Cargo.toml","target":{"kind":["test"],)"
        R"("crate_types":["bin"],"name":"it","doctest":false},"profile":{"test":true},)"
        R"("filenames":["/t/deps/it-1"],"executable":"/t/deps/it-1"})");
    ASSERT_EQ(messages.artifacts.size(), 1u);
    EXPECT_EQ(messages.artifacts[0].manifest_path, "/w/\"b\" \xc3\xa9/Cargo.toml");
    EXPECT_TRUE(messages.artifacts[0].test_profile);
    EXPECT_EQ(messages.artifacts[0].executable, "/t/deps/it-1");
}

// Library and path entries are kept as the build script gave them, with prefixes such as `static=`
// and modifiers such as `+verbatim`; splitting them is left to the user of the record.
TEST(ReadCargoMessages, ReadsBuildScriptOutputs) {
    const auto messages = read_cargo_messages(
        R"({"reason":"build-script-executed","package_id":"path+file:///w/a#0.1.0",)"
        R"("linked_libs":["z","static=foo","dylib:+verbatim=libx.so"],)"
        R"("linked_paths":["native=/n"],"cfgs":[],"env":[],"out_dir":"/t/build/a-1/out"})");
    ASSERT_EQ(messages.build_scripts.size(), 1u);
    const auto& run = messages.build_scripts[0];
    EXPECT_EQ(run.package_id, "path+file:///w/a#0.1.0");
    EXPECT_EQ(run.linked_libs,
              (std::vector<std::string>{"z", "static=foo", "dylib:+verbatim=libx.so"}));
    EXPECT_EQ(run.linked_paths, (std::vector<std::string>{"native=/n"}));
    EXPECT_EQ(run.out_dir, "/t/build/a-1/out");
}

// Covers plain text, broken JSON, two other reasons, an array, an empty line and a reason that is
// a number. The valid message comes last, so it is found only if none of the lines before it stops
// the reading.
TEST(ReadCargoMessages, SkipsWhatIsNoMessageOfAKnownReason) {
    const std::string output = std::string("Compiling a\n") + "{not json\n" +
                               R"({"reason":"compiler-message","message":{}})" + "\n" +
                               R"({"reason":"build-finished","success":true})" + "\n[1,2]\n\n" +
                               "{\"reason\":7}\n" + std::string(artifact_line);
    const auto messages = read_cargo_messages(output);
    EXPECT_EQ(messages.artifacts.size(), 1u);
    EXPECT_TRUE(messages.build_scripts.empty());
}

struct IdRow {
    std::string_view id;
    std::string_view package;
    bool path_package;
};

TEST(PackageIds, NameThePackageAndItsSource) {
    const IdRow rows[] = {
        {"fast-math 0.1.0 (path+file:///w/fast-math)", "fast-math", true},
        {"serde 1.0.0 (registry+https://github.com/rust-lang/crates.io-index)", "serde", false},
        {"path+file:///w/crates/a#0.1.0", "a", true},
        {"path+file:///w/crates/dir%20a#pkg-x@0.1.0", "pkg-x", true},
        {"registry+https://github.com/rust-lang/crates.io-index#serde@1.0.0", "serde", false},
        {"git+https://example.com/r.git#f00d", "r.git", false},
        {"x 0.1.0 (git+https://example.com/path+file://)", "x", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(package_of_id(row.id), row.package) << row.id;
        EXPECT_EQ(is_path_package(row.id), row.path_package) << row.id;
    }
}

}  // namespace
}  // namespace vandrel::step
