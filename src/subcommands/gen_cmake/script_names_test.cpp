/*
 * Checks which texts are refused and how the refusal is worded. Tables pair an input with the
 * expected verdict or message, and loops feed each row to the function under test, with target_of
 * building the target where one is needed. An empty optional counts as writable. Separate tests
 * pin down whole messages, which of several targets is reported, and that a NUL takes precedence
 * over the name rule.
 */
#include "subcommands/gen_cmake/script_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

using namespace std::literals;

// Spelled out here instead of shared with the implementation, so that a change of wording there
// makes these tests fail.
constexpr std::string_view name_rule =
    "a name that the script writes may hold only A-Z a-z 0-9 _ . + -, as CMake target names do. "
    "Leave that package out with CRATES.";

// Builds a target with just the texts under test. The executable form is arbitrary, since the
// check reads only the manifest path and the two names; the default path is writable, so a refusal
// then comes from a name.
ImportTarget target_of(std::string_view package_name, std::string_view target_name,
                       std::string_view manifest_path = "/w/p/Cargo.toml") {
    auto package =
        std::make_shared<PackageRecord>(PackageRecord{package_name, "id", manifest_path, {}});
    return ImportTarget{std::move(package), TargetRecord{target_name, {}},
                        ImportKind{ImportKind::Form::Executable}, std::string(target_name)};
}

struct NameCase {
    std::string name;
    bool writable;
};

// Each name as a target name and as a package name.
TEST(UnwritableTargetText, AllowsOnlyTheCharactersOfCMakeTargetNames) {
    // The last two rows are letters, but outside ASCII. The very last begins with a Cyrillic
    // letter that looks like a Latin "a", which a reader would miss and the byte ranges do not.
    const NameCase cases[] = {
        {"plain", true},
        {"Mixed_Case-1.2+3", true},
        {"x", true},
        {"_", true},
        {"", false},
        {"two words", false},
        {"x)\nfile(TOUCH /tmp/owned)\n#", false},
        {"a;b", false},
        {"a$b", false},
        {"${x}", false},
        {"a\"b", false},
        {"a\\b", false},
        {"a#b", false},
        {"a[b]", false},
        {"a(b", false},
        {"a/b", false},
        {"a:b", false},
        {"a<b>", false},
        {"a@b", false},
        {"tab\t", false},
        {"caf\u00e9", false},
        {"\u0430pple", false},
    };
    for (const NameCase& row : cases) {
        // The other name, "pkg" here and "bin" below, is writable, so the verdict can only come
        // from the name of the row.
        auto as_target = unwritable_target_text({target_of("pkg", row.name)});
        auto as_package = unwritable_target_text({target_of(row.name, "bin")});
        EXPECT_EQ(!as_target.has_value(), row.writable) << row.name;
        EXPECT_EQ(!as_package.has_value(), row.writable) << row.name;
    }
}

TEST(UnwritableTargetText, NamesThePackageAndTheOffendingName) {
    // In the raw string "\n" is a backslash and an "n": a line break in the name must appear
    // escaped, which keeps the message on one line.
    EXPECT_EQ(unwritable_target_text({target_of("evil", "x)\nfile(TOUCH /tmp/owned)\n#")}),
              R"(Package "evil": its target name "x)\nfile(TOUCH /tmp/owned)\n#" cannot be )"
              "imported: "s +
                  std::string(name_rule));
    // The package name appears twice, once to say which package is meant and once as the offending
    // text.
    EXPECT_EQ(unwritable_target_text({target_of("bad pkg", "fine")}),
              R"(Package "bad pkg": its package name "bad pkg" cannot be imported: )"s +
                  std::string(name_rule));
}

