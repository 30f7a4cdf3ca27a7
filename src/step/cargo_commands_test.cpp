/*
 * Checks the exact command lines of the cargo step and the test step, the package selectors and
 * the colour choice. Each command test fills a plan in memory, starting from base_plan and
 * package, and compares the result with vectors that command_line assembles, so no cargo runs and
 * the folders named need not exist. The comparison covers the order of arguments and of commands,
 * so moving an option is a visible change here. Link digests are passed in as short texts, matched
 * by position to the link targets.
 */
#include "step/cargo_commands.h"

#include <gtest/gtest.h>

#include <map>

namespace vandrel::step {
namespace {

using Arguments = std::vector<std::string>;

// The options every command of the plan below starts with, after the subcommand.
const Arguments common = {
    "--config", "/s/.cargo/config",         "--manifest-path",  "/w/Cargo.toml",
    "--target", "x86_64-unknown-linux-gnu", "--message-format", "json-render-diagnostics"};

// The config, manifest and target must stay equal to those in `common`, or the command comparisons
// fail. Packages, artifacts and link targets start empty, and each test adds the ones it needs.
Plan base_plan() {
    Plan plan;
    plan.cargo = "cargo";
    plan.cargo_config = "/s/.cargo/config";
    plan.manifest = "/w/Cargo.toml";
    plan.target = "x86_64-unknown-linux-gnu";
    plan.profile_options = {"--release"};
    plan.options = {"--locked"};
    return plan;
}

PackageRecord package(std::string name, std::vector<std::string> features = {}) {
    PackageRecord record;
    record.name = name;
    record.dir = "/w/" + name;
    record.declared_features = std::move(features);
    return record;
}

// Puts the program and subcommand first, then `common`, then what differs between tests. `rest`
// therefore starts with `--color` where a choice was made, ahead of the package selection.
Arguments command_line(std::string_view subcommand, const Arguments& rest) {
    Arguments argv = {"cargo", std::string(subcommand)};
    argv.insert(argv.end(), common.begin(), common.end());
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

// With two packages in one command the feature names stay as the plan has them: `a/fa` keeps its
// package, and the list becomes the single argument `a/fa,shared`. There are no link targets, so
// no digests are given.
TEST(CargoStepCommands, BuildsThePlainPackagesInOneCommand) {
    Plan plan = base_plan();
    plan.packages = {package("a"), package("b")};
    plan.features = {"a/fa", "shared"};
    EXPECT_EQ(cargo_step_commands(plan, ColorChoice::cargo_decides, {}),
              (std::vector<CargoCommand>{
                  {"cargo build", command_line("build", {"--package", "file:///w/a#a", "--package",
                                                         "file:///w/b#b", "--release", "--features",
                                                         "a/fa,shared", "--locked"})}}));
}

// Library and program are both called my-lib, but only the library has link arguments. The kind
// has to count as well as the name: matching by name alone would take the program for linked and
// drop it from `cargo build`.
TEST(CargoStepCommands, BuildsAProgramNamedLikeItsLinkedLibraryWithCargoBuild) {
    Plan plan = base_plan();
    plan.packages = {package("my-lib")};
    plan.artifacts = {
        {"my-lib", ArtifactKind::shared_library, "my-lib", "libmy_lib.so"},
        {"my-lib", ArtifactKind::executable, "my-lib", "my-lib"},
    };
    plan.link_targets = {{"my-lib", "my-lib", LinkKind::lib, {"-Clink-arg=-lm"}, {}}};
    // The assertion on the size stops the test before commands[0] is read from a list that is too
    // short. The second command is the library's `cargo rustc`, whose form the tests below
    // compare.
    const auto commands = cargo_step_commands(plan, ColorChoice::cargo_decides, {"d"});
    ASSERT_EQ(commands.size(), 2U);
    EXPECT_EQ(commands[0].argv,
              command_line("build", {"--package", "file:///w/my-lib#my-lib", "--bin", "my-lib",
                                     "--release", "--locked"}));
}

// Features are narrowed for each command of a single package. From `a/fa`, `tool/ft` and `fa`,
// package a gets `fa` once, tool gets `ft,fa`, and types gets only `fa`: a prefix naming the
// selected package is removed, and features of the plan's other packages are dropped.
TEST(CargoStepCommands, BuildsLinkedTargetsAndCrateTypesWithCargoRustc) {
    Plan plan = base_plan();
    plan.packages = {package("a", {"fa"}), package("tool"), package("types")};
    // Crate types alone are enough to move a library to `cargo rustc`. This package has no link
    // target, so its command ends without `--` and without a digest.
    plan.packages[2].crate_types = "staticlib,cdylib";
    plan.features = {"a/fa", "tool/ft", "fa"};
    plan.artifacts = {
        {"a", ArtifactKind::shared_library, "a", "liba.so"},
        {"helper", ArtifactKind::executable, "a", "helper"},
        {"tool", ArtifactKind::executable, "tool", "tool"},
        {"types", ArtifactKind::static_library, "types", "libtypes.a"},
    };
    // The order matters: the first entry takes digest d1 and the second d2. The files in the last
    // field do not appear as arguments of their own; they reach the command only through the link
    // arguments and the digest.
    plan.link_targets = {
        {"a", "a", LinkKind::lib, {"-Clink-arg=/b/libc.a"}, {"/b/libc.a"}},
        {"tool", "tool", LinkKind::bin, {"-Clink-arg=-lm", "-Clink-arg=/b/x.so"}, {"/b/x.so"}},
    };
    // The quotes belong to the argument itself, since rustc expects a cfg value as key="value" and
    // no shell is there to remove them. A changed linked file gives another digest and thereby
    // another command line.
    const std::string cfg_a = "vandrel_link_inputs=\"d1\"";
    const std::string cfg_tool = "vandrel_link_inputs=\"d2\"";
    // `cargo build` comes first and keeps only what needs no arguments of its own, here the
    // program helper of package a, selected with `--bin`. The packages tool and types are missing
    // from it because their single targets get a `cargo rustc` each.
    EXPECT_EQ(
        cargo_step_commands(plan, ColorChoice::never, {"d1", "d2"}),
        (std::vector<CargoCommand>{
            {"cargo build",
             command_line("build", {"--color", "never", "--package", "file:///w/a#a", "--bin",
                                    "helper", "--release", "--features", "fa", "--locked"})},
            {"cargo rustc",
             command_line("rustc", {"--color", "never", "--package", "file:///w/a#a", "--lib",
                                    "--release", "--features", "fa", "--locked", "--",
                                    "-Clink-arg=/b/libc.a", "--cfg", cfg_a})},
            {"cargo rustc",
             command_line("rustc", {"--color", "never", "--package", "file:///w/tool#tool", "--bin",
                                    "tool", "--release", "--features", "ft,fa", "--locked", "--",
                                    "-Clink-arg=-lm", "-Clink-arg=/b/x.so", "--cfg", cfg_tool})},
            {"cargo rustc",
             command_line("rustc", {"--color", "never", "--package", "file:///w/types#types",
                                    "--lib", "--crate-type", "staticlib,cdylib", "--release",
                                    "--features", "fa", "--locked"})},
        }));
}

// A library with both crate types and link arguments must give one command, not two.
// `--crate-type` is an option of cargo and stands before `--`, while the link arguments and the
// cfg go to rustc after it. The empty plan options leave nothing between the profile and `--`.
TEST(CargoStepCommands, CarriesCrateTypesAndLinkArgumentsOfALibraryInOneCommand) {
    Plan plan = base_plan();
    plan.profile_options = {"--profile", "fast"};
    plan.options = {};
    plan.packages = {package("a")};
    plan.packages[0].crate_types = "cdylib";
    plan.artifacts = {{"a", ArtifactKind::shared_library, "a", "liba.so"}};
    plan.link_targets = {{"a", "a", LinkKind::lib, {"-Clink-arg=-lz"}, {}}};
    EXPECT_EQ(
        cargo_step_commands(plan, ColorChoice::always, {"d"}),
        (std::vector<CargoCommand>{
            {"cargo rustc",
             command_line("rustc", {"--color", "always", "--package", "file:///w/a#a", "--lib",
                                    "--crate-type", "cdylib", "--profile", "fast", "--",
                                    "-Clink-arg=-lz", "--cfg", "vandrel_link_inputs=\"d\""})}}));
}

// Bytes with a meaning in a URL are percent-encoded: a blank becomes %20, `#` becomes %23 so that
// it cannot start the fragment early, and `%` becomes %25. A two-byte UTF-8 letter gives two
// escapes, while `;` stays. Folders with `[` or `*`, and an empty folder, fall back to the plain
// name.
TEST(PackageSelector, WritesTheFolderAsAFileUrl) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"/w/a", "file:///w/a#p"},
        {"/w/a b#c%d", "file:///w/a%20b%23c%25d#p"},
        {"/w/\xc3\xa9;x{}?\"<>`\\", "file:///w/%C3%A9;x%7B%7D%3F%22%3C%3E%60%5C#p"},
        {"/w/d[x]", "p"},
        {"/w/a*", "p"},
        {"", "p"},
    };
    for (const auto& [dir, selector] : rows) {
        PackageRecord record;
        record.name = "p";
        record.dir = std::string(dir);
        EXPECT_EQ(package_selector(record), selector) << dir;
    }
}

