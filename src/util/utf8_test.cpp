/*
 * Checks the UTF-8 decoder through tables of byte strings, first over whole texts and then one
 * character at a time. Both tables probe the edges of the accepted ranges from either side,
 * because `find_utf8_error` relies on `decode_front` for the position and length of an error once
 * the fast check has refused a text. A last test pins the exact wording of the error description.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel {
namespace {

// A text with its first error. `error_len` is none where the text ends before its last sequence is
// complete, which differs from a sequence broken by a wrong byte.
struct Utf8Case {
    std::string bytes;
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};

TEST(FindUtf8Error, AcceptsValidText) {
    // The NUL text needs its explicit length, since a plain literal would end at the NUL. The
    // escapes sit on the range limits: U+0800 is the lowest three-byte character, and U+D7FF and
    // U+E000 enclose the surrogates.
    const std::string texts[] = {
        "",
        "plain ASCII text that is longer than one block of eight",
        std::string("nul\0inside", 10),
        "\u00e9\u0800\uffff\U00010000\U0010ffff",
        "\ud7ff\ue000",
    };
    for (const auto& text : texts)
        EXPECT_FALSE(find_utf8_error(text)) << text;
}

TEST(FindUtf8Error, ReportsTheFirstErrorAndTheLengthOfItsBadSequence) {
    // In `f0 9f 98 x` the byte at index 3 is out of range, so the length is 3; without the `x` the
    // text ends there and the length is none. In the row with 35, 8 bytes up to the end of the
    // two-byte character and 27 ASCII bytes precede the stray 0x80.
    const Utf8Case cases[] = {
        {"abcde\xff", 5, 1},
        {"\x80", 0, 1},
        {"ab\xc0\xaf", 2, 1},  // overlong lead byte
        {"\xc1\xbf", 0, 1},
        {"\xe0\x80\x80", 0, 1},  // overlong three-byte form
        {"\xe0\xa0", 0, std::nullopt},
        {"\xed\xa0\x80", 0, 1},  // surrogate
        {"\xed\x9f", 0, std::nullopt},
        {"\xf4\x90\x80\x80", 0, 1},  // above U+10FFFF
        {"\xf5\x80", 0, 1},
        {"\xf0\x80\x80\x80", 0, 1},  // overlong four-byte form
        {"\xf0\x9f\x98", 0, std::nullopt},
        {"\xf0\x9f\x98x", 0, 3},
        {"\xf0\x9fx", 0, 2},
        {"\xe2\x82x", 0, 2},
        {"\xc3", 0, std::nullopt},
        {"\xc3x", 0, 1},
        {"12345678\xe2\x82\xac\xe2\x82", 11, std::nullopt},
        {"valid \xc3\xa9 then a stray continuation \x80 and more", 35, 1},
        {"\xe2\x82\xac\xff\xff", 3, 1},
    };
    for (const auto& c : cases) {
        const auto error = find_utf8_error(c.bytes);
        // Leaves the test at the first row without an error, because the next lines dereference
        // the optional.
        ASSERT_TRUE(error) << c.valid_up_to;
        EXPECT_EQ(error->valid_up_to, c.valid_up_to) << c.bytes;
        EXPECT_EQ(error->error_len, c.error_len) << c.bytes;
    }
}

TEST(FindUtf8Error, FindsAnErrorFarIntoALargeText) {
    // The letters fill 375,000 whole blocks of eight, which the search skips without decoding. The
    // two-byte character then moves the offset to 3,000,002, where 0xe2 is followed by 0x28, no
    // continuation byte, so the bad sequence is 1 long.
    std::string text(3'000'000, 'a');
    text += "\xce\xbb";
    text += "\xe2\x28\xa1";
    text += std::string(1000, 'b');
    const auto error = find_utf8_error(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->valid_up_to, 3'000'002u);
    EXPECT_EQ(error->error_len, 1u);
}

// `code_point` is none where the front is no character; `length` is that of the character or of
// the bad sequence, 0 where the text ends inside a sequence that was valid so far.
struct DecodeCase {
    std::string bytes;
    std::optional<char32_t> code_point;
    std::size_t length;
};

TEST(DecodeFront, GivesTheFirstCharacterOrItsBadSequence) {
    const DecodeCase cases[] = {
        {"a", U'a', 1},
        {std::string("\0x", 2), U'\0', 1},
        {"\u00e9x", U'\u00e9', 2},
        {"\u0800", U'\u0800', 3},
        {"\ud7ff", U'\ud7ff', 3},
        {"\uffff", U'\uffff', 3},
        {"\U00010000", U'\U00010000', 4},
        {"\U0010ffff", U'\U0010ffff', 4},
        {"\x80", std::nullopt, 1},
        {"\xc1\xbf", std::nullopt, 1},
        {"\xe0\x80\x80", std::nullopt, 1},      // overlong
        {"\xed\xa0\x80", std::nullopt, 1},      // surrogate
        {"\xf4\x90\x80\x80", std::nullopt, 1},  // above U+10FFFF
        {"\xf0\x9fx", std::nullopt, 2},
        {"\xf0\x9f\x98x", std::nullopt, 3},
        {"\xf0\x9f\x98", std::nullopt, 0},
        {"\xc3", std::nullopt, 0},
    };
    for (const DecodeCase& c : cases) {
        const auto decoded = decode_front(c.bytes);
        // Must stop the test on a mismatch: below, `value()` and `*c.code_point` are read only
        // when both exist, and `error()` only when both are absent.
        ASSERT_EQ(decoded.ok(), c.code_point.has_value()) << c.bytes;
        if (decoded.ok()) {
            EXPECT_EQ(decoded.value().code_point, *c.code_point) << c.bytes;
            EXPECT_EQ(decoded.value().length, c.length) << c.bytes;
            continue;
        }
        EXPECT_EQ(decoded.error().valid_up_to, 0u) << c.bytes;
        // Turns the table's 0 back into none; a real bad sequence is at least 1 long, so 0 is free
        // for this use.
        const auto error_len = c.length == 0 ? std::nullopt : std::optional<std::size_t>(c.length);
        EXPECT_EQ(decoded.error().error_len, error_len) << c.bytes;
    }
}

TEST(Utf8ErrorDescription, ShowsBothFields) {
    EXPECT_EQ(debug_description(Utf8Error{5, 1}),
              "Utf8Error { valid_up_to: 5, error_len: Some(1) }");
    EXPECT_EQ(debug_description(Utf8Error{0, std::nullopt}),
              "Utf8Error { valid_up_to: 0, error_len: None }");
}

}  // namespace
}  // namespace vandrel
