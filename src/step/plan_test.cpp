/*
 * Feeds short plan texts to read_plan and compares the Plan it fills, or the PlanError it returns,
 * with the expected one. Most cases go through the helper read, which starts from an empty Plan
 * and expects success. The error case and the second-text case call read_plan directly, to see the
 * failure and to add to a filled Plan. Together they fix the text format: the first blank splits
 * key from value, the rest of the line is the value, and a record entry belongs to the record
 * opened last.
 */
#include "step/plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace vandrel::step {
namespace {

// A failed read is recorded but does not stop the test, and the plan comes back as far as it was
// filled. The streamed message is evaluated on failure alone, so error() is not asked of a good
// result.
Plan read(std::string_view text) {
    Plan plan;
    auto result = read_plan(text, plan);
    EXPECT_TRUE(result) << result.error().message;
    return plan;
}

// One entry and where its value lands.
struct SingleValueRow {
    std::string_view key;
    // Returns a string by value so that single fields and list fields fit one row type. The list
    // rows use at(0), which throws on an empty list, so a lost entry fails the test instead of
    // reading past the end.
    std::function<std::string(const Plan&)> field;
};

TEST(ReadPlan, PutsEachSingleValueKeyInItsField) {
    const SingleValueRow rows[] = {
        {"root", [](const Plan& p) { return p.root; }},
        {"cargo", [](const Plan& p) { return p.cargo; }},
        {"manifest", [](const Plan& p) { return p.manifest; }},
        {"cargo_config", [](const Plan& p) { return p.cargo_config; }},
        {"target", [](const Plan& p) { return p.target; }},
        {"profile_dir", [](const Plan& p) { return p.profile_dir; }},
        {"state", [](const Plan& p) { return p.state; }},
        {"depfile_target", [](const Plan& p) { return p.depfile_target; }},
        {"top_build_dir", [](const Plan& p) { return p.top_build_dir; }},
        {"destination", [](const Plan& p) { return p.destination; }},
        {"rustc_wrapper", [](const Plan& p) { return p.rustc_wrapper; }},
        {"cmake", [](const Plan& p) { return p.cmake; }},
        {"cargo_stamp", [](const Plan& p) { return p.cargo_stamp; }},
        {"script", [](const Plan& p) { return p.script; }},
        {"profile_option", [](const Plan& p) { return p.profile_options.at(0); }},
        {"option", [](const Plan& p) { return p.options.at(0); }},
        {"feature", [](const Plan& p) { return p.features.at(0); }},
        {"env", [](const Plan& p) { return p.env.at(0); }},
        {"input", [](const Plan& p) { return p.inputs.at(0); }},
        {"doc_env", [](const Plan& p) { return p.doc_env.at(0); }},
        {"test_arg", [](const Plan& p) { return p.test_args.at(0); }},
        {"emulator", [](const Plan& p) { return p.emulator.at(0); }},
    };
    // Blanks inside and at the end, a semicolon, brackets, a dollar sign, a hash, both quotes and
    // a two-byte UTF-8 character: trimming, splitting or unescaping would change the comparison.
    const std::string value = "/a b/;c[d]$e#f\"g'h/\xc3\xa9 ";
    for (const auto& row : rows) {
        // A fresh plan for each row, so that at(0) is this row's entry and not one left by an
        // earlier row.
        const Plan plan = read(std::string(row.key) + " " + value + "\n");
        EXPECT_EQ(row.field(plan), value) << row.key;
    }
}

TEST(ReadPlan, KeepsValuesVerbatim) {
    // The first two values differ by one blank: "option " gives an empty value and "option  "
    // gives a single blank, so just the separator may be consumed.
    const std::string_view values[] = {"",
                                       " ",
                                       "  two  blanks ",
                                       "a;b;c",
                                       "[==[x]==]",
                                       "${X}",
                                       "# not a comment",
                                       "\"quoted\"",
                                       "\xe2\x82\xac",
                                       "\\"};
    for (const auto value : values) {
        // The second entry proves that the value ends at its own line end. With the backslash
        // value, for example, the two lines must not be joined, and two options must come out.
        const Plan plan = read("option " + std::string(value) + "\noption end\n");
        ASSERT_EQ(plan.options.size(), 2u);
        EXPECT_EQ(plan.options[0], value);
    }
}

TEST(ReadPlan, KeepsRepeatedEntriesInOrderAndSkipsCommentsAndEmptyLines) {
    // A hash opens a comment at the start of a line, so "#option no" adds nothing, while the
    // values above may begin with one.
    const Plan plan = read("# a plan\n\noption --locked\n#option no\noption -v\n\n");
    EXPECT_EQ(plan.options, (std::vector<std::string>{"--locked", "-v"}));
}

TEST(ReadPlan, ReadsAKeyWithoutValueAsAnEmptyOne) {
    // No blank follows the key here, yet the list must get one empty entry rather than stay empty.
    EXPECT_EQ(read("option\n").options, (std::vector<std::string>{""}));
}

TEST(ReadPlan, ReadsTheLastLineWithoutLineEnd) {
    EXPECT_EQ(read("root /r").root, "/r");
}

TEST(ReadPlan, ReadsRecordsAndTheEntriesThatFollowThem) {
    // A new "package" line closes the one before it, so the second package_dir lands in b. The
    // final "makefile 1" is a plan-wide entry and must be taken even while an artifact record is
    // open.
    const Plan plan = read(
        "package a\npackage_dir /w/a\npackage_feature f\npackage_feature g\n"
        "package b\npackage_dir /w/b b\ncrate_types staticlib,cdylib\n"
        "link_target a\nlink_package a\nlink_kind bin\nlink_arg -Clink-arg=/l/x.a\n"
        "link_input /l/x.a\nlink_input /l/y.so\n"
        "artifact a_lib\nkind static\nartifact_package a\nfile liba_lib.a\n"
        "artifact tool\nkind executable\nartifact_package b\nfile tool\n"
        "artifact c\nkind shared\nartifact_package b\nfile libc.so\nmakefile 1\n");
    ASSERT_EQ(plan.packages.size(), 2u);
    EXPECT_EQ(plan.packages[0].name, "a");
    EXPECT_EQ(plan.packages[0].dir, "/w/a");
    EXPECT_EQ(plan.packages[0].declared_features, (std::vector<std::string>{"f", "g"}));
    EXPECT_EQ(plan.packages[1].dir, "/w/b b");
    // The features f and g came before "package b", so none may reach it.
    EXPECT_TRUE(plan.packages[1].declared_features.empty());
    EXPECT_EQ(plan.packages[1].crate_types, "staticlib,cdylib");
    ASSERT_EQ(plan.link_targets.size(), 1u);
    EXPECT_EQ(plan.link_targets[0].target, "a");
    EXPECT_EQ(plan.link_targets[0].package, "a");
    EXPECT_EQ(plan.link_targets[0].kind, LinkKind::bin);
    EXPECT_EQ(plan.link_targets[0].args, (std::vector<std::string>{"-Clink-arg=/l/x.a"}));
    EXPECT_EQ(plan.link_targets[0].inputs, (std::vector<std::string>{"/l/x.a", "/l/y.so"}));
    ASSERT_EQ(plan.artifacts.size(), 3u);
    // static is also the field's default; the executable and shared rows are what prove that
    // "kind" is read.
    EXPECT_EQ(plan.artifacts[0].kind, ArtifactKind::static_library);
    EXPECT_EQ(plan.artifacts[1].kind, ArtifactKind::executable);
    EXPECT_EQ(plan.artifacts[2].kind, ArtifactKind::shared_library);
    EXPECT_EQ(plan.artifacts[1].package, "b");
    EXPECT_EQ(plan.artifacts[2].file, "libc.so");
    EXPECT_TRUE(plan.makefile);
}

TEST(ReadPlan, AddsASecondTextToThePlan) {
    Plan plan = read("link_target a\nlink_kind lib\n");
    // Reading adds to the plan instead of resetting it, which load_plan needs for its extra file.
    // The link_kind of the second text must reach the second record, hence bin, which is not the
    // default.
    ASSERT_TRUE(read_plan("link_target b\nlink_kind bin\n", plan));
    ASSERT_EQ(plan.link_targets.size(), 2u);
    EXPECT_EQ(plan.link_targets[1].kind, LinkKind::bin);
}

struct ErrorRow {
    std::string_view text;
    PlanError error;
};

TEST(ReadPlan, NamesTheLineAndWhatIsWrongWithIt) {
    const ErrorRow rows[] = {
        {"root /r\n\n# x\nroots /r\n", {4, "unknown key \"roots\""}},
        {"Root /r\n", {1, "\"Root\" is no key"}},
        {"root-dir /r\n", {1, "\"root-dir\" is no key"}},
        {" root /r\n", {1, "\"\" is no key"}},
        {"package_dir /d\n", {1, "package_dir: it follows no package entry"}},
        {"package_feature f\n", {1, "package_feature: it follows no package entry"}},
        {"crate_types lib\n", {1, "crate_types: it follows no package entry"}},
        {"link_arg -x\n", {1, "link_arg: it follows no link_target entry"}},
        {"link_kind lib\n", {1, "link_kind: it follows no link_target entry"}},
        {"link_target t\nlink_kind dylib\n", {2, "link_kind: its value must be lib or bin"}},
        {"file f\n", {1, "file: it follows no artifact entry"}},
        {"kind static\n", {1, "kind: it follows no artifact entry"}},
        {"artifact a\nkind rlib\n", {2, "kind: its value must be static, shared or executable"}},
        {"makefile yes\n", {1, "makefile: its value must be 1"}},
    };
    for (const auto& row : rows) {
        Plan plan;
        auto result = read_plan(row.text, plan);
        ASSERT_FALSE(result) << row.text;
        // PlanError compares its members, so the line number and the full message must both match.
        EXPECT_EQ(result.error(), row.error) << row.text;
    }
}

}  // namespace
}  // namespace vandrel::step