// NO_COLOR counts as soon as it is set, even to an empty text, and wins over CLICOLOR_FORCE. For
// CLICOLOR_FORCE only the value "0" leaves the choice to cargo; an empty value still forces
// colour.
TEST(ColorChoice, FollowsNoColorThenClicolorForce) {
    struct Row {
        std::map<std::string, std::string> variables;
        ColorChoice choice;
    };
    const Row rows[] = {
        {{}, ColorChoice::cargo_decides},
        {{{"NO_COLOR", ""}}, ColorChoice::never},
        {{{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, ColorChoice::never},
        {{{"CLICOLOR_FORCE", "1"}}, ColorChoice::always},
        {{{"CLICOLOR_FORCE", ""}}, ColorChoice::always},
        {{{"CLICOLOR_FORCE", "0"}}, ColorChoice::cargo_decides},
    };
    for (const auto& row : rows) {
        // Null has to mean "not set" and differ from an empty text, because the two give different
        // choices. The pointer refers to the string in the row's map, which outlives the call.
        auto lookup = [&](const char* name) -> const char* {
            auto found = row.variables.find(name);
            return found == row.variables.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(color_choice(lookup), row.choice);
    }
}

// The feature `fb` is dropped because package a declares features and this is not one of them.
// `other/x` stays whole, since `other` is no package of the plan, and `a/fa` is shortened to `fa`.
TEST(TestBuildCommands, BuildsTheTestProgramsOfThePlansPackages) {
    Plan plan = base_plan();
    plan.packages = {package("a", {"fa"})};
    plan.features = {"a/fa", "other/x", "fb"};
    EXPECT_EQ(test_build_commands(plan, ColorChoice::cargo_decides, {}, {}),
              (std::vector<CargoCommand>{
                  {"cargo test --no-run",
                   command_line("test", {"--no-run", "--package", "file:///w/a#a", "--release",
                                         "--features", "fa,other/x", "--locked"})}}));
    // Written out in full because the doc test arguments lack both the leading program and the
    // `--message-format` option that command_line adds.
    EXPECT_EQ(doc_test_arguments(plan, plan.packages[0]),
              (Arguments{"test", "--config", "/s/.cargo/config", "--manifest-path", "/w/Cargo.toml",
                         "--target", "x86_64-unknown-linux-gnu", "--doc", "--package",
                         "file:///w/a#a", "--release", "--features", "fa,other/x", "--locked"}));
}

// Package a has link records and gets one `cargo rustc` per test target, while package b has none
// and stays in `cargo test --no-run`. The profile is `bench` because the plan builds with
// `--release`.
TEST(TestBuildCommands, LinkTheTestProgramsOfALinkedPackageAsItsLibrary) {
    Plan plan = base_plan();
    plan.options = {};
    plan.packages = {package("a"), package("b")};
    plan.link_targets = {
        {"a", "a", LinkKind::lib, {"-Clink-arg=/b/libc.a"}, {}},
        {"tool", "a", LinkKind::bin, {"-Clink-arg=-lm"}, {}},
    };
    const LinkedTestTargets linked = {{"a",
                                       {{"a", TestTargetKind::lib},
                                        {"tool", TestTargetKind::bin},
                                        {"it", TestTargetKind::test}}}};
    const std::string selector = "file:///w/a#a";
    // Builds the expected command for one test target. The selection stands before the profile and
    // `--`; the link arguments and the digest cfg follow, in that order.
    auto rustc = [&](Arguments selection, Arguments args, std::string digest) {
        Arguments rest = {"--package", selector};
        rest.insert(rest.end(), selection.begin(), selection.end());
        rest.insert(rest.end(), {"--profile", "bench", "--"});
        rest.insert(rest.end(), args.begin(), args.end());
        rest.insert(rest.end(), {"--cfg", "vandrel_link_inputs=\"" + digest + "\""});
        return CargoCommand{"cargo rustc", command_line("rustc", rest)};
    };
    // The program's test links the library's arguments first and then its own, and its digest is
    // the two joined, d1 and d2 giving d1d2. The integration test `it` has no link record and
    // takes only what the library links.
    EXPECT_EQ(test_build_commands(plan, ColorChoice::cargo_decides, linked, {"d1", "d2"}),
              (std::vector<CargoCommand>{
                  {"cargo test --no-run",
                   command_line("test", {"--no-run", "--package", "file:///w/b#b", "--release"})},
                  rustc({"--lib"}, {"-Clink-arg=/b/libc.a"}, "d1"),
                  rustc({"--bin", "tool"}, {"-Clink-arg=/b/libc.a", "-Clink-arg=-lm"}, "d1d2"),
                  rustc({"--test", "it"}, {"-Clink-arg=/b/libc.a"}, "d1"),
              }));
}

}  // namespace
}  // namespace vandrel::step
