// Whole scripts written by `gen-cmake` for metadata fixtures, compared byte for byte with the
// expected scripts in tests/gen_cmake/golden. With VANDREL_UPDATE_GOLDEN=1 the tests rewrite the
// expected scripts instead; review every rewritten file by hand before committing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"

namespace vandrel::testing {
namespace {

constexpr const char* windows_msvc = "x86_64-pc-windows-msvc";
constexpr const char* windows_gnu = "x86_64-pc-windows-gnu";
constexpr const char* macos = "aarch64-apple-darwin";

// One run of the tool and the script it must write. Rows that name the same golden file state that
// their different arguments lead to the same script.
struct GoldenCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    const char* metadata;
    std::vector<std::string> arguments;
    const char* golden;
    // Set for a target that the tool warns about. The warning then stands before the script on
    // standard output and has to be taken off before comparing.
    bool unknown_target = false;
};

// Two suites below run over this table, once as it stands and once with package facts requested,
// so a new row adds two tests.
const GoldenCase golden_cases[] = {
    // Class other: the library with both flavours and no default libraries, no configuration.
    {"linux_no_default_libraries", "both_flavours",
     target_arguments(linux_gnu, "1.95.0", {"--no-default-libraries"}),
     "linux_no_default_libraries"},
    {"linux_release_profile", "both_flavours",
     target_arguments(linux_gnu, "1.95.0",
                      {"--configuration-type", "Release", "--profile", "release-lto"}),
     "linux_release_profile"},
    {"linux_three_types_dependency_left_out", "non_member_dependency",
     target_arguments(linux_gnu, "1.95.0", {"--configuration-types", "Debug,Release,MinSizeRel"}),
     "linux_three_types"},
    {"linux_two_packages", "two_packages", target_arguments(linux_gnu, "1.95.0"),
     "linux_two_packages"},
    {"crates_in_reverse_order", "two_packages",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "beta,alpha"}), "linux_two_packages"},
    {"crates_repeated", "two_packages",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "beta", "--crates", "alpha,alpha"}),
     "linux_two_packages"},
    {"crates_one_package", "two_packages",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "beta"}), "linux_beta_only"},
    {"empty_profile", "executable", target_arguments(linux_gnu, "1.57.0", {"--profile", ""}),
     "linux_empty_profile"},
    // Windows MSVC library with both flavours, Debug and Release, manifest with backslashes.
    {"msvc_debug_release", "windows_manifest_path",
     target_arguments(windows_msvc, "1.60.0", {"--configuration-types", "Debug,Release"}),
     "msvc_debug_release"},
    {"configuration_types_repeated", "windows_manifest_path",
     target_arguments(windows_msvc, "1.60.0",
                      {"--configuration-types", "Debug", "--configuration-types", "Release"}),
     "msvc_debug_release"},
    {"configuration_root", "windows_manifest_path",
     target_arguments(windows_msvc, "1.60.0",
                      {"--configuration-root", "build", "--configuration-types", "Debug,Release"}),
     "msvc_debug_release"},
    {"msvc_same_type_twice", "both_flavours",
     target_arguments(windows_msvc, "1.95.0", {"--configuration-types", "Debug,Debug"}),
     "msvc_debug_debug"},
    {"msvc_executable", "executable", target_arguments(windows_msvc, "1.56.1"), "msvc_executable"},
    {"msvc_static_prerelease_toolchain", "static_only",
     target_arguments(windows_msvc, "1.57.0-nightly", {"--configuration-type", "RelWithDebInfo"}),
     "msvc_static_nightly"},
    {"gnu_static_old_toolchain", "static_only", target_arguments(windows_gnu, "1.32.0"),
     "gnu_static_old_toolchain"},
    {"gnu_shared_profile_multi", "shared_only",
     target_arguments(windows_gnu, "1.95.0",
                      {"--configuration-types", "Debug,Release", "--profile", "dist"}),
     "gnu_shared_profile_multi"},
    {"gnu_two_packages_debug", "two_packages",
     target_arguments(windows_gnu, "1.95.0", {"--configuration-type", "Debug"}),
     "gnu_two_packages_debug"},
    {"macos_no_default_libraries", "both_flavours",
     target_arguments(macos, "1.95.0", {"--no-default-libraries"}), "macos_both_no_default"},
    {"macos_executable_release", "executable",
     target_arguments(macos, "1.80.0", {"--configuration-type", "Release", "--profile", "release"}),
     "macos_executable_release"},
    {"macos_two_packages_multi", "two_packages",
     target_arguments(macos, "1.95.0", {"--configuration-types", "Debug,Release"}),
     "macos_two_packages_multi"},
    {"unknown_static", "static_only", target_arguments("wasm64-unknown-unknown", "1.95.0"),
     "unknown_static", true},
    // A triple outside the table that names Windows still takes the generic names.
    {"unknown_windows_name_lower_case_type", "two_packages",
     target_arguments("aarch64-pc-windows-gnullvm", "1.95.0", {"--configuration-type", "debug"}),
     "unknown_windows_name_debug", true},
    {"unknown_unicode_types", "shared_only",
     target_arguments("x86_64-unknown-linux-gnux", "1.95.0",
                      {"--configuration-types", "debug,Straße"}),
     "unknown_unicode_types", true},
    // A library and an executable of one name, in either of cargo's spellings of the library:
    // the executable is imported as <name>-bin.
    {"linux_same_name", "same_name", target_arguments(linux_gnu, "1.95.0"), "linux_same_name"},
    {"no_importable_target", "skipped_only", target_arguments(linux_gnu, "1.95.0"), "empty"},
    {"no_importable_target_multi", "skipped_only",
     target_arguments(linux_gnu, "1.95.0", {"--configuration-types", "Debug,Release"}), "empty"},
    {"crates_names_dependency", "non_member_dependency",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "helper"}), "empty"},
    {"crates_matches_nothing", "two_packages",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "nothing"}), "empty"},
    // The one piece of an empty list is an empty name, which narrows to nothing.
    {"crates_empty_name", "two_packages", target_arguments(linux_gnu, "1.95.0", {"--crates="}),
     "empty"},
    {"crates_with_underscore", "both_flavours",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "my_lib"}), "empty"},
    {"crates_other_letter_case", "both_flavours",
     target_arguments(linux_gnu, "1.95.0", {"--crates", "My-Lib"}), "empty"},
    // Libraries of every crate type, without and with the crate types that the module can ask
    // for: every library but the procedural macro takes them, whatever its manifest says.
    {"library_kinds", "library_kinds", target_arguments(linux_gnu, "1.95.0"),
     "linux_library_kinds"},
    {"crate_types_static", "library_kinds",
     target_arguments(linux_gnu, "1.95.0", {"--crate-types", "staticlib"}),
     "linux_crate_types_static"},
    {"crate_types_both", "library_kinds",
     target_arguments(
         windows_msvc, "1.95.0",
         {"--crate-types", "cdylib,staticlib", "--configuration-types", "Debug,Release"}),
     "msvc_crate_types_both"},
    {"crate_types_repeated", "library_kinds",
     target_arguments(windows_msvc, "1.95.0",
                      {"--configuration-types", "Debug,Release", "--crate-types", "staticlib",
                       "--crate-types", "cdylib,cdylib"}),
     "msvc_crate_types_both"},
    {"crate_types_shared_one_package", "library_kinds",
     target_arguments(macos, "1.95.0", {"--crates", "plain-lib", "--crate-types", "cdylib"}),
     "macos_crate_types_shared_plain"},
    {"crate_types_replace_the_manifests", "two_packages",
     target_arguments(linux_gnu, "1.95.0", {"--crate-types", "cdylib"}),
     "linux_two_packages_shared"},
};

