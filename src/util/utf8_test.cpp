#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel {
namespace {

struct Utf8Case {
    std::string bytes;
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};

TEST(ValidateUtf8, AcceptsValidText) {
    const std::string texts[] = {
        "",
        "plain ASCII text that is longer than one block of eight",
        std::string("nul\0inside", 10),
        "\u00e9\u0800\uffff\U00010000\U0010ffff",
        "\ud7ff\ue000",
    };
    for (const auto& text : texts)
        EXPECT_FALSE(validate_utf8(text)) << text;
}

TEST(ValidateUtf8, ReportsTheFirstErrorAsRustDoes) {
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
        const auto error = validate_utf8(c.bytes);
        ASSERT_TRUE(error) << c.valid_up_to;
        EXPECT_EQ(error->valid_up_to, c.valid_up_to) << c.bytes;
        EXPECT_EQ(error->error_len, c.error_len) << c.bytes;
    }
}

TEST(ValidateUtf8, FindsAnErrorFarIntoALargeText) {
    std::string text(3'000'000, 'a');
    text += "\xce\xbb";
    text += "\xe2\x28\xa1";
    text += std::string(1000, 'b');
    const auto error = validate_utf8(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->valid_up_to, 3'000'002u);
    EXPECT_EQ(error->error_len, 1u);
}

TEST(Utf8ErrorDescription, ShowsBothFields) {
    EXPECT_EQ(debug_description(Utf8Error{5, 1}),
              "Utf8Error { valid_up_to: 5, error_len: Some(1) }");
    EXPECT_EQ(debug_description(Utf8Error{0, std::nullopt}),
              "Utf8Error { valid_up_to: 0, error_len: None }");
}

}  // namespace
}  // namespace vandrel
