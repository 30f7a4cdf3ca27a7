/*
 * Checks how a Cargo target record becomes something that CMake can import, and which files its
 * build leaves behind. Classification turns the record's kinds into a library with its flavours,
 * an executable or nothing, first from the kinds alone and then with crate types asked for by the
 * caller. One helper judges both tables, so a row states just its input and outcome. The artifact
 * names then follow from the import kind and the platform, and are compared as ordered lists.
 */
#include "subcommands/gen_cmake/target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "subcommands/gen_cmake/target_test_support.h"

namespace vandrel {
namespace {

using namespace target_test;

// The outcome of a classification as one value, which expect_classified translates into the form
// and the two flavour flags. Nothing stands for an empty optional.
enum class Expected { Nothing, StaticOnly, SharedOnly, BothFlavours, Executable };

struct ClassifyCase {
    const char* what;
    std::vector<std::string_view> kinds;
    Expected expected;
};

// One record for all rows, because the helper compares pointers: the result must refer to this
// very package, and an equal copy would fail.
const auto classify_package =
    std::make_shared<const PackageRecord>(PackageRecord{"pkg", "id", manifest, {}});

// Checks that `result`, the classification of the target "t" of `classify_package`, is
// `expected`.
void expect_classified(const std::optional<ImportTarget>& result, Expected expected,
                       const char* what) {
    if (expected == Expected::Nothing) {
        EXPECT_FALSE(result) << what;
        return;
    }
    // Guards the dereferences below. ASSERT leaves only this helper, so the caller's loop goes on
    // with its next row.
    ASSERT_TRUE(result) << what;
    EXPECT_EQ(result->package, classify_package) << what;
    EXPECT_EQ(result->target.name, "t") << what;
    const ImportKind& kind = result->import_kind;
    bool is_executable = expected == Expected::Executable;
    EXPECT_EQ(kind.form == ImportKind::Form::Executable, is_executable) << what;
    if (is_executable)
        return;
    // Nothing and Executable have returned by now, so each comparison covers two outcomes:
    // StaticOnly and BothFlavours need has_staticlib, SharedOnly and BothFlavours need has_cdylib.
    EXPECT_EQ(kind.has_staticlib, expected != Expected::SharedOnly) << what;
    EXPECT_EQ(kind.has_cdylib, expected != Expected::StaticOnly) << what;
}

TEST(ClassifyTarget, ImportsLibraryFlavoursBeforeExecutablesAndNothingElse) {
    // When no crate types are asked for, only the exact kinds staticlib, cdylib and bin count;
    // another letter case or an added blank prevents the match. The library kinds win wherever
    // they stand in the list, so {"bin", "staticlib"} is a static library, and a "lib" beside them
    // changes nothing.
    const ClassifyCase cases[] = {
        {"both flavours", {"staticlib", "cdylib"}, Expected::BothFlavours},
        {"cdylib with a Rust library", {"cdylib", "lib"}, Expected::SharedOnly},
        {"staticlib after a Rust library", {"lib", "staticlib"}, Expected::StaticOnly},
        {"library wins over bin", {"bin", "staticlib"}, Expected::StaticOnly},
        {"binary", {"bin"}, Expected::Executable},
        {"empty list", {}, Expected::Nothing},
        {"Rust library only", {"rlib"}, Expected::Nothing},
        {"plain lib", {"lib"}, Expected::Nothing},
        {"Rust dynamic library", {"dylib"}, Expected::Nothing},
        {"other letter case", {"Staticlib", "CDYLIB", "Bin"}, Expected::Nothing},
        {"blank-padded", {"staticlib ", " bin"}, Expected::Nothing},
        {"procedural macro", {"proc-macro"}, Expected::Nothing},
        {"example", {"example"}, Expected::Nothing},
        {"build script", {"custom-build"}, Expected::Nothing},
    };
    for (const ClassifyCase& test : cases) {
        expect_classified(classify_target(classify_package, TargetRecord{"t", test.kinds}),
                          test.expected, test.what);
    }
}

struct CrateTypesCase {
    const char* what;
    std::vector<std::string_view> kinds;
    LibraryTypes types;
    Expected expected;
};

TEST(ClassifyTarget, GivesEveryLibraryButAProceduralMacroTheCrateTypesAsked) {
    // The first flag asks for the static flavour, the second for the shared one.
    const LibraryTypes static_only{true, false};
    const LibraryTypes shared_only{false, true};
    const LibraryTypes both{true, true};
    // The types asked for replace the declared ones and are not added to them: "staticlib" with
    // shared_only ends as SharedOnly, and a library of both flavours loses its cdylib with
    // static_only. They make no library of anything else: an example, a test, a build script or an
    // empty list stays out, and a binary stays an executable.
    const CrateTypesCase cases[] = {
        {"plain lib as static", {"lib"}, static_only, Expected::StaticOnly},
        {"Rust library as both", {"rlib"}, both, Expected::BothFlavours},
        {"Rust dynamic library as shared", {"dylib"}, shared_only, Expected::SharedOnly},
        {"staticlib as shared only", {"staticlib"}, shared_only, Expected::SharedOnly},
        {"both flavours as static only",
         {"staticlib", "cdylib"},
         static_only,
         Expected::StaticOnly},
        {"cdylib and Rust library as both", {"cdylib", "rlib"}, both, Expected::BothFlavours},
        {"procedural macro stays out", {"proc-macro"}, both, Expected::Nothing},
        {"binary stays an executable", {"bin"}, static_only, Expected::Executable},
        {"example stays out", {"example"}, both, Expected::Nothing},
        {"test stays out", {"test"}, both, Expected::Nothing},
        {"build script stays out", {"custom-build"}, both, Expected::Nothing},
        {"empty list", {}, both, Expected::Nothing},
        {"other letter case", {"Lib", "RLIB"}, both, Expected::Nothing},
    };
    for (const CrateTypesCase& test : cases) {
        expect_classified(
            classify_target(classify_package, TargetRecord{"t", test.kinds}, test.types),
            test.expected, test.what);
    }
}

TEST(LibraryTarget, IsTheTargetOfALibraryCrateType) {
    const std::pair<std::vector<std::string_view>, bool> cases[] = {
        {{"lib"}, true},
        {{"rlib"}, true},
        {{"dylib"}, true},
        {{"cdylib"}, true},
        {{"staticlib"}, true},
        {{"staticlib", "rlib"}, true},
        {{"proc-macro"}, true},
        {{"bin"}, false},
        {{"example"}, false},
        {{"test"}, false},
        {{"bench"}, false},
        {{"custom-build"}, false},
        {{}, false},
    };
    for (const auto& [kinds, expected] : cases) {
        TargetRecord target{"t", kinds};
        // The rows have no label; a failure prints just the number of kinds.
        EXPECT_EQ(is_library_target(target), expected) << kinds.size();
        // A procedural macro is a library target that cannot take another crate type, the one row
        // where the two answers differ. The check for an empty list must come first, since front()
        // needs an element.
        const bool procedural_macro = !kinds.empty() && kinds.front() == "proc-macro";
        EXPECT_EQ(takes_other_crate_types(target), expected && !procedural_macro) << kinds.size();
    }
}

// ---------------------------------------------------------------------------------------------
// Artifact names

struct ByproductCase {
    const char* what;
    const TargetPlatform* platform;
    ImportTarget target;
    std::vector<std::string> expected;
};

TEST(BuildByproducts, NamesTheArtifactsOfEachPlatformClassInOrder) {
    const ImportTarget both = library("my-crate", Flavours::Both);
    const ImportTarget tool = executable("my-tool");
    // Library files and the .pdb use a stem with underscores for hyphens, while an executable
    // keeps its name, so MSVC lists my-tool.exe beside my_tool.pdb. The order is static library,
    // shared library, import library, .pdb. The import library comes only with a shared flavour on
    // MSVC and GNU, and a static library alone has no .pdb either. Other characters stay as they
    // are: a.b-c--d gives liba.b_c__d.a.
    const ByproductCase cases[] = {
        {"other, both", &linux_platform, both, {"libmy_crate.a", "libmy_crate.so"}},
        {"other, executable", &linux_platform, tool, {"my-tool"}},
        {"iOS is other", &ios_platform, both, {"libmy_crate.a", "libmy_crate.so"}},
        {"unknown Windows triple is other",
         &unknown_windows_platform,
         both,
         {"libmy_crate.a", "libmy_crate.so"}},
        {"unknown Windows triple, executable", &unknown_windows_platform, tool, {"my-tool"}},
        {"MSVC, both",
         &windows_msvc_platform,
         both,
         {"my_crate.lib", "my_crate.dll", "my_crate.dll.lib", "my_crate.pdb"}},
        {"MSVC, static only",
         &windows_msvc_platform,
         library("my-crate", Flavours::Static),
         {"my_crate.lib"}},
        {"MSVC, executable", &windows_msvc_platform, tool, {"my-tool.exe", "my_tool.pdb"}},
        {"GNU, both",
         &windows_gnu_platform,
         both,
         {"libmy_crate.a", "my_crate.dll", "libmy_crate.dll.a"}},
        {"GNU, shared only",
         &windows_gnu_platform,
         library("my-crate", Flavours::Shared),
         {"my_crate.dll", "libmy_crate.dll.a"}},
        {"GNU, executable", &windows_gnu_platform, tool, {"my-tool.exe"}},
        {"macOS, both", &macos_platform, both, {"libmy_crate.a", "libmy_crate.dylib"}},
        {"macOS, executable", &macos_platform, tool, {"my-tool"}},
        {"only hyphens change in the stem",
         &linux_platform,
         library("a.b-c--d", Flavours::Static),
         {"liba.b_c__d.a"}},
    };
    for (const ByproductCase& test : cases)
        EXPECT_EQ(build_byproducts(test.target, *test.platform), test.expected) << test.what;
}

}  // namespace
}  // namespace vandrel
