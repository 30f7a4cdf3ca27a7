/*
 * Tests the quoting of single arguments, then compares a whole script with its expected text, so a
 * change to a line break, an indent or the order of properties shows up here.
 */
#include "step/ctest_script.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

TEST(BracketArgument, ChoosesBracketsTheTextCannotEnd) {
    // `a]]b` rules out plain brackets and needs one equals sign; `a]=]b]]` holds both `]]` and
    // `]=]` and so needs two. The last row shows that dollar signs, quotes and backslashes go in
    // unescaped.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"plain", "[[plain]]"},   {"a]]b", "[=[a]]b]=]"}, {"a]=]b]]", "[==[a]=]b]]]==]"},
        {"ends]", "[=[ends]]=]"}, {"", "[[]]"},           {"$ ; \" \\", "[[$ ; \" \\]]"},
    };
    for (const auto& [text, argument] : rows)
        EXPECT_EQ(bracket_argument(text), argument) << text;
}

TEST(CTestScriptText, WritesEachTestWithItsProperties) {
    // Between them the entries cover the optional parts: the first has a semicolon in a value, the
    // second is disabled and has an empty environment, which is still written as [[]], and the
    // third may run no tests, so it gets no FAIL_REGULAR_EXPRESSION.
    const std::vector<CTestEntry> tests = {
        {.name = "a::m::works",
         .command = {"/t/deps/a-1", "--exact", "m::works", "--nocapture"},
         .working_directory = "/w/a",
         .environment = {"CARGO_MANIFEST_DIR=/w/a", "CARGO_PKG_NAME=a", "X=1;2"},
         .label = "unit"},
        {.name = "a::it::slow",
         .command = {"qemu", "/t/deps/it-2", "--exact", "slow", "--ignored"},
         .working_directory = "/w/a",
         .environment = {},
         .label = "integration",
         .disabled = true},
        {.name = "a::doc-tests",
         .command = {"cmake", "-E", "env", "cargo", "test", "--doc"},
         .working_directory = "/w",
         .environment = {"CARGO_PKG_NAME=a"},
         .label = "doc",
         .fails_when_none_ran = false},
    };
    EXPECT_EQ(ctest_script_text("a", tests),
              "# Written by Vandrel's test step: the Rust tests of a.\n"
              "add_test([[a::m::works]] [[/t/deps/a-1]] [[--exact]] [[m::works]] [[--nocapture]])\n"
              "set_tests_properties([[a::m::works]] PROPERTIES WORKING_DIRECTORY [[/w/a]]\n"
              "    LABELS unit ENVIRONMENT [[CARGO_MANIFEST_DIR=/w/a;CARGO_PKG_NAME=a;X=1\\;2]]\n"
              "    FAIL_REGULAR_EXPRESSION [[running 0 tests]])\n"
              "add_test([[a::it::slow]] [[qemu]] [[/t/deps/it-2]] [[--exact]] [[slow]] "
              "[[--ignored]])\n"
              "set_tests_properties([[a::it::slow]] PROPERTIES WORKING_DIRECTORY [[/w/a]]\n"
              "    LABELS integration ENVIRONMENT [[]]\n"
              "    FAIL_REGULAR_EXPRESSION [[running 0 tests]]\n"
              "    DISABLED TRUE)\n"
              "add_test([[a::doc-tests]] [[cmake]] [[-E]] [[env]] [[cargo]] [[test]] [[--doc]])\n"
              "set_tests_properties([[a::doc-tests]] PROPERTIES WORKING_DIRECTORY [[/w]]\n"
              "    LABELS doc ENVIRONMENT [[CARGO_PKG_NAME=a]])\n");
}

}  // namespace
}  // namespace vandrel::step
