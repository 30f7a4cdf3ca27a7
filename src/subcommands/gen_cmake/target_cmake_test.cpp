/*
 * Compares generated CMake text with the exact lines expected. The writers run against a
 * ScriptOutput that fills a string, and the string is cut into lines, so that a missing, extra or
 * misplaced line is noticed. One import block is checked as a whole; after that the declarations,
 * the build call and the artifact locations have tables of their own, whose rows vary the
 * platform, flavour, path or configuration. The blocks nest: a build call alone is eight lines,
 * and the import block adds one more empty line behind it, hence the counts 8 and 9 in the checks.
 */
#include "subcommands/gen_cmake/target_cmake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "subcommands/gen_cmake/target_test_support.h"

namespace vandrel {
namespace {

using namespace target_test;

// The text cut into lines; every line of generated text ends with "\n".
std::vector<std::string> lines_of(const std::string& text) {
    // EXPECT and not ASSERT, because an ASSERT macro cannot be used in a function that returns a
    // value. The loop below therefore still has to cope with text that lacks its last newline.
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
    std::vector<std::string> lines;
    // A closing newline adds no element of its own: "a\n\n" gives "a" and "", and an empty text
    // gives no lines at all.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // Only reached when the last newline is missing. `end` then becomes the text's size, so
        // `start` moves past it and the loop ends after this piece.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs the import writer into memory and returns the text. When `profile` is left out, the build
// call still has a line in its place, made of four blanks.
std::string import_block(const ImportTarget& target, const TargetPlatform& platform,
                         DefaultLibraries default_libraries,
                         std::optional<std::string_view> profile = std::nullopt) {
    // Declared before `out`, which writes into it, so that the string outlives the output.
    std::string text;
    ScriptOutput out = ScriptOutput::to_memory(text);
    EXPECT_TRUE(write_import_target(target, out, platform, profile, default_libraries).ok());
    return text;
}

TEST(WriteImportTarget, WritesALibraryOfBothFlavoursLineByLine) {
    // CMake target names keep the hyphen of my-lib, while the file names after BYPRODUCTS turn it
    // into an underscore. With both flavours the interface target chooses through
    // BUILD_SHARED_LIBS when CMake runs; with a single flavour there is no such switch. Of the two
    // empty lines at the end, the first belongs to the build call and the second closes the block.
    const std::vector<std::string> expected = {
        "add_library(my-lib-static STATIC IMPORTED GLOBAL)",
        "add_dependencies(my-lib-static cargo-build_my-lib)",
        "add_library(my-lib-shared SHARED IMPORTED GLOBAL)",
        "add_dependencies(my-lib-shared cargo-build_my-lib)",
        "add_library(my-lib INTERFACE)",
        "if (BUILD_SHARED_LIBS)",
        "    target_link_libraries(my-lib INTERFACE my-lib-shared)",
        "else()",
        "    target_link_libraries(my-lib INTERFACE my-lib-static)",
        "endif()",
        "_add_cargo_build(",
        "    PACKAGE my-lib",
        "    TARGET my-lib",
        "    MANIFEST_PATH \"/w/my-lib/Cargo.toml\"",
        "    BYPRODUCTS libmy_lib.a libmy_lib.so",
        "    ",
        ")",
        "",
        "",
    };
    EXPECT_EQ(lines_of(import_block(library("my-lib", Flavours::Both), unknown_windows_platform,
                                    DefaultLibraries::Omit)),
              expected);
}

struct DeclarationCase {
    const char* what;
    ImportTarget target;
    const TargetPlatform* platform;
    DefaultLibraries default_libraries;
    // Only the lines ahead of the build call; the test cuts off the rest and merely counts it.
    std::vector<std::string> expected;
};

TEST(WriteImportTarget, DeclaresTheFlavoursWithTheirDefaultLibraries) {
    const ImportTarget static_only = library("my-lib", Flavours::Static);
    // The block of a static library without default libraries. The Linux and MSVC variants are
    // made from it by insertion, so a change here reaches them too.
    const std::vector<std::string> plain_static = {
        "add_library(my-lib-static STATIC IMPORTED GLOBAL)",
        "add_dependencies(my-lib-static cargo-build_my-lib)",
        "add_library(my-lib INTERFACE)",
        "target_link_libraries(my-lib INTERFACE my-lib-static)",
    };
    std::vector<std::string> linux_static = plain_static;
    // Position 2 lies behind the line that creates my-lib-static, since CMake can set a property
    // only on a target that already exists, and ahead of the interface target.
    linux_static.insert(linux_static.begin() + 2,
                        "set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt "
                        "pthread gcc_s c m util)");
    std::vector<std::string> msvc_static = plain_static;
    // Five lines where Linux has one: the libraries common to all configurations, then the C
    // runtime for each configuration, msvcrtd for Debug and msvcrt for the other three.
    msvc_static.insert(
        msvc_static.begin() + 2,
        {"set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv "
         "ws2_32 bcrypt)",
         "set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG msvcrtd)",
         "set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELEASE msvcrt)",
         "set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_MINSIZEREL msvcrt)",
         "set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELWITHDEBINFO "
         "msvcrt)"});
    // A static library goes without default libraries in three cases: the caller omits them, the
    // platform is unknown, or its operating system has none listed. A shared library and an
    // executable get none even with Include, so their rows use it on purpose.
    const DeclarationCase cases[] = {
        {"static, defaults omitted", static_only, &linux_platform, DefaultLibraries::Omit,
         plain_static},
        {"static, unknown platform", static_only, &unknown_windows_platform,
         DefaultLibraries::Include, plain_static},
        {"static, os without libraries", static_only, &ios_platform, DefaultLibraries::Include,
         plain_static},
        {"static, Linux", static_only, &linux_platform, DefaultLibraries::Include, linux_static},
        {"static, Windows MSVC 1.60.0", static_only, &windows_msvc_platform,
         DefaultLibraries::Include, msvc_static},
        {"shared only never gets libraries",
         library("my-lib", Flavours::Shared),
         &windows_msvc_platform,
         DefaultLibraries::Include,
         {"add_library(my-lib-shared SHARED IMPORTED GLOBAL)",
          "add_dependencies(my-lib-shared cargo-build_my-lib)", "add_library(my-lib INTERFACE)",
          "target_link_libraries(my-lib INTERFACE my-lib-shared)"}},
        {"executable keeps its hyphens",
         executable("my-tool"),
         &linux_platform,
         DefaultLibraries::Include,
         {"add_executable(my-tool IMPORTED GLOBAL)",
          "add_dependencies(my-tool cargo-build_my-tool)"}},
    };
    for (const DeclarationCase& test : cases) {
        std::vector<std::string> lines =
            lines_of(import_block(test.target, *test.platform, test.default_libraries));
        auto call = std::find(lines.begin(), lines.end(), "_add_cargo_build(");
        // Without a match `call` would be the end, and the checks below would take all lines for
        // declarations. ASSERT ends the test before that.
        ASSERT_NE(call, lines.end()) << test.what;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), call), test.expected) << test.what;
        EXPECT_EQ(lines.end() - call, 9) << test.what << ": the build call and an empty line";
    }
}

