/*
 * Two tables of inputs and expected results pin down the quoted form, one for ASCII and one for
 * characters above it, including malformed UTF-8.
 */
#include "util/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel {
namespace {

struct QuotedCase {
    // A `std::string` can hold a NUL, and passing it unqualified also exercises the overload that
    // has to win over `std::quoted`.
    std::string text;
    std::string expected;
};

TEST(Quoted, EscapesWhatWouldBreakTheLine) {
    const QuotedCase cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\dir)", R"("C:\\dir")"},
        {"one\ntwo\r\n", R"("one\ntwo\r\n")"},
        {"a\tb", R"("a\tb")"},
        {std::string("a\0b", 3), R"("a\0b")"},
        {"\x01\x1b\x1f", R"("\u{1}\u{1b}\u{1f}")"},
        {"del\x7f", R"("del\u{7f}")"},
        {"'single'", R"("'single'")"},
    };
    // The expected text is printed on a failure to tell which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(quoted(c.text), c.expected) << c.expected;
}

TEST(Quoted, KeepsPrintableUnicodeAndEscapesTheRest) {
    // Rows such as U+00A1, just past the range ending at 0xa0, and U+FFFD, just below the
    // noncharacters, check the edges.
    const QuotedCase cases[] = {
        {"caf\u00e9 \u00fc\u00df \u4e2d\u6587 \U0001f600",
         "\"caf\u00e9 \u00fc\u00df \u4e2d\u6587 \U0001f600\""},
        {"\u00a1", "\"\u00a1\""},
        {"\u0080\u009f", R"("\u{80}\u{9f}")"},
        {"no\u00a0break", R"("no\u{a0}break")"},
        {"soft\u00adhyphen", R"("soft\u{ad}hyphen")"},
        {"\u200b\u2028\u2029\ufeff", R"("\u{200b}\u{2028}\u{2029}\u{feff}")"},
        {"\ue000\U0010fffd", R"("\u{e000}\u{10fffd}")"},
        {"\ufdd0\uffff\U0001fffe", R"("\u{fdd0}\u{ffff}\u{1fffe}")"},
        {"\ufffd", "\"\ufffd\""},
        {"bad \xff and \xe2\x82 bytes", "\"bad \xff and \xe2\x82 bytes\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoted(c.text), c.expected) << c.expected;
}

}  // namespace
}  // namespace vandrel
