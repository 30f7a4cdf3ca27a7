/*
 * Table tests for both directions of the depfile code, reading dep-info and writing a depfile, and
 * for the character check and the duplicate filter between them. The work is on strings alone;
 * none of the paths need to exist.
 */
#include "step/depfile.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

struct DepInfoRow {
    std::string_view text;
    std::string_view base;
    std::vector<std::string> paths;
};

TEST(ReadDepInfo, ReadsTheFirstRule) {
    // The rows cover an escaped blank, other special characters taken as they are, relative paths
    // with and without a base, and rules without prerequisites. In the fifth, a colon without a
    // blank stays in the path, two blanks make no empty path, and the carriage return ends the
    // rule.
    const DepInfoRow rows[] = {
        {"/t/liba.a: /w/a/src/lib.rs /w/a/src/m.rs\n\n/w/a/src/lib.rs:\n",
         "",
         {"/w/a/src/lib.rs", "/w/a/src/m.rs"}},
        {"/t/a: /w/a\\ b/x.rs /w/c$d#e/y.rs /w/g\\h.rs\n",
         "",
         {"/w/a b/x.rs", "/w/c$d#e/y.rs", "/w/g\\h.rs"}},
        {"/t/deps/a-1: src/lib.rs /abs/m.rs\n", "/w/a", {"/w/a/src/lib.rs", "/abs/m.rs"}},
        {"/t/deps/a-1: src/lib.rs\n", "", {"src/lib.rs"}},
        {"/t/a: /w/p:q.rs  /w/\xc3\xa9.rs\r\n/w/p:q.rs:\n", "", {"/w/p:q.rs", "/w/\xc3\xa9.rs"}},
        {"/t/a:\n", "", {}},
        {"", "", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(read_dep_info(row.text, row.base), row.paths) << row.text;
}

TEST(UntrackableCharacter, FindsWhatNinjaCannotHoldInAPath) {
    // Each character stands in the middle of a path and is printed as a number on failure, since
    // some are control characters.
    for (char c : std::string_view(";'\"&*?<>|^`\t\r\x01\x1f\x7f"))
        EXPECT_EQ(untrackable_character(std::string("/a") + c + "b"), c) << int(c);
    for (std::string_view path : {"/a b/$x/#y/!%()[]{}=@~+,:\\/\xc3\xa9", ""})
        EXPECT_FALSE(untrackable_character(path)) << path;
}

TEST(Prerequisites, KeepsEachPathOnceInTheOrderItCame) {
    Prerequisites prerequisites;
    for (std::string path : {"/b", "/a", "/b", "/c", "/a"})
        prerequisites.add(path);
    EXPECT_EQ(prerequisites.paths(), (std::vector<std::string>{"/b", "/a", "/c"}));
}

struct DepfileRow {
    std::string_view target;
    std::vector<std::string> paths;
    std::string_view top;
    std::string_view text;
};

TEST(DepfileText, EscapesAndNamesPathsBelowTheTopBuildFolderRelatively) {
    // The second row has the edges of the relative naming: the top folder itself, a sibling that
    // shares its first letters, and a path with /b further in all stay absolute. The third gives
    // the top folder a trailing slash.
    const DepfileRow rows[] = {
        {"/b/s/cargo.stamp",
         {"/w/a.rs", "/w/x y/$z#.rs"},
         "",
         "/b/s/cargo.stamp: \\\n  /w/a.rs \\\n  /w/x\\ y/$$z\\#.rs\n"},
        {"s/cargo.stamp",
         {"/b/lib/libx.a", "/b", "/bx/y.rs", "/w/b/c.rs"},
         "/b",
         "s/cargo.stamp: \\\n  lib/libx.a \\\n  /b \\\n  /bx/y.rs \\\n  /w/b/c.rs\n"},
        {"s/cargo.stamp", {"/b/lib/libx.a"}, "/b/", "s/cargo.stamp: \\\n  lib/libx.a\n"},
        {"a b/$c.stamp", {}, "", "a\\ b/$$c.stamp:\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(depfile_text(row.target, row.paths, row.top), row.text);
}

}  // namespace
}  // namespace vandrel::step
