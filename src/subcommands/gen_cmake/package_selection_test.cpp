/*
 * Checks which packages and targets are selected from a small fixed workspace, and in what order.
 * `workspace` keeps the package list the same and varies just the member ids, so each case shows
 * the effect of membership and of the crate filter. The later tests cover the library types asked
 * for, the packages themselves, and the ownership of the package copy that import targets share.
 */
#include "subcommands/gen_cmake/package_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vandrel {
namespace {

constexpr std::array<std::string_view, 1> staticlib = {"staticlib"};
// The kind is `lib`, which is not importable unless library types are asked for, so `plain` is the
// package that adds no target by default.
constexpr std::array<std::string_view, 1> rlib = {"lib"};
constexpr std::array<std::string_view, 1> bin = {"bin"};

const std::array<TargetRecord, 2> core_targets = {TargetRecord{"core", staticlib},
                                                  TargetRecord{"core-cli", bin}};
const std::array<TargetRecord, 1> plain_targets = {TargetRecord{"plain", rlib}};
// The target name differs from its package name `my-util`, which shows that the filter looks at
// package names and the result lists target names.
const std::array<TargetRecord, 1> util_targets = {TargetRecord{"util-c", staticlib}};
const std::array<TargetRecord, 1> dependency_targets = {TargetRecord{"dep", staticlib}};

// Packages in metadata order: core, plain, my-util, a non-member dependency.
WorkspaceMetadata workspace(std::vector<std::string_view> members) {
    WorkspaceMetadata metadata;
    metadata.packages = {
        {"core", "core-id", "/w/core/Cargo.toml", core_targets},
        {"plain", "plain-id", "/w/plain/Cargo.toml", plain_targets},
        {"my-util", "util-id", "/w/util/Cargo.toml", util_targets},
        {"dep", "dep-id", "/registry/dep/Cargo.toml", dependency_targets},
    };
    // Members are package ids, not names, and their order is kept apart from that of the packages.
    metadata.workspace_members = std::move(members);
    return metadata;
}

std::vector<std::string> selected_names(const WorkspaceMetadata& metadata,
                                        const std::vector<std::string_view>& crates) {
    std::vector<std::string> names;
    // No library types are passed, so each library keeps the types it declares.
    for (const ImportTarget& target : select_import_targets(metadata, crates)) {
        names.emplace_back(target.target.name);
    }
    return names;
}

// `members` holds package ids, `crates` holds package names, and `expected` holds target names.
struct SelectionCase {
    const char* description;
    std::vector<std::string_view> members;
    std::vector<std::string_view> crates;
    std::vector<std::string> expected;
};

TEST(SelectImportTargets, FollowsMembershipFilterAndMetadataOrder) {
    const std::vector<std::string_view> all = {"core-id", "plain-id", "util-id"};
    // An empty filter selects every member, while a filter holding one empty name selects none:
    // the test is whether the list is empty, not whether its names are. The case with `dep` names
    // a real package, which still fails the membership check.
    const std::vector<SelectionCase> cases = {
        {"every member, every importable target", all, {}, {"core", "core-cli", "util-c"}},
        {"no members", {}, {}, {}},
        {"members listed in reverse order",
         {"util-id", "core-id"},
         {},
         {"core", "core-cli", "util-c"}},
        {"filter keeps one member", all, {"my-util"}, {"util-c"}},
        {"filter order does not matter", all, {"my-util", "core"}, {"core", "core-cli", "util-c"}},
        {"a name given twice selects once", all, {"core", "core"}, {"core", "core-cli"}},
        {"a non-member dependency is never selected", all, {"dep"}, {}},
        {"a name matching nothing", all, {"missing"}, {}},
        {"underscores do not match dashes", all, {"my_util"}, {}},
        {"letter case matters", all, {"Core"}, {}},
        {"a member without importable targets adds nothing", all, {"plain"}, {}},
        {"an empty name matches nothing", all, {""}, {}},
    };
    for (const SelectionCase& test : cases) {
        EXPECT_EQ(selected_names(workspace(test.members), test.crates), test.expected)
            << test.description;
    }
}

// With crate types for the libraries, the Rust-only library of plain is imported too, and every
// library takes exactly those types.
TEST(SelectImportTargets, GivesEveryLibraryTheCrateTypesAsked) {
    WorkspaceMetadata metadata = workspace({"core-id", "plain-id", "util-id"});
    // The filter names `plain` before `core`, but the result follows the metadata. The types
    // passed leave out the static library, so `core`, declared as `staticlib`, must come out
    // shared.
    std::vector<ImportTarget> targets =
        select_import_targets(metadata, {"plain", "core"}, LibraryTypes{false, true});
    std::vector<std::string> described;
    for (const ImportTarget& target : targets) {
        const ImportKind& kind = target.import_kind;
        // The form is looked at first because the library types say nothing about an executable:
        // `core-cli` stays one whatever types are asked for.
        described.push_back(std::string(target.target.name) +
                            (kind.form == ImportKind::Form::Executable ? " executable"
                             : kind.has_staticlib                      ? " static"
                                                                       : " shared"));
    }
    EXPECT_EQ(described,
              (std::vector<std::string>{"core shared", "core-cli executable", "plain shared"}));
}

TEST(SelectPackages, TakesTheMembersThatTheFilterNamesWithOrWithoutTargets) {
    // The members are listed in reverse, so the expected names also prove that metadata order
    // wins.
    WorkspaceMetadata metadata = workspace({"util-id", "plain-id", "core-id"});
    // `plain` is selected here although it has no importable target by default: packages are
    // chosen before targets are looked at.
    const std::pair<std::vector<std::string_view>, std::vector<std::string_view>> cases[] = {
        {{}, {"core", "plain", "my-util"}},
        {{"plain", "plain"}, {"plain"}},
        {{"dep", "my-util"}, {"my-util"}},
        {{"missing"}, {}},
    };
    for (const auto& [crates, expected] : cases) {
        std::vector<std::string_view> names;
        for (const PackageRecord* package : select_packages(metadata, crates))
            names.push_back(package->name);
        EXPECT_EQ(names, expected) << crates.size();
    }
}

TEST(SelectImportTargets, TargetsOfOnePackageShareOneCopy) {
    WorkspaceMetadata metadata = workspace({"core-id"});
    std::vector<ImportTarget> targets = select_import_targets(metadata, {});
    // Stops the test before the indexing below if a target is missing.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].package, targets[1].package);
    // Exactly two owners remain, one per target: the pointer local to the selection loop is gone
    // once the function returns.
    EXPECT_EQ(targets[0].package.use_count(), 2);
    // The address must differ from the record in the metadata, since the targets own a copy and
    // not a pointer into `metadata.packages`.
    EXPECT_NE(targets[0].package.get(), &metadata.packages[0]);
    EXPECT_EQ(targets[0].package->manifest_path, "/w/core/Cargo.toml");
}

}  // namespace
}  // namespace vandrel
