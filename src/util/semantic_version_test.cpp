/*
 * Runs tables of version texts through the parser and the comparison operators. The parse tests
 * check each field of accepted texts and the exact message of refused ones. The ordering tests
 * parse both sides of a pair first, so they depend on the parser working, and then try the
 * operators in both directions. Each row sets a trace, so a failure names the text it came from.
 */
#include "util/semantic_version.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// A refused text is recorded as a failure and replaced by 0.0.0, so the remaining rows still run.
// Calling `value()` on it would throw from `std::get` instead.
SemanticVersion parsed(std::string_view text) {
    auto version = parse_semantic_version(text);
    EXPECT_TRUE(version.ok()) << text;
    return version.ok() ? version.value() : SemanticVersion{};
}

// A text and the fields it must parse to. The rows are filled by position, so the order of these
// members matters.
struct ValidCase {
    std::string_view text;
    std::uint64_t major, minor, patch;
    std::vector<std::string> pre_release;
    std::string build;
};

TEST(SemanticVersionParse, AcceptsEveryValidForm) {
    // Among the edges are the largest 64-bit number, a numeric identifier too long for 64 bits,
    // and leading zeros where they are allowed: in "0A", which has a letter, and in build
    // metadata. In "1.0.0--x-y" the first hyphen opens the pre-release and the second already
    // belongs to the identifier.
    const ValidCase cases[] = {
        {"1.57.0", 1, 57, 0, {}, ""},
        {"0.0.0", 0, 0, 0, {}, ""},
        {"10.20.30", 10, 20, 30, {}, ""},
        {"18446744073709551615.0.1", 18446744073709551615u, 0, 1, {}, ""},
        {"1.57.0-nightly", 1, 57, 0, {"nightly"}, ""},
        {"1.0.0-alpha.1.0", 1, 0, 0, {"alpha", "1", "0"}, ""},
        {"1.0.0-0A.is.legal", 1, 0, 0, {"0A", "is", "legal"}, ""},
        {"1.0.0--x-y", 1, 0, 0, {"-x-y"}, ""},
        {"1.0.0-99999999999999999999999", 1, 0, 0, {"99999999999999999999999"}, ""},
        {"1.57.0+build.1", 1, 57, 0, {}, "build.1"},
        {"1.0.0+001.-", 1, 0, 0, {}, "001.-"},
        {"1.0.0-rc.1+sha.5114f85", 1, 0, 0, {"rc", "1"}, "sha.5114f85"},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SemanticVersion version = parsed(c.text);
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.patch, c.patch);
        EXPECT_EQ(version.pre_release, c.pre_release);
        EXPECT_EQ(version.build, c.build);
    }
}

// A refused text with the string expected for it: the plain message in one test, the whole debug
// description in the other.
struct InvalidCase {
    std::string_view text;
    std::string_view message;
};

