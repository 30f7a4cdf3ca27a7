// `gen-cmake` on input that no honest workspace gives: package and target names that would
// inject CMake code, NUL characters, configuration types that would break property names, and
// CMake names that two targets share. Each table pairs inputs with a verdict: the script is
// written, or the run stops with status 101 and its message while the out-file holds at most
// the header.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gen_cmake_fixtures.h"
#include "util/quoted.h"

namespace vandrel::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// Starts with a colon because it follows `cannot be imported` in the expected message. The message
// is compared with the whole of stderr, so the closing line end is part of what is checked.
constexpr std::string_view name_rule =
    ": a name that the script writes may hold only A-Z a-z 0-9 _ . + -, as CMake target names "
    "do. Leave that package out with CRATES.\n";
// Follows the quoted name or path directly, hence the leading blank. The rows with a NUL expect
// this ending in place of `cannot be imported` and `name_rule`.
constexpr std::string_view nul_end =
    " holds a NUL character, which cannot be represented in CMake. Leave that package out with "
    "CRATES.\n";
// The middle part is a raw string because it holds a quote and a backslash. The line end stands in
// a literal of its own: inside the raw string `\n` would be two characters.
constexpr std::string_view type_end =
    " cannot be written into CMake property names: it holds whitespace, a control character or "
    R"(one of " \ $ ; ( ) # [ ]. Name the configuration without them.)"
    "\n";

struct TargetJson {
    std::string name;
    // Written to the JSON both as `kind` and as the one entry of `crate_types`, and without
    // escaping, so it has to be a plain word such as `bin` or `staticlib`.
    std::string kind;
};

struct PackageJson {
    std::string name;
    std::vector<TargetJson> targets;
    // Comes last so that rows can leave it out. Packages may share the default path, since their
    // ids are told apart by index.
    std::string manifest_path = "/w/p/Cargo.toml";
};

// `text` as a JSON string; control characters (NUL too) as \u escapes.
std::string json_string(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            // The cast matters where `char` is signed: the bytes of a UTF-8 letter would be
            // negative there, pass the test for control characters and be escaped one by one. With
            // it they fall through to the last branch unchanged.
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            json += "\\u00";
            json += "0123456789abcdef"[(c >> 4) & 0xf];
            json += "0123456789abcdef"[c & 0xf];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// Cargo's one line of metadata for `packages`, all of them workspace members.
std::string metadata_line(const std::vector<PackageJson>& packages) {
    std::string entries;
    std::string members;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const PackageJson& package = packages[i];
        // Built from the index and not from the package name, so a hostile name does not reach the
        // id and two packages with equal names would still differ. The same quoted text goes into
        // the package entry and into `workspace_members`, which have to agree for the package to
        // count as a member.
        const std::string id = json_string("path+file:///w/p" + std::to_string(i) + "#0.1.0");
        std::string targets;
        for (const TargetJson& target : package.targets) {
            targets += targets.empty() ? "" : ",";
            targets += R"({"kind":[")" + target.kind + R"("],"crate_types":[")" + target.kind +
                       R"("],"name":)" + json_string(target.name) +
                       R"(,"src_path":"/w/p/src/lib.rs","edition":"2021"})";
        }
        entries += i == 0 ? "" : ",";
        entries += R"({"name":)" + json_string(package.name) + R"(,"version":"0.1.0","id":)" + id +
                   R"(,"manifest_path":)" + json_string(package.manifest_path) + R"(,"targets":[)" +
                   targets + "]}";
        members += (i == 0 ? "" : ",") + id;
    }
    // The result is a single line with its line end, as it is stored for the child to print. Line
    // ends inside names cannot split it, because `json_string` has escaped them.
    return R"({"packages":[)" + entries + R"(],"workspace_members":[)" + members +
           R"(],"workspace_root":"/w","version":1})"
           "\n";
}

