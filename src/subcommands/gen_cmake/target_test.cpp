#include "subcommands/gen_cmake/target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "subcommands/gen_cmake/target_test_support.h"

namespace vandrel {
namespace {

using namespace target_test;

enum class Expected { Nothing, StaticOnly, SharedOnly, BothFlavours, Executable };

struct ClassifyCase {
    const char* what;
    std::vector<std::string_view> kinds;
    Expected expected;
};

TEST(ClassifyTarget, ImportsLibraryFlavoursBeforeExecutablesAndNothingElse) {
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
    auto package = std::make_shared<const PackageRecord>(PackageRecord{"pkg", "id", manifest, {}});
    for (const ClassifyCase& test : cases) {
        std::optional<ImportTarget> result =
            classify_target(package, TargetRecord{"t", test.kinds});
        if (test.expected == Expected::Nothing) {
            EXPECT_FALSE(result) << test.what;
            continue;
        }
        ASSERT_TRUE(result) << test.what;
        EXPECT_EQ(result->package, package) << test.what;
        EXPECT_EQ(result->target.name, "t") << test.what;
        const ImportKind& kind = result->import_kind;
        bool is_executable = test.expected == Expected::Executable;
        EXPECT_EQ(kind.form == ImportKind::Form::Executable, is_executable) << test.what;
        if (is_executable)
            continue;
        EXPECT_EQ(kind.has_staticlib, test.expected != Expected::SharedOnly) << test.what;
        EXPECT_EQ(kind.has_cdylib, test.expected != Expected::StaticOnly) << test.what;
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