TEST(SemanticVersionParse, RejectsEveryInvalidFormWithItsReason) {
    using namespace std::string_view_literals;
    // The `sv` suffix keeps the NUL in "1.2.3\0" as part of the text. Without it the view would be
    // measured up to the NUL and hold the valid "1.2.3". The value 18446744073709551616 is one
    // more than 64 bits can hold.
    const InvalidCase cases[] = {
        {"", "empty string, expected a version such as 1.2.3"},
        {"1.57", "unexpected end of input while parsing minor version number"},
        {"1", "unexpected end of input while parsing major version number"},
        {"1.2.", "unexpected end of input while parsing patch version number"},
        {"v1.57.0", "unexpected character 'v' while parsing major version number"},
        {" 1.57.0", "unexpected character ' ' while parsing major version number"},
        {"1.57.0 ", "unexpected character ' ' after patch version number"},
        {"1 .2.3", "unexpected character ' ' while parsing major version number"},
        {"1.2.3.4", "unexpected character '.' after patch version number"},
        {"1.x.3", "unexpected character 'x' while parsing minor version number"},
        {"1.2.3\n", "unexpected character byte 0x0a after patch version number"},
        {"1.2.3\0"sv, "unexpected character byte 0x00 after patch version number"},
        {"01.2.3", "invalid leading zero in major version number"},
        {"1.02.3", "invalid leading zero in minor version number"},
        {"1.2.03", "invalid leading zero in patch version number"},
        {"18446744073709551616.0.0", "value of major version number does not fit in 64 bits"},
        {"1.99999999999999999999.0", "value of minor version number does not fit in 64 bits"},
        {"1.2.3-", "empty identifier segment in pre-release identifier"},
        {"1.2.3-alpha.", "empty identifier segment in pre-release identifier"},
        {"1.2.3-alpha..1", "unexpected character '.' while parsing pre-release identifier"},
        {"1.2.3-+build", "unexpected character '+' while parsing pre-release identifier"},
        {"1.2.3-01", "invalid leading zero in pre-release identifier"},
        {"1.2.3-alpha.007", "invalid leading zero in pre-release identifier"},
        {"1.2.3-alpha_1", "unexpected character '_' after pre-release identifier"},
        {"1.2.3+", "empty identifier segment in build metadata"},
        {"1.2.3+build..1", "unexpected character '.' while parsing build metadata"},
        {"1.2.3+build+1", "unexpected character '+' after build metadata"},
        {"1.2.3+build-1 ", "unexpected character ' ' after build metadata"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto version = parse_semantic_version(c.text);
        // An assertion that ends the test, because `error()` on an accepted version would throw.
        ASSERT_FALSE(version.ok());
        EXPECT_EQ(version.error().message, c.message);
    }
}

TEST(SemanticVersionParse, DebugDescriptionNamesTheErrorAndItsMessage) {
    // The second row puts a double quote inside the message, which must come out escaped within
    // the quoted description.
    const InvalidCase cases[] = {
        {"v1.57.0", "Error(\"unexpected character 'v' while parsing major version number\")"},
        {"1.2.3\"", "Error(\"unexpected character '\\\"' after patch version number\")"},
    };
    for (const InvalidCase& c : cases) {
        auto version = parse_semantic_version(c.text);
        ASSERT_FALSE(version.ok());
        EXPECT_EQ(debug_description(version.error()), c.message);
    }
}

// Two texts in ascending order. `IgnoresBuildMetadata` reuses the type for pairs that are equal,
// where the names carry no meaning.
struct OrderCase {
    std::string_view lower;
    std::string_view higher;
};

TEST(SemanticVersionOrder, FollowsPrecedence) {
    // Several rows would fail under a simpler comparison. "1.9.0" against "1.10.0" and "beta.2"
    // against "beta.11" need numeric order, and the two long numeric identifiers exceed 64 bits
    // and are decided by length. "Z" comes before "a" as in ASCII, and "a-b" before "ab" because a
    // hyphen is below 'b'. In the last row, build metadata does not lift a pre-release above its
    // release.
    const OrderCase cases[] = {
        {"1.32.0", "1.33.0"},
        {"1.33.0-beta.1", "1.33.0"},
        {"1.56.1", "1.57.0"},
        {"1.57.0-nightly", "1.57.0"},
        {"1.57.0-beta.1", "1.57.0"},
        {"1.57.0", "1.58.0-nightly"},
        {"1.57.0", "1.57.1-alpha"},
        {"1.9.0", "1.10.0"},
        {"1.99.99", "2.0.0"},
        {"0.0.18446744073709551614", "0.0.18446744073709551615"},
        {"1.0.0-alpha", "1.0.0-alpha.1"},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
        {"1.0.0-alpha.beta", "1.0.0-beta"},
        {"1.0.0-beta", "1.0.0-beta.2"},
        {"1.0.0-beta.2", "1.0.0-beta.11"},
        {"1.0.0-beta.11", "1.0.0-rc.1"},
        {"1.0.0-rc.1", "1.0.0"},
        {"1.0.0-999", "1.0.0-a"},
        {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},
        {"1.0.0-Z", "1.0.0-a"},
        {"1.0.0-a-b", "1.0.0-ab"},
        {"1.0.0-rc.1+build.9", "1.0.0"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " < " + std::string(c.higher));
        const SemanticVersion lower = parsed(c.lower);
        const SemanticVersion higher = parsed(c.higher);
        // The two checks call `<=>` with the operands in opposite order, so a comparison that is
        // right in only one direction shows up.
        EXPECT_TRUE(lower < higher);
        EXPECT_TRUE(higher > lower);
        EXPECT_FALSE(lower == higher);
    }
}

TEST(SemanticVersionOrder, IgnoresBuildMetadata) {
    // Covers metadata on one side, on both sides, after a pre-release, and on neither side.
    const OrderCase cases[] = {
        {"1.57.0+build.1", "1.57.0"},
        {"1.57.0+build.1", "1.57.0+build.2"},
        {"1.0.0-rc.1+a", "1.0.0-rc.1+b"},
        {"1.33.0", "1.33.0"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " == " + std::string(c.higher));
        const SemanticVersion a = parsed(c.lower);
        const SemanticVersion b = parsed(c.higher);
        // `==` is written out in the header while `<` is derived from `<=>`, so each is checked
        // for itself.
        EXPECT_TRUE((a <=> b) == 0);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a < b);
        EXPECT_FALSE(b < a);
    }
}

}  // namespace
}  // namespace vandrel