// A test calls `run` and hands the result to `expect_stop` or `expect_script`, which also read
// deps.cmake from the scratch directory. The rows of one test share that directory, so a row has
// to be judged before the next one runs.
class HostileMetadata : public ::testing::Test {
  protected:
    fs::path dir() const { return scratch_.path(); }

    // Runs with the out-file deps.cmake in the scratch directory.
    VandrelRun run(const std::vector<PackageJson>& packages, std::vector<std::string> arguments) {
        const fs::path metadata = dir() / "metadata.stdout";
        write_file(metadata, metadata_line(packages));
        // The out-file is relative and resolves against the child's working directory, `dir()`,
        // which is where the two checks look for it.
        arguments.insert(arguments.end(), {"-o", "deps.cmake"});
        return run_tool(gen_cmake_child(metadata, std::move(arguments), dir()));
    }

    // Expects the stop with `message`, before anything but the header was written.
    void expect_stop(const VandrelRun& result, std::string_view message, std::string_view what) {
        // EXPECT and not ASSERT: a failing row is reported under its `what`, and the rows after it
        // still run.
        EXPECT_EQ(result.status, stop_status) << what << ": " << result.err;
        EXPECT_EQ(result.err, message) << what;
        // Equality, not a prefix test: one import block written before the stop would fail here.
        // It also shows that the script of an earlier row in the same directory has been replaced.
        EXPECT_EQ(read_file(dir() / "deps.cmake"), script_header) << what;
    }

    void expect_script(const VandrelRun& result, std::string_view what) {
        EXPECT_EQ(result.status, success_status) << what << ": " << result.err;
        EXPECT_EQ(result.err, "") << what;
        // The rest of the script is not compared; these tests are about whether a name is
        // accepted, not about the text that it produces.
        EXPECT_TRUE(read_file(dir() / "deps.cmake").starts_with(script_header)) << what;
    }

    // GoogleTest builds a new fixture for each test, so files are shared between the rows of a
    // test but not between tests.
    ScratchDirectory scratch_;
};

struct NameCase {
    const char* what;
    std::vector<PackageJson> packages;
    std::vector<std::string> arguments;
    // `{}` in a row means no message. An empty string would instead demand a stop with an empty
    // stderr.
    std::optional<std::string> stop;  // the message, or none when the script is written
};