// The value of every occurrence of `option`, split at commas.
std::vector<std::string> option_values(const std::vector<std::string>& arguments,
                                       std::string_view option) {
    std::vector<std::string> values;
    // The bound i + 1 keeps the value lookup in range: an option that stands last, without a
    // value, is passed over, and an empty list ends the loop at once.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        // Only the form with the value as a separate argument matches. One written as "--crates="
        // in a single argument would not be found here.
        if (arguments[i] != option)
            continue;
        std::string_view rest = arguments[i + 1];
        // Each turn takes the text before the next comma. For "Debug,Release,MinSizeRel" the loop
        // adds Debug and Release, and MinSizeRel remains in rest.
        for (size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
            values.emplace_back(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
        // The remainder is added even when empty, so an empty value gives one empty name and "a,"
        // gives "a" and an empty name.
        values.emplace_back(rest);
    }
    return values;
}

// Gives each configuration folder that `arguments` names its `.cargo/config`.
void add_configuration_folders(const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments) {
    std::vector<std::string> roots = option_values(arguments, "--configuration-root");
    // Only the first root counts; with none given, the folders lie directly in the test's
    // directory.
    std::filesystem::path root = directory / (roots.empty() ? "." : roots.front());
    // The singular option, --configuration-type, is a different string and doesn't match. Rows
    // that use it therefore get their config in the root.
    std::vector<std::string> types = option_values(arguments, "--configuration-types");
    if (types.empty())
        add_cargo_config(root);
    // A row may name a type twice, as with "Debug,Debug", so add_cargo_config is called again for
    // a folder that already has its config.
    for (const std::string& type : types)
        add_cargo_config(root / type);
}

// Only the exact value "1" asks for a rewrite. Unset, empty or any other text means a plain
// comparison.
bool update_requested() {
    const char* update = std::getenv("VANDREL_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

// Compares `script` with the expected script `name`, or rewrites that file when asked to.
void expect_golden(const std::string& script, std::string_view name) {
    std::filesystem::path golden = source_file("golden/" + std::string(name) + ".cmake");
    // The rewrite goes before the comparison, which then reads the new file back. In update mode
    // the test thus checks only that the script was stored intact.
    if (update_requested())
        write_file(golden, script);
    EXPECT_EQ(script, read_file(golden));
}

bool cargo_on_path() {
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty text; the loop then finds no folder and the answer is false.
    std::istringstream directories(path == nullptr ? "" : path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty entry in PATH is skipped, since appending to it would look for "/cargo" in the
        // root of the file system.
        if (!directory.empty() && ::access((directory + "/cargo").c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. With "/w" replaced by "@WORKSPACE@" at position 0, it goes on at
    // position 11. The searched text must not be empty: it would match at every step and the loop
    // would not end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GoldenCase& row, std::ostream* out) {
    *out << row.name;
}

// GoogleTest makes one test of each row, so one differing script doesn't keep the others from
// being compared.
class GoldenScript : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScript, MatchesExpectedScript) {
    const GoldenCase& row = GetParam();
    ScratchDirectory scratch;
    // The tool stops when a configuration folder has no cargo config, so the folders must be there
    // before it starts.
    add_configuration_folders(scratch.path(), row.arguments);
    VandrelRun result = run_tool(gen_cmake_child(metadata_line_file(row.metadata, scratch.path()),
                                                 row.arguments, scratch.path()));
    // A failed run ends the test here with the tool's message, before a partial script could be
    // compared or, in update mode, stored as the expected one.
    ASSERT_EQ(result.status, success_status) << result.err;
    EXPECT_EQ(result.err, "");
    std::string script = result.out;
    if (row.unknown_target) {
        // The prefix is asserted before the erase, which removes by length alone and would
        // otherwise cut into the script.
        ASSERT_TRUE(script.starts_with(unknown_target_warning)) << script;
        script.erase(0, unknown_target_warning.size());
    }
    expect_golden(script, row.golden);
}

// The generator names each test after its row instead of its index, so inserting a row doesn't
// rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenScript, ::testing::ValuesIn(golden_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The package facts change nothing of the script, and the file holds them.
class GoldenScriptWithFacts : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScriptWithFacts, MatchesExpectedScript) {
    const GoldenCase& row = GetParam();
    ScratchDirectory scratch;
    add_configuration_folders(scratch.path(), row.arguments);
    // The row is constant and shared, so the additional option goes into a copy.
    std::vector<std::string> arguments = row.arguments;
    // The "state" folder is not created by the test, so the tool has to create it for the facts
    // file to appear.
    arguments.insert(arguments.end(), {"--package-facts", "state/package-facts.txt"});
    VandrelRun result = run_tool(gen_cmake_child(metadata_line_file(row.metadata, scratch.path()),
                                                 arguments, scratch.path()));
    ASSERT_EQ(result.status, success_status) << result.err;
    EXPECT_EQ(result.err, "");
    std::string script = result.out;
    // The presence of the warning is not checked again here. If it were missing, the erase would
    // cut into the script and the comparison below would fail.
    if (row.unknown_target)
        script.erase(0, unknown_target_warning.size());
    // This comparison bypasses expect_golden and its update branch: the run with facts is held to
    // the script expected of the plain run.
    EXPECT_EQ(script, golden_script(row.golden));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path() / "state/package-facts.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenScriptWithFacts, ::testing::ValuesIn(golden_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// One run and the facts file it must write. The arguments here are additions to a fixed set that
// the test supplies, unlike those of GoldenCase, which are complete.
struct FactsCase {
    const char* name;
    const char* metadata;
    std::vector<std::string> arguments;
    const char* golden;
};

// The first two rows share one expected file, which states that asking for crate types leaves the
// facts alone.
const FactsCase facts_cases[] = {
    {"every_member", "library_kinds", {}, "library_kinds"},
    {"crate_types_change_nothing", "library_kinds", {"--crate-types", "cdylib"}, "library_kinds"},
    {"crates_in_metadata_order",
     "library_kinds",
     {"--crates", "derive,c-api,dep"},
     "library_kinds_two"},
    {"two_packages", "two_packages", {}, "two_packages"},
    {"crates_match_nothing", "two_packages", {"--crates", "nothing"}, "no_package"},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// FactsCase.
void PrintTo(const FactsCase& row, std::ostream* out) {
    *out << row.name;
}

class GoldenFacts : public ::testing::TestWithParam<FactsCase> {};

TEST_P(GoldenFacts, MatchExpectedFacts) {
    const FactsCase& row = GetParam();
    ScratchDirectory scratch;
    // No row names configuration types, so a single config in the root is enough.
    add_cargo_config(scratch.path());
    // The script goes to a file, which leaves standard output empty and lets the test demand
    // exactly that.
    std::vector<std::string> arguments =
        linux_arguments({"-o", "targets.cmake", "--package-facts", "facts.txt"});
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    VandrelRun result = run_tool(gen_cmake_child(metadata_line_file(row.metadata, scratch.path()),
                                                 arguments, scratch.path()));
    ASSERT_EQ(result.status, success_status) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The suffix ".facts" keeps these files apart from scripts of the same name, such as
    // linux_two_packages.cmake. It is also why expect_golden, which appends ".cmake", isn't used
    // and the update branch is repeated below.
    std::filesystem::path golden = source_file("golden/" + std::string(row.golden) + ".facts");
    std::string facts = read_file(scratch.path() / "facts.txt");
    if (update_requested())
        write_file(golden, facts);
    EXPECT_EQ(facts, read_file(golden));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenFacts, ::testing::ValuesIn(facts_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The options that only the module gives are left out of the help, which stays as it was.
TEST(GenCmakeHelp, LeavesOutTheModulesOptions) {
    // Both ways of asking for help must print the same text, so they are compared with one file.
    const std::vector<std::string> help_commands[] = {{"gen-cmake", "--help"},
                                                      {"help", "gen-cmake"}};
    for (const std::vector<std::string>& command : help_commands) {
        // Help needs neither metadata nor a cargo config, so the tool runs in the current
        // directory without a fixture.
        VandrelRun help = run_tool(ToolChild{command, std::filesystem::current_path()});
        ASSERT_EQ(help.status, success_status) << help.err;
        EXPECT_EQ(help.out, read_file(source_file("golden/gen_cmake_help.txt"))) << command[0];
        // These two checks don't depend on the expected file: they would still fail if that file
        // were changed to include the options.
        EXPECT_EQ(help.out.find("crate-types"), std::string::npos);
        EXPECT_EQ(help.out.find("package-facts"), std::string::npos);
    }
}

// Real cargo on the small workspace under tests/workspaces/gen_cmake_basic: a static and shared
// library crate and an executable crate.
TEST(GenCmakeRealCargo, SmallWorkspaceMatchesExpectedScript) {
    // A machine without cargo skips the test instead of failing it; the other tests replay stored
    // metadata.
    if (!cargo_on_path())
        GTEST_SKIP() << "no cargo on PATH";
    ScratchDirectory scratch;
    add_cargo_config(scratch.path() / "Debug");
    add_cargo_config(scratch.path() / "Release");
    // The tool runs in the scratch directory, so the manifest path must be absolute. Resolving
    // links and dots also gives the path one fixed spelling, which the replacement below searches
    // for in the output.
    std::filesystem::path workspace = std::filesystem::canonical(
        std::filesystem::path(TESTS_SOURCE_DIR) / "workspaces/gen_cmake_basic");
    // The options for the manifest and for cargo stand before the subcommand; those of gen-cmake
    // itself are appended after it.
    std::vector<std::string> arguments = {"--manifest-path", (workspace / "Cargo.toml").string(),
                                          "--cargo", "cargo", "gen-cmake"};
    for (const std::string& argument : linux_arguments({"--configuration-types", "Debug,Release"}))
        arguments.push_back(argument);
    VandrelRun result = run_tool(ToolChild{arguments, scratch.path()});
    ASSERT_EQ(result.status, success_status) << result.err;
    // The location of the workspace differs between machines, so it is replaced by a fixed marker
    // before the script is compared or stored.
    expect_golden(replace_all(result.out, workspace.string(), "@WORKSPACE@"), "real_cargo");
}

}  // namespace
}  // namespace vandrel::testing
