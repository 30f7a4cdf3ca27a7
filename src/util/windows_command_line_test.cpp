/*
 * Compares the quoting of single arguments and of whole command lines with texts written out by
 * hand, so no Windows parser is needed to run it. The two tables are separate because the program
 * name follows other rules than the arguments after it: its backslashes are not doubled and a
 * double quote in it is refused.
 */
#include "util/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel {
namespace {

// `name` appears in the failure message, because the quoted texts are hard to tell apart there.
struct QuotingCase {
    const char* name;
    std::string argument;
    std::string quoted;
};

TEST(QuotedWindowsArgument, QuotesWhereTheParserNeedsIt) {
    // Backslashes are doubled only in front of a double quote, including the closing one. One
    // before an inner quote becomes 2 * 1 + 1 = 3, two become 5, and three at the end of a quoted
    // argument become 6. Without a blank or quote, `C:\dir\` stays bare and keeps its single
    // trailing backslash.
    const QuotingCase cases[] = {
        {"plain word", "metadata", "metadata"},
        {"option", "--manifest-path", "--manifest-path"},
        {"empty", "", R"("")"},
        {"blank", "dir with space/Cargo.toml", R"("dir with space/Cargo.toml")"},
        {"tab", "a\tb", "\"a\tb\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"vertical tab", "a\vb", "\"a\vb\""},
        {"only blanks", "  ", R"("  ")"},
        {"backslashes without quotes or blanks", R"(C:\dir\Cargo.toml)", R"(C:\dir\Cargo.toml)"},
        {"trailing backslash without blanks", R"(C:\dir\)", R"(C:\dir\)"},
        {"trailing backslash with a blank", R"(C:\my dir\)", R"("C:\my dir\\")"},
        {"trailing backslashes with a blank", R"(a b\\\)", R"("a b\\\\\\")"},
        {"double quote", R"(say "hi")", R"("say \"hi\"")"},
        {"only a double quote", R"(")", R"("\"")"},
        {"backslash before a double quote", R"(a\"b)", R"("a\\\"b")"},
        {"backslashes before a double quote", R"(a\\"b)", R"("a\\\\\"b")"},
        {"backslashes inside, quote at the end", R"(a\b\\c")", R"("a\b\\c\"")"},
        {"quote and trailing backslash", R"("\)", R"("\"\\")"},
        {"UTF-8 stays as it is", "../\xc3\xa9/Cargo.toml", "../\xc3\xa9/Cargo.toml"},
        {"characters a shell would expand", "$HOME %PATH% 'q' *", R"("$HOME %PATH% 'q' *")"},
    };
    for (const QuotingCase& c : cases)
        EXPECT_EQ(quoted_windows_argument(c.argument), c.quoted) << c.name;
}

// `line` is none where `argv` cannot be turned into a command line.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> argv;
    std::optional<std::string> line;
};

TEST(WindowsCommandLine, QuotesTheProgramAndJoinsTheArguments) {
    // The program is put in quotes even when it is a plain word, and its trailing backslash stays
    // single. An empty program name still gives `""`, while an empty list gives none.
    const CommandLineCase cases[] = {
        {"program only", {"cargo"}, R"("cargo")"},
        {"program with blanks and a trailing backslash",
         {R"(C:\Program Files\x\)"},
         R"("C:\Program Files\x\")"},
        {"metadata query",
         {R"(C:\tools\cargo.exe)", "metadata", "--format-version", "1", "--manifest-path",
          R"(C:\my ws\Cargo.toml)"},
         R"("C:\tools\cargo.exe" metadata --format-version 1 --manifest-path "C:\my ws\Cargo.toml")"},
        {"empty arguments", {"p", "", "x", ""}, R"("p" "" x "")"},
        {"empty program", {""}, R"("")"},
        {"no program", {}, std::nullopt},
        {"program with a double quote", {R"(a"b)", "x"}, std::nullopt},
    };
    for (const CommandLineCase& c : cases)
        EXPECT_EQ(windows_command_line(c.argv), c.line) << c.name;
}

}  // namespace
}  // namespace vandrel
