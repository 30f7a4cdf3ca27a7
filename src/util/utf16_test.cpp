/*
 * Checks the two conversions against each other and against fixed texts. Valid text and unpaired
 * surrogates must survive the round trip; other malformed UTF-8 is tested in one direction only,
 * since its replacement cannot be reversed.
 */
#include "util/utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "util/utf8.h"

namespace vandrel {
namespace {

struct Utf16Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf16, ConvertsValidTextBothWays) {
    // The row with a NUL passes explicit lengths, as the strings would otherwise end at it.
    const Utf16Case cases[] = {
        {"empty", "", u""},
        {"ASCII with a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two-byte characters", "\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
        {"three-byte characters", "\xe2\x82\xac \xef\xbf\xbf", u"\u20ac \uffff"},
        {"a character outside the basic plane", "\xf0\x9f\x98\x80", u"\U0001F600"},
        {"the last character", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"a Windows path", "C:\\Users\\J\xc3\xb6rg\\Cargo.toml",
         u"C:\\Users\\J\u00f6rg\\Cargo.toml"},
    };
    for (const Utf16Case& c : cases) {
        EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16, ReplacesEachBadSequenceOfUtf8) {
    // The number of replacements depends on how far a sequence was valid. 0xe2 0x82 is a proper
    // beginning and counts once, while 0xed cannot be followed by 0xa0, so each of those two bytes
    // counts by itself.
    const Utf16Case cases[] = {
        {"a stray continuation byte", "a\x80z", u"a\ufffdz"},
        {"a byte that opens nothing", "\xff", u"\ufffd"},
        {"a sequence cut short by ASCII", "\xe2\x82z", u"\ufffdz"},
        {"a sequence cut short by the end", "x\xf0\x9f\x98", u"x\ufffd"},
        {"a surrogate cut short", "\xed\xa0z", u"\ufffd\ufffdz"},
        {"an overlong form", "\xc0\xaf", u"\ufffd\ufffd"},
    };
    for (const Utf16Case& c : cases)
        EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, KeepsAnUnpairedSurrogateBothWaysAsTextThatIsNotUtf8) {
    // In the last row the first 0xd800 stays alone and the second pairs with 0xdc00 to make
    // U+10000, a regular four-byte character.
    const Utf16Case cases[] = {
        {"a high surrogate alone", "a\xed\xa0\x80z", std::u16string{u'a', 0xd800, u'z'}},
        {"a low surrogate alone", "\xed\xbf\xbf", std::u16string{0xdfff}},
        {"a high surrogate at the end", "x\xed\xaf\xbf", std::u16string{u'x', 0xdbff}},
        {"two high surrogates", "\xed\xa0\x80\xf0\x90\x80\x80",
         std::u16string{0xd800, 0xd800, 0xdc00}},
    };
    for (const Utf16Case& c : cases) {
        const std::string converted = utf8_from_utf16(c.utf16);
        EXPECT_EQ(converted, c.utf8) << c.name;
        // The kept surrogate must still be reported as an error by a UTF-8 check, not pass as
        // text.
        EXPECT_TRUE(find_utf8_error(converted)) << c.name;
        EXPECT_EQ(utf16_from_utf8(converted), c.utf16) << c.name;
    }
}

}  // namespace
}  // namespace vandrel