TEST_F(HostileMetadata, NamesThatCMakeCannotTakeStopBeforeTheFirstImportBlock) {
    add_cargo_config(dir());
    // Written unescaped into a CMake command, the `)` would end that command, the second line
    // would run as a command of its own, and the `#` would turn what follows into a comment.
    const std::string payload = "x)\nfile(TOUCH owned)\n#";
    // Inputs with a NUL carry the `s` suffix, which takes the length from the literal; converted
    // from a plain `const char*` they would end at the NUL. The expected messages are raw strings
    // because the tool shows such characters escaped: a line end in the name appears as backslash
    // and n. In the row with `good` before `evil` the out-file still holds just the header, so
    // names are checked for every package before the first block is written.
    const NameCase cases[] = {
        {"plain names", {{"good", {{"good-lib", "staticlib"}, {"good.tool+1_x", "bin"}}}}, {}, {}},
        {"CMake code in an executable's name",
         {{"evil", {{payload, "bin"}}}},
         {},
         R"(Package "evil": its target name "x)\nfile(TOUCH owned)\n#" cannot be imported)"s +
             std::string(name_rule)},
        {"CMake code in a library's name",
         {{"evil", {{"y)\nmessage(FATAL_ERROR boom)\n#", "cdylib"}}}},
         {},
         R"(Package "evil": its target name "y)\nmessage(FATAL_ERROR boom)\n#" cannot be )"
         "imported"s +
             std::string(name_rule)},
        {"a blank in the package name",
         {{"my pkg", {{"tool", "bin"}}}},
         {},
         R"(Package "my pkg": its package name "my pkg" cannot be imported)"s +
             std::string(name_rule)},
        {"a variable reference",
         {{"p", {{"${CMAKE_COMMAND}", "staticlib"}}}},
         {},
         R"(Package "p": its target name "${CMAKE_COMMAND}" cannot be imported)"s +
             std::string(name_rule)},
        {"a semicolon",
         {{"p", {{"a;b", "bin"}}}},
         {},
         R"(Package "p": its target name "a;b" cannot be imported)"s + std::string(name_rule)},
        {"a letter outside ASCII",
         {{"p", {{"caf\u00e9", "bin"}}}},
         {},
         "Package \"p\": its target name \"caf\u00e9\" cannot be imported"s +
             std::string(name_rule)},
        {"an empty name",
         {{"p", {{"", "bin"}}}},
         {},
         R"(Package "p": its target name "" cannot be imported)"s + std::string(name_rule)},
        {"NUL in a target name",
         {{"p", {{"t\0u"s, "bin"}}}},
         {},
         R"(Package "p": its target name "t\0u")"s + std::string(nul_end)},
        {"NUL in a package name",
         {{"p\0q"s, {{"t", "bin"}}}},
         {},
         R"(Package "p\0q": its package name "p\0q")"s + std::string(nul_end)},
        {"NUL in a manifest path",
         {{"p", {{"t", "bin"}}, "/w/p\0/Cargo.toml"s}},
         {},
         R"(Package "p": its manifest path "/w/p\0/Cargo.toml")"s + std::string(nul_end)},
        {"after a package that could be written",
         {{"good", {{"good", "staticlib"}}}, {"evil", {{payload, "bin"}}}},
         {},
         R"(Package "evil": its target name "x)\nfile(TOUCH owned)\n#" cannot be imported)"s +
             std::string(name_rule)},
        // Only what the script writes is checked.
        {"a target that is not imported", {{"p", {{payload, "lib"}, {"t", "bin"}}}}, {}, {}},
        {"a package left out with --crates",
         {{"good", {{"good", "bin"}}}, {"evil", {{payload, "bin"}}}},
         {"--crates", "good"},
         {}},
    };
    for (const NameCase& row : cases) {
        VandrelRun result = run(row.packages, linux_arguments(row.arguments));
        if (row.stop)
            expect_stop(result, *row.stop, row.what);
        else
            expect_script(result, row.what);
    }
}

// The folders are relative to the configuration root. `--configuration-type` takes one type and
// finds its config in the root itself, hence `"."`; `--configuration-types` splits its value at
// commas and looks for a folder per type.
struct TypeCase {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> folders;  // given a `.cargo/config`
    std::optional<std::string> stop;
};

