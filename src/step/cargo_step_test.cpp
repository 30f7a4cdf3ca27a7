/*
 * Tests two helpers of the cargo step: one works on text alone, the other reads real files, so its
 * test makes a folder under the system's temporary folder and removes it at the end.
 */
#include "step/cargo_step.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "step/placing.h"

namespace vandrel::step {
namespace {

TEST(TargetDirInConfig, ReadsTheModulesSettingOrTakesCargosDefault) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"[build]\ntarget-dir = \"/s/target\"\n", "/s/target"},
        {"# x\n[build]\ntarget-dir = \"/a \\\"q\\\" \\\\b/t\"\nbuild-dir = \"/x\"\n",
         "/a \"q\" \\b/t"},
        {"[build]\n# target-dir = \"/no\"\n", "/r/target"},
        {"", "/r/target"},
    };
    for (const auto& [config, folder] : rows)
        EXPECT_EQ(target_dir_in_config(config, "/r"), folder) << config;
}

TEST(LinkDigest, ChangesWithTheContentOfTheFilesThatExist) {
    const auto folder = std::filesystem::temp_directory_path() / "vandrel-link-digest-test";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "libx.a").string();
    const std::string missing = (folder / "missing.a").string();
    ASSERT_TRUE(write_text(file, "one"));
    const std::string first = link_digest({file, missing});
    EXPECT_EQ(first.size(), 16u);
    // The missing file added nothing to `first`, not even its name.
    EXPECT_EQ(link_digest({file}), first);
    ASSERT_TRUE(write_text(file, "two"));
    EXPECT_NE(link_digest({file}), first);
    EXPECT_NE(link_digest({}), link_digest({file}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vandrel::step
