/*
 * Runs assign_cmake_names over two tables of small target lists, one whose names end up distinct
 * and one whose names clash. Rows of plain text become ImportTarget values through target_of and
 * targets_of, and the function then renames them in place. An accepted row must give no message
 * and the listed names; a clashing row must give the exact message that duplicate builds.
 */
#include "subcommands/gen_cmake/cmake_target_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// A target of package `package`; the kind is "static", "shared", "both" or "bin".
struct TargetRow {
    // The tables fill these views from string literals, so they stay valid for as long as the
    // records made from them.
    std::string_view package;
    std::string_view name;
    std::string_view kind;
};

ImportTarget target_of(const TargetRow& row) {
    auto package =
        std::make_shared<PackageRecord>(PackageRecord{row.package, "id", "/w/Cargo.toml", {}});
    // The flags are set by exclusion: "static" gives true and false, "shared" false and true,
    // "both" true and true. "bin" passes both tests as well, so its kind must be replaced as a
    // whole below.
    ImportKind kind{ImportKind::Form::Library, row.kind != "shared", row.kind != "static"};
    if (row.kind == "bin")
        kind = ImportKind{ImportKind::Form::Executable};
    // The CMake name starts out equal to the Cargo name. Each row gets its own package record,
    // even when two rows name the same package.
    return ImportTarget{std::move(package), TargetRecord{row.name, {}}, kind,
                        std::string(row.name)};
}

std::vector<ImportTarget> targets_of(const std::vector<TargetRow>& rows) {
    std::vector<ImportTarget> targets;
    for (const TargetRow& row : rows)
        targets.push_back(target_of(row));
    return targets;
}

struct NamingCase {
    const char* what;
    std::vector<TargetRow> targets;
    // One name per target in input order, since renaming never reorders the list.
    std::vector<std::string> cmake_names;  // when the names are accepted
};

TEST(AssignCmakeNames, AnExecutableNamedLikeALibraryTakesTheSuffix) {
    // In the newer spelling row, my_tool has no dash to replace, so its dashed form my-tool is
    // compared with the package name; they match, and the executable my-tool becomes my-tool-bin.
    // With the package named other there is no match, and both names stay. x-shared also stays,
    // because a static-only x declares just x, x-static and cargo-build_x.
    const NamingCase cases[] = {
        {"distinct names", {{"a", "a", "both"}, {"a", "a-cli", "bin"}}, {"a", "a-cli"}},
        {"the default layout",
         {{"tool", "tool", "static"}, {"tool", "tool", "bin"}},
         {"tool", "tool-bin"}},
        {"the executable first",
         {{"tool", "tool", "bin"}, {"tool", "tool", "shared"}},
         {"tool-bin", "tool"}},
        {"the library in another package", {{"a", "x", "both"}, {"b", "x", "bin"}}, {"x", "x-bin"}},
        // Cargo 1.66 and later name the library my_tool, earlier ones my-tool; the module offers
        // it under both spellings.
        {"the library in the newer spelling",
         {{"my-tool", "my_tool", "static"}, {"my-tool", "my-tool", "bin"}},
         {"my_tool", "my-tool-bin"}},
        {"the library in the older spelling",
         {{"my-tool", "my-tool", "static"}, {"my-tool", "my_tool", "bin"}},
         {"my-tool", "my_tool-bin"}},
        {"an underscored library of a package with another name",
         {{"other", "my_tool", "static"}, {"other", "my-tool", "bin"}},
         {"my_tool", "my-tool"}},
        {"an executable named like a flavour is not renamed",
         {{"a", "x", "static"}, {"a", "x-shared", "bin"}},
         {"x", "x-shared"}},
        {"two executables", {{"a", "x", "bin"}, {"b", "y", "bin"}}, {"x", "y"}},
        {"nothing", {}, {}},
    };
    for (const NamingCase& row : cases) {
        std::vector<ImportTarget> targets = targets_of(row.targets);
        EXPECT_EQ(assign_cmake_names(targets), std::nullopt) << row.what;
        std::vector<std::string> names;
        for (const ImportTarget& target : targets)
            names.push_back(target.cmake_name);
        EXPECT_EQ(names, row.cmake_names) << row.what;
    }
}

struct DuplicateCase {
    const char* what;
    std::vector<TargetRow> targets;
    std::string message;
};

// Spells the message out separately from the code under test, so a change of wording there must be
// repeated here. The first target is the one that comes earlier in the list.
std::string duplicate(std::string_view name, std::string_view first_target,
                      std::string_view first_package, std::string_view second_target,
                      std::string_view second_package) {
    return "The CMake target \"" + std::string(name) +
           "\" would be declared twice: for the target \"" + std::string(first_target) +
           "\" of package \"" + std::string(first_package) + "\" and for the target \"" +
           std::string(second_target) + "\" of package \"" + std::string(second_package) +
           "\". Rename one of the two Cargo targets, or leave one of the packages out with CRATES.";
}

TEST(AssignCmakeNames, AnyOtherDuplicateNamesBothPackages) {
    // The message quotes the clashing CMake name but the Cargo names of the targets: two
    // executables x beside a library x both become x-bin, and the clash is on x-bin between x and
    // x. Only the first clash is told, so two libraries x report x and not cargo-build_x.
    const DuplicateCase cases[] = {
        {"two libraries",
         {{"a", "x", "static"}, {"b", "x", "shared"}},
         duplicate("x", "x", "a", "x", "b")},
        {"two executables",
         {{"a", "x", "bin"}, {"b", "x", "bin"}},
         duplicate("x", "x", "a", "x", "b")},
        {"two executables named like a library",
         {{"a", "x", "static"}, {"b", "x", "bin"}, {"c", "x", "bin"}},
         duplicate("x-bin", "x", "b", "x", "c")},
        {"a renamed executable and a library of that name",
         {{"a", "x", "static"}, {"a", "x", "bin"}, {"b", "x-bin", "shared"}},
         duplicate("x-bin", "x", "a", "x-bin", "b")},
        {"an executable and a static flavour",
         {{"a", "x", "both"}, {"b", "x-static", "bin"}},
         duplicate("x-static", "x", "a", "x-static", "b")},
        {"a library and a shared flavour",
         {{"a", "x-shared", "static"}, {"b", "x", "shared"}},
         duplicate("x-shared", "x-shared", "a", "x", "b")},
        {"an executable and a build step",
         {{"a", "x", "static"}, {"b", "cargo-build_x", "bin"}},
         duplicate("cargo-build_x", "x", "a", "cargo-build_x", "b")},
    };
    for (const DuplicateCase& row : cases) {
        std::vector<ImportTarget> targets = targets_of(row.targets);
        EXPECT_EQ(assign_cmake_names(targets), row.message) << row.what;
    }
}

}  // namespace
}  // namespace vandrel
