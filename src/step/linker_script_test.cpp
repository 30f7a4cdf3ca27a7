/*
 * Compares whole scripts, header included, with the text expected for given build-script runs. One
 * test feeds a table of single runs through the function to cover how items are parsed and left
 * out; the other uses two runs to fix the order across them.
 */
#include "step/linker_script.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

struct ScriptRow {
    std::vector<std::string> libs;
    std::vector<std::string> paths;
    std::string_view lines;  // after the header
};

TEST(LinkerScriptText, ListsSearchFoldersThenLibraries) {
    // The fourth row has one name for each reason to reject it: a blank, a quote, parentheses and
    // emptiness. The last row shows that a run without items still yields the header.
    const ScriptRow rows[] = {
        {{"z"}, {"native=/n"}, "SEARCH_DIR(\"/n\")\nINPUT(-lz)\n"},
        {{"dylib=ssl", "static=foo", "framework=Cocoa"}, {}, "INPUT(-lssl)\n"},
        {{"dylib:+verbatim=libx.so.1", "static:+whole-archive=w"}, {}, "INPUT(-l:libx.so.1)\n"},
        {{"a b", "q\"", "p(x)", ""}, {}, ""},
        {{},
         {"all=/a", "dependency=/d", "crate=/c", "framework=/f", "/plain", "native=/q\"x"},
         "SEARCH_DIR(\"/a\")\nSEARCH_DIR(\"/d\")\nSEARCH_DIR(\"/c\")\nSEARCH_DIR(\"/plain\")\n"},
        {{"Name_With=Equals"}, {}, "INPUT(-lName_With=Equals)\n"},
        {{}, {}, ""},
    };
    for (const auto& row : rows) {
        // Each row becomes a single run, so a mismatch points to the parsing of its items and not
        // to the order of runs.
        const std::vector<BuildScriptRun> runs = {
            {.linked_libs = row.libs, .linked_paths = row.paths}};
        EXPECT_EQ(linker_script_text(runs),
                  "/* What the build scripts of the workspace link. */\n" + std::string(row.lines));
    }
}

// Writing each run's lines as a block would put `INPUT(-la)` before `SEARCH_DIR("/y")`; the
// expected text rules that out.
TEST(LinkerScriptText, PutsTheFoldersOfEveryBuildScriptFirst) {
    const std::vector<BuildScriptRun> runs = {
        {.linked_libs = {"a"}, .linked_paths = {"native=/x"}},
        {.linked_libs = {"b"}, .linked_paths = {"native=/y"}},
    };
    EXPECT_EQ(linker_script_text(runs),
              "/* What the build scripts of the workspace link. */\nSEARCH_DIR(\"/x\")\n"
              "SEARCH_DIR(\"/y\")\nINPUT(-la)\nINPUT(-lb)\n");
}

}  // namespace
}  // namespace vandrel::step
