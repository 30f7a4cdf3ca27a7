/*
 * Tests the merging of environments and the lookup by name on made-up lists, without touching the
 * real environment.
 */
#include "step/environment.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

struct EnvironmentRow {
    std::vector<std::string> base;
    std::vector<std::string> entries;
    std::vector<std::string> expected;
};

TEST(ChildEnvironment, DropsTheTargetFolderAndAddsThePlansEntries) {
    // The last row keeps CARGO_TARGET_DIR_X, which merely begins like the variable that is
    // dropped.
    const EnvironmentRow rows[] = {
        {{"PATH=/bin", "CARGO_TARGET_DIR=/elsewhere", "HOME=/h"}, {}, {"PATH=/bin", "HOME=/h"}},
        {{"PATH=/bin", "RUSTC=/a"}, {"RUSTC=/b", "X=a=b;c"}, {"PATH=/bin", "RUSTC=/b", "X=a=b;c"}},
        {{}, {"EMPTY="}, {"EMPTY="}},
        {{"CARGO_TARGET_DIR_X=1"}, {}, {"CARGO_TARGET_DIR_X=1"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(child_environment(row.base, row.entries), row.expected);
}

TEST(EnvironmentValue, FindsAVariableByItsWholeName) {
    // NO_COLORS stands first to catch a match by prefix. An empty value gives an empty string, not
    // null, and A=b=c splits at its first equals sign.
    const std::vector<std::string> environment = {"NO_COLORS=1", "NO_COLOR=", "A=b=c"};
    EXPECT_STREQ(environment_value(environment, "NO_COLOR"), "");
    EXPECT_STREQ(environment_value(environment, "A"), "b=c");
    EXPECT_EQ(environment_value(environment, "NO_COL"), nullptr);
}

}  // namespace
}  // namespace vandrel::step