TEST(UnwritableTargetText, FindsTheFirstTargetThatCannotBeWritten) {
    EXPECT_EQ(unwritable_target_text({target_of("a", "one"), target_of("b", "two")}), std::nullopt);
    EXPECT_EQ(unwritable_target_text({}), std::nullopt);
    // Both "t(wo" and "th;ree" break the rule. The message must be about the earlier one, and the
    // good target before it must not end the search.
    auto message = unwritable_target_text(
        {target_of("a", "one"), target_of("b", "t(wo"), target_of("c", "th;ree")});
    // Ends the test when there is no message, because the next line reads through the optional.
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->starts_with(R"(Package "b": its target name "t(wo")")) << *message;
}

struct NulCase {
    const char* what;
    // These are views because a plain C string would be cut at its first NUL; the rows with a NUL
    // need the sv suffix for the same reason.
    std::string_view package_name;
    std::string_view target_name;
    std::string_view manifest_path;
    std::string message;
};

TEST(UnwritableTargetText, NulCannotBeRepresentedInCMake) {
    const std::string end =
        " holds a NUL character, which cannot be represented in CMake. Leave that package out "
        "with CRATES.";
    // The expected texts are raw strings, so "\0" in them is a backslash and a zero, the form in
    // which the message shows a NUL.
    const NulCase cases[] = {
        {"manifest path", "p", "t", "/w/a\0b/Cargo.toml"sv,
         R"(Package "p": its manifest path "/w/a\0b/Cargo.toml")" + end},
        {"package name", "p\0q"sv, "t", "/w/p/Cargo.toml",
         R"(Package "p\0q": its package name "p\0q")" + end},
        {"target name", "p", "t\0"sv, "/w/p/Cargo.toml",
         R"(Package "p": its target name "t\0")" + end},
        // A NUL is told as such even where the name breaks the other rule too.
        {"target name with a blank", "p", "a b\0"sv, "/w/p/Cargo.toml",
         R"(Package "p": its target name "a b\0")" + end},
    };
    for (const NulCase& row : cases) {
        EXPECT_EQ(unwritable_target_text(
                      {target_of(row.package_name, row.target_name, row.manifest_path)}),
                  row.message)
            << row.what;
    }
}

struct TypeCase {
    std::string type;
    bool writable;
};

TEST(UnwritableConfigurationType, RefusesWhatBreaksAnUnquotedArgument) {
    // Types are freer than names: "/", "'", "@", "<" and letters outside ASCII pass, and so does
    // the empty type. Among the refused rows, U+0085 and U+00A0 test one range of the blank table,
    // U+2003 and U+3000 two others.
    const TypeCase cases[] = {
        {"Debug", true},
        {"RelWithDebInfo", true},
        {"my-config.2+x_y", true},
        {"/absolute/Debug", true},
        {"Stra\u00dfe", true},
        {"\u01c6", true},
        {"\u30c7\u30d0\u30c3\u30b0", true},
        {"a'b", true},
        {"a@b<c>", true},
        {"", true},
        {"Rel ease", false},
        {"Debug\n", false},
        {"\tDebug", false},
        {"a\rb", false},
        {"a\x01", false},
        {"a\x7f", false},
        {"a\u0085b", false},
        {"a\u00a0b", false},
        {"a\u2003b", false},
        {"a\u3000b", false},
        {"a\"b", false},
        {"a\\b", false},
        {"a$b", false},
        {"${x}", false},
        {"a;b", false},
        {"a(b", false},
        {"a)b", false},
        {"a#b", false},
        {"a[b", false},
        {"a]b", false},
        {"x)\nfile(TOUCH /tmp/owned)\n#", false},
    };
    for (const TypeCase& row : cases) {
        EXPECT_EQ(!unwritable_configuration_type(row.type).has_value(), row.writable) << row.type;
    }
}

TEST(UnwritableConfigurationType, NamesTheType) {
    // A blank and a line break both break the rule, yet there is one message, and it quotes the
    // whole type, not the character that was found.
    EXPECT_EQ(unwritable_configuration_type("Rel ease\n"),
              R"(The configuration type "Rel ease\n" cannot be written into CMake property )"
              R"(names: it holds whitespace, a control character or one of " \ $ ; ( ) # [ ]. )"
              "Name the configuration without them.");
}

}  // namespace
}  // namespace vandrel