// ---------------------------------------------------------------------------------------------
// Build call

struct BuildCallCase {
    const char* what;
    std::string_view manifest_path;
    std::optional<std::string_view> profile;
    std::string manifest_line;
    std::string profile_line;
};

TEST(WriteBuildCall, WritesTheManifestPathQuotedAndTheProfileLine) {
    // Backslashes become slashes first, and quotes and dollars are escaped afterwards. The last
    // row depends on that order: C:\w\"q turns into C:/w/"q and then into C:/w/\"q, whereas
    // escaping first would have the new backslash turned into a slash as well. An unescaped
    // ${HOME} would be expanded by CMake when it reads the script.
    const BuildCallCase cases[] = {
        {"plain path, no profile", "/w/my-lib/Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"/w/my-lib/Cargo.toml\"", "    "},
        {"with a profile", "/w/my-lib/Cargo.toml", "release-lto",
         "    MANIFEST_PATH \"/w/my-lib/Cargo.toml\"", "    PROFILE release-lto"},
        {"backslashes become slashes", "C:\\w\\my-lib\\Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"C:/w/my-lib/Cargo.toml\"", "    "},
        {"blanks stay", "/w/my lib/Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"/w/my lib/Cargo.toml\"", "    "},
        {"double quote escaped", "/w/a\"b/Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"/w/a\\\"b/Cargo.toml\"", "    "},
        {"dollar escaped", "/w/$x/Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"/w/\\$x/Cargo.toml\"", "    "},
        {"variable reference escaped", "/w/${HOME}/$ENV{PATH}/Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"/w/\\${HOME}/\\$ENV{PATH}/Cargo.toml\"", "    "},
        {"backslash before a quote", "C:\\w\\\"q\\Cargo.toml", std::nullopt,
         "    MANIFEST_PATH \"C:/w/\\\"q/Cargo.toml\"", "    "},
    };
    for (const BuildCallCase& test : cases) {
        std::string text;
        ScriptOutput out = ScriptOutput::to_memory(text);
        ImportTarget target = library("my-lib", Flavours::Static, test.manifest_path);
        ASSERT_TRUE(write_build_call(target, out, linux_platform, test.profile).ok());
        std::vector<std::string> lines = lines_of(text);
        // Opening line, PACKAGE, TARGET, MANIFEST_PATH, BYPRODUCTS, profile, closing parenthesis
        // and empty line. The fixed indexes below rely on this count, hence the ASSERT.
        ASSERT_EQ(lines.size(), 8u) << test.what;
        EXPECT_EQ(lines[3], test.manifest_line) << test.what;
        EXPECT_EQ(lines[5], test.profile_line) << test.what;
        EXPECT_EQ(lines[6], ")") << test.what;
        EXPECT_EQ(lines[7], "") << test.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Locations

struct LocationCase {
    const char* what;
    ImportTarget target;
    const TargetPlatform* platform;
    ConfigurationMode mode;
    // Absent only in rows with Single; together with Multi the writer would stop the whole test
    // process.
    std::optional<std::string_view> config_type;
    std::vector<std::string> expected;
};

TEST(WriteConfigLocations, PointsEachArtifactIntoTheConfigurationDirectory) {
    const ImportTarget both = library("my-lib", Flavours::Both);
    const auto multi = ConfigurationMode::Multi;
    const auto single = ConfigurationMode::Single;
    // The configuration type is used twice. As a property suffix it is upper-cased, and as a
    // folder it keeps its spelling but appears only with Multi. So Multi with "Debug" gives
    // IMPORTED_LOCATION_DEBUG and Debug/, Single with "Release" gives the suffix alone, and Single
    // without a type gives neither. "Maß" becomes MASS, so the upper-case text can have more
    // letters than the type. In the last row escaping applies inside the quotes only: the target
    // is my$tool when bare and my\$tool in the path. The backslash of the type is doubled there,
    // not changed to a slash as in a manifest path.
    const LocationCase cases[] = {
        {"MSVC, Debug",
         both,
         &windows_msvc_platform,
         multi,
         "Debug",
         {"set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION_DEBUG "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.lib\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION_DEBUG "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_IMPLIB_DEBUG "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll.lib\")"}},
        {"MSVC, Release",
         both,
         &windows_msvc_platform,
         multi,
         "Release",
         {"set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION_RELEASE "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Release/my_lib.lib\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION_RELEASE "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Release/my_lib.dll\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_IMPLIB_RELEASE "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Release/my_lib.dll.lib\")"}},
        {"GNU shared, one type without folder",
         library("my-lib", Flavours::Shared),
         &windows_gnu_platform,
         single,
         "Release",
         {"set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION_RELEASE "
          "\"${CMAKE_CURRENT_BINARY_DIR}/my_lib.dll\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_IMPLIB_RELEASE "
          "\"${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.dll.a\")"}},
        {"macOS, no import library",
         both,
         &macos_platform,
         single,
         std::nullopt,
         {"set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION "
          "\"${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.a\")",
          "set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION "
          "\"${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.dylib\")"}},
        {"other, shared only",
         library("my-lib", Flavours::Shared),
         &unknown_windows_platform,
         single,
         std::nullopt,
         {"set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION "
          "\"${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.so\")"}},
        {"executable without configuration",
         executable("my-tool"),
         &linux_platform,
         single,
         std::nullopt,
         {"set_property(TARGET my-tool PROPERTY IMPORTED_LOCATION "
          "\"${CMAKE_CURRENT_BINARY_DIR}/my-tool\")"}},
        {"lower-case type keeps its folder",
         executable("my-tool"),
         &linux_platform,
         multi,
         "debug",
         {"set_property(TARGET my-tool PROPERTY IMPORTED_LOCATION_DEBUG "
          "\"${CMAKE_CURRENT_BINARY_DIR}/debug/my-tool\")"}},
        {"full upper-case mapping",
         executable("my-tool"),
         &linux_platform,
         multi,
         "Maß",
         {"set_property(TARGET my-tool PROPERTY IMPORTED_LOCATION_MASS "
          "\"${CMAKE_CURRENT_BINARY_DIR}/Maß/my-tool\")"}},
        {"quoted values escaped, property name bare",
         executable("my$tool"),
         &linux_platform,
         multi,
         "a\"b${c}\\d",
         {"set_property(TARGET my$tool PROPERTY IMPORTED_LOCATION_A\"B${C}\\D "
          "\"${CMAKE_CURRENT_BINARY_DIR}/a\\\"b\\${c}\\\\d/my\\$tool\")"}},
    };
    for (const LocationCase& test : cases) {
        std::string text;
        ScriptOutput out = ScriptOutput::to_memory(text);
        ASSERT_TRUE(
            write_config_locations(test.target, out, *test.platform, test.mode, test.config_type)
                .ok());
        // The whole list is compared, so the rows without an import library also prove that no
        // IMPORTED_IMPLIB line is written, and the order static, shared, import library is fixed.
        EXPECT_EQ(lines_of(text), test.expected) << test.what;
    }
}

}  // namespace
}  // namespace vandrel
