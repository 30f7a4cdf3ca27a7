/*
 * Builds the CTest script as one string: a heading comment, then an add_test() and a
 * set_tests_properties() for each entry. Free text such as names, arguments and paths passes
 * through bracket_argument(), so CMake neither expands nor splits it, while labels are written
 * bare.
 */
#include "step/ctest_script.h"

#include <fmt/format.h>

namespace vandrel::step {
namespace {

constexpr std::string_view none_ran = "running 0 tests";

// The ENVIRONMENT property's list, whose items may hold semicolons.
std::string environment_list(const std::vector<std::string>& environment) {
    std::string list;
    for (const auto& entry : environment) {
        if (!list.empty())
            list += ';';
        // CTest splits the property at semicolons, so one inside a value gets a backslash: X=1;2
        // becomes X=1\;2 and stays one variable.
        for (char c : entry) {
            if (c == ';')
                list += '\\';
            list += c;
        }
    }
    return list;
}

std::string test_text(const CTestEntry& test) {
    const std::string name = bracket_argument(test.name);
    std::string text = "add_test(" + name;
    for (const auto& argument : test.command)
        text += " " + bracket_argument(argument);
    text += ")\n";
    text += fmt::format("set_tests_properties({} PROPERTIES WORKING_DIRECTORY {}\n", name,
                        bracket_argument(test.working_directory));
    text += fmt::format("    LABELS {} ENVIRONMENT {}", test.label,
                        bracket_argument(environment_list(test.environment)));
    if (test.fails_when_none_ran)
        text += fmt::format("\n    FAIL_REGULAR_EXPRESSION {}", bracket_argument(none_ran));
    if (test.disabled)
        text += "\n    DISABLED TRUE";
    return text + ")\n";
}

}  // namespace

// Adds equals signs until the closing bracket neither occurs in the text nor can begin at its last
// character. For `ends]`, plain brackets would close one character early, so it becomes
// [=[ends]]=].
std::string bracket_argument(std::string_view text) {
    std::string equals;
    while (text.find("]" + equals + "]") != std::string_view::npos || text.ends_with("]" + equals))
        equals += '=';
    return fmt::format("[{0}[{1}]{0}]", equals, text);
}

std::string ctest_script_text(std::string_view packages, const std::vector<CTestEntry>& tests) {
    std::string text =
        fmt::format("# Written by Vandrel's test step: the Rust tests of {}.\n", packages);
    for (const auto& test : tests)
        text += test_text(test);
    return text;
}

}  // namespace vandrel::step
