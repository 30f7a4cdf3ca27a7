#include "step/features.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

struct FeatureRow {
    std::vector<std::string> features;
    std::vector<std::string> selected;  // names of the imported packages below
    std::vector<std::string> expected;
};

TEST(FeaturesForCommand, KeepsWhatAppliesToTheSelectedPackages) {
    const std::vector<PackageRecord> imported = {
        {.name = "a", .declared_features = {"fa", "both"}},
        {.name = "b", .declared_features = {"fb", "both"}},
        {.name = "c"},
    };
    const FeatureRow rows[] = {
        // Plain features: dropped from a one-package command whose package lacks them.
        {{"fa", "fb", "both"}, {"a"}, {"fa", "both"}},
        {{"fa", "fb"}, {"b"}, {"fb"}},
        {{"anything"}, {"c"}, {"anything"}},
        {{"fa", "fb", "other"}, {"a", "b"}, {"fa", "fb", "other"}},
        // "p/f" of an imported package: dropped outside it, "f" in a one-package command.
        {{"a/fa", "b/fb"}, {"a"}, {"fa"}},
        {{"a/fa", "b/fb"}, {"b"}, {"fb"}},
        {{"a/fa", "b/fb", "c/x"}, {"a", "b"}, {"a/fa", "b/fb"}},
        {{"a?/fa"}, {"b"}, {}},
        // "dep/f" of a name that is no imported package is kept.
        {{"serde/std", "dep?/x"}, {"a"}, {"serde/std", "dep?/x"}},
        {{"serde/std"}, {"a", "b"}, {"serde/std"}},
        // Each once, in the given order.
        {{"both", "a/both", "both"}, {"a"}, {"both"}},
        {{}, {"a"}, {}},
    };
    for (const auto& row : rows) {
        std::vector<const PackageRecord*> selected;
        for (const auto& name : row.selected) {
            for (const auto& package : imported) {
                if (package.name == name)
                    selected.push_back(&package);
            }
        }
        EXPECT_EQ(features_for_command(row.features, selected, imported), row.expected)
            << ::testing::PrintToString(row.features) << " for "
            << ::testing::PrintToString(row.selected);
    }
}

}  // namespace
}  // namespace vandrel::step