TEST_F(HostileMetadata, ConfigurationTypesThatBreakPropertyNamesStop) {
    const std::vector<PackageJson> packages = {{"p", {{"lib", "staticlib"}, {"tool", "bin"}}}};
    const TypeCase cases[] = {
        {"ordinary types", {"--configuration-types", "Debug,Release"}, {"Debug", "Release"}, {}},
        {"letters outside ASCII",
         {"--configuration-types", "Stra\u00dfe,\u30c7\u30d0\u30c3\u30b0"},
         {"Stra\u00dfe", "\u30c7\u30d0\u30c3\u30b0"},
         {}},
        {"punctuation that CMake takes", {"--configuration-type", "my-config.2+x_y@"}, {"."}, {}},
        {"a blank",
         {"--configuration-type", "Rel ease"},
         {"."},
         R"(The configuration type "Rel ease")"s + std::string(type_end)},
        {"a line end",
         {"--configuration-type", "Debug\n"},
         {"."},
         R"(The configuration type "Debug\n")"s + std::string(type_end)},
        {"a tab",
         {"--configuration-types", "Debug,\tx"},
         {"Debug", "\tx"},
         R"(The configuration type "\tx")"s + std::string(type_end)},
        {"a no-break space",
         {"--configuration-type", "a\u00a0b"},
         {"."},
         R"(The configuration type "a\u{a0}b")"s + std::string(type_end)},
        // Told before the folder is looked at, after the folders of the types before it.
        {"a dollar without its folder",
         {"--configuration-types", "Debug,Bad$Type"},
         {"Debug"},
         R"(The configuration type "Bad$Type")"s + std::string(type_end)},
        {"after a type without its folder",
         {"--configuration-types", "Missing,Bad;Type"},
         {},
         "Target config_folder 'cfg/Missing' must contain a '.cargo/config'.\n"},
        {"CMake code",
         {"--configuration-type", "X)\nfile(TOUCH owned)\n#"},
         {"."},
         R"(The configuration type "X)\nfile(TOUCH owned)\n#")"s + std::string(type_end)},
    };
    // No config folder exists yet when this loop runs, and the message is still the one about the
    // type: its spelling is checked first. The expected text goes through `quoted` because the
    // quote and the backslash are themselves escaped in the message.
    for (const char* special : {"\"", "\\", "$", ";", "(", ")", "#", "[", "]"}) {
        const std::string type = "a"s + special + "b";
        VandrelRun result = run(packages, linux_arguments({"--configuration-types", type}));
        expect_stop(result, "The configuration type " + quoted(type) + std::string(type_end),
                    special);
    }
    // Clearing the root first keeps a folder of an earlier row from satisfying a later one. On the
    // first pass there is nothing to remove, which `remove_all` accepts.
    for (const TypeCase& row : cases) {
        // The folders of each row below the relative root cfg.
        fs::remove_all(dir() / "cfg");
        for (const std::string& folder : row.folders)
            add_cargo_config(dir() / "cfg" / folder);
        std::vector<std::string> arguments = row.arguments;
        // The root is given as a relative path, which is why the message about the missing folder
        // says `cfg/Missing` and does not depend on where the scratch directory lies.
        arguments.insert(arguments.end(), {"--configuration-root", "cfg"});
        VandrelRun result = run(packages, linux_arguments(arguments));
        if (row.stop)
            expect_stop(result, *row.stop, row.what);
        else
            expect_script(result, row.what);
    }
}

// Every row ends in a stop, so the message is a plain string and not optional as in the other
// tables.
struct DuplicateCase {
    const char* what;
    std::vector<PackageJson> packages;
    std::string stop;
};

// The clash is between CMake names, which can differ from Cargo's. A static library `core` is
// imported as `core-static`, so it collides with an executable of just that name. An executable
// that shares its name with a library gets `-bin`, and the library may belong to another package:
// `tool` of `second` becomes `tool-bin` because `first` has a library `tool`, and there it meets
// the executable of `first`.
TEST_F(HostileMetadata, TwoTargetsWithOneCMakeNameStopNamingBothPackages) {
    add_cargo_config(dir());
    const DuplicateCase cases[] = {
        {"two executables",
         {{"first", {{"run", "bin"}}}, {"second", {{"run", "bin"}}}},
         R"(The CMake target "run" would be declared twice: for the target "run" of package )"
         R"("first" and for the target "run" of package "second". Rename one of the two Cargo )"
         "targets, or leave one of the packages out with CRATES.\n"},
        {"an executable and a library's static flavour",
         {{"first", {{"core", "staticlib"}}}, {"second", {{"core-static", "bin"}}}},
         R"(The CMake target "core-static" would be declared twice: for the target "core" of )"
         R"(package "first" and for the target "core-static" of package "second". Rename one of )"
         "the two Cargo targets, or leave one of the packages out with CRATES.\n"},
        {"two executables named like one library",
         {{"first", {{"tool", "staticlib"}, {"tool", "bin"}}}, {"second", {{"tool", "bin"}}}},
         R"(The CMake target "tool-bin" would be declared twice: for the target "tool" of )"
         R"(package "first" and for the target "tool" of package "second". Rename one of the )"
         "two Cargo targets, or leave one of the packages out with CRATES.\n"},
    };
    for (const DuplicateCase& row : cases)
        expect_stop(run(row.packages, linux_arguments()), row.stop, row.what);
}

}  // namespace
}  // namespace vandrel::testing
