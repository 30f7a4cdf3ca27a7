/*
 * Checks the text of `package_facts_text` by comparing whole strings, so the order of the entries,
 * the separators and the final line breaks count as well as the values. Records built by hand
 * stand for cargo's metadata, and `facts_of` turns success or failure into one string that a table
 * of cases can hold. The tests cover the entries of selected packages, the values that stop the
 * run, and the manifest entries that come from the second argument.
 */
#include "subcommands/gen_cmake/package_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace vandrel {
namespace {

constexpr std::array<std::string_view, 1> lib = {"lib"};
constexpr std::array<std::string_view, 2> staticlib_rlib = {"staticlib", "rlib"};
constexpr std::array<std::string_view, 1> proc_macro = {"proc-macro"};
constexpr std::array<std::string_view, 1> bin = {"bin"};
constexpr std::array<std::string_view, 1> custom_build = {"custom-build"};
constexpr std::array<std::string_view, 2> core_features = {"default", "std"};

// The library stands last and is named `core_lib` while its package is `core`, so the facts must
// find it by its kinds and take the target's own name, not the first target or the package name.
const std::array<TargetRecord, 3> core_targets = {TargetRecord{"core-cli", bin},
                                                  TargetRecord{"build-script-build", custom_build},
                                                  TargetRecord{"core_lib", staticlib_rlib}};
const std::array<TargetRecord, 1> plain_targets = {TargetRecord{"plain", lib}};
const std::array<TargetRecord, 1> macro_targets = {TargetRecord{"derive", proc_macro}};
const std::array<TargetRecord, 1> tool_targets = {TargetRecord{"tool", bin}};

const PackageRecord core{"core", "core-id", "/w/core/Cargo.toml", core_targets, core_features};
// The space in the folder must come through unquoted, since a value runs to the end of its line.
const PackageRecord plain{"plain", "plain-id", "/w/a b/plain/Cargo.toml", plain_targets};
const PackageRecord derive{"derive", "derive-id", "/w/derive/Cargo.toml", macro_targets};
// A manifest path without a folder part gives `package_dir .`, and a package with only a binary
// gets no library entries.
const PackageRecord tool{"tool", "tool-id", "Cargo.toml", tool_targets};

std::string facts_of(const std::vector<const PackageRecord*>& packages,
                     std::span<const PackageRecord> metadata_packages = {}) {
    // The second argument defaults to an empty span, so tests of the selected packages see no
    // manifest entries.
    auto text = package_facts_text(packages, metadata_packages);
    return text ? text.value() : "failed: " + text.error();
}

TEST(PackageFacts, NamesEachPackagesFolderFeaturesAndLibrary) {
    const std::pair<std::vector<const PackageRecord*>, std::string> cases[] = {
        {{}, ""},
        {{&core},
         "package core\npackage_dir /w/core\npackage_feature default\npackage_feature std\n"
         "library core_lib\nlibrary_types staticlib,rlib\n"},
        {{&plain, &derive},
         "package plain\npackage_dir /w/a b/plain\nlibrary plain\nlibrary_types lib\n"
         "package derive\npackage_dir /w/derive\nlibrary derive\nlibrary_types proc-macro\n"},
        {{&tool}, "package tool\npackage_dir .\n"},
    };
    for (const auto& [packages, expected] : cases)
        EXPECT_EQ(facts_of(packages), expected) << expected;
}

TEST(PackageFacts, RefusesAValueThatALineCannotHold) {
    constexpr std::array<std::string_view, 1> odd_features = {"a\rb"};
    // A line feed here, a carriage return in the feature and a NUL in the library name reach the
    // check through three different entries.
    const PackageRecord odd_folder{"odd", "odd-id", "/w/new\nline/Cargo.toml", plain_targets};
    const PackageRecord odd_feature{"odd", "odd-id", "/w/odd/Cargo.toml", plain_targets,
                                    odd_features};
    // The length 3 is needed: built from the bare literal, the view would end at the NUL and hold
    // just "a".
    const std::array<TargetRecord, 1> nul_targets = {
        TargetRecord{std::string_view("a\0b", 3), lib}};
    const PackageRecord odd_library{"odd", "odd-id", "/w/odd/Cargo.toml", nul_targets};
    const std::pair<const PackageRecord*, std::string> cases[] = {
        {&odd_folder, R"(package_dir "/w/new\nline")"},
        {&odd_feature, R"(package_feature "a\rb")"},
        {&odd_library, R"(library "a\0b")"},
    };
    for (const auto& [package, what] : cases) {
        // The valid `core` comes first, yet the result is the message alone: no partial text is
        // returned.
        EXPECT_EQ(facts_of({&core, package}),
                  "failed: Package \"odd\": its " + what +
                      " holds a line break or a NUL character, which the package facts cannot "
                      "hold. Leave that package out with CRATES.");
    }
}

TEST(PackageFacts, NamesTheManifestOfEveryPackageThatCargoReadsFromAFolder) {
    // The last field is false for a package that cargo does not read from a folder, and it alone
    // keeps `registry` out of the expected text.
    const PackageRecord registry{
        "dep", "dep-id", "/h/.cargo/registry/src/dep-1.0/Cargo.toml", plain_targets, {}, false};
    const PackageRecord odd_folder{"odd", "odd-id", "/w/new\nline/Cargo.toml", plain_targets};
    // The same line break that stops the run for a selected package is no failure here: the path
    // is written quoted, under another key.
    const std::pair<std::vector<PackageRecord>, std::string> cases[] = {
        {{}, ""},
        {{registry}, ""},
        {{core, registry, plain},
         "manifest /w/core/Cargo.toml\nmanifest /w/a b/plain/Cargo.toml\n"},
        {{tool}, "manifest Cargo.toml\n"},
        {{odd_folder, derive},
         "unlisted_manifest \"/w/new\\nline/Cargo.toml\"\nmanifest /w/derive/Cargo.toml\n"},
    };
    for (const auto& [metadata_packages, expected] : cases)
        EXPECT_EQ(facts_of({}, metadata_packages), expected) << expected;
    // After the entries of the selected packages.
    EXPECT_EQ(facts_of({&tool}, std::span(&derive, 1)),
              "package tool\npackage_dir .\nmanifest /w/derive/Cargo.toml\n");
}

}  // namespace
}  // namespace vandrel
