/*
 * Compares `unicode_upper` with a table of inputs and expected outputs, one row for each kind of
 * mapping or script, along with bytes that are not UTF-8.
 */
#include "util/unicode_upper.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel {
namespace {

struct UpperCase {
    const char* what;
    std::string input;
    std::string expected;
};

// The micro sign's result is the Greek capital mu, which only looks like a Latin M. The literals
// with invalid bytes are split after "\xff" because a hex escape takes in every hex digit that
// follows, and 'b' is one.
const UpperCase upper_cases[] = {
    {"empty", "", ""},
    {"configuration names", "Debug", "DEBUG"},
    {"mixed case", "RelWithDebInfo", "RELWITHDEBINFO"},
    {"ASCII without letters", "a-1_b.2 $c", "A-1_B.2 $C"},
    {"Latin-1 letters", "àéîõüÿ", "ÀÉÎÕÜŸ"},
    {"micro sign leaves Latin-1", "µ", "Μ"},
    {"sharp s becomes two letters", "straße", "STRASSE"},
    {"n preceded by apostrophe", "ŉ", "ʼN"},
    {"ligatures", "ﬃ ﬀ ﬆ", "FFI FF ST"},
    {"Greek, final sigma upper-cases like sigma", "ὀδυσσεύς", "ὈΔΥΣΣΕΎΣ"},
    {"Greek with three code points", "\u0390", "\u0399\u0308\u0301"},
    {"Greek with iota subscript", "ᾳ", "ΑΙ"},
    {"dotless i", "ı", "I"},
    {"dotted capital I keeps its dot", "İ", "İ"},
    {"Armenian ligature", "և", "ԵՒ"},
    {"Cyrillic", "привет", "ПРИВЕТ"},
    {"Georgian Mkhedruli", "ა", "Ა"},
    {"four-byte Deseret", "𐐨", "𐐀"},
    {"already upper case", "DEBUG ΣΑ", "DEBUG ΣΑ"},
    {"characters without mapping", "日本 ʼ €", "日本 ʼ €"},
    {"invalid bytes pass through",
     "a\xff"
     "b\xc3",
     "A\xff"
     "B\xc3"},
    {"overlong and surrogate forms pass through", "\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},
};

TEST(UnicodeUpper, MapsEveryCharacterByTheFullMapping) {
    // `what` is printed on failure, since many of the characters are hard to tell apart.
    for (const UpperCase& test : upper_cases)
        EXPECT_EQ(unicode_upper(test.input), test.expected) << test.what;
}

}  // namespace
}  // namespace vandrel
