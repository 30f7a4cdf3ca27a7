// The CTest script of a test step: an add_test() per Rust test with its properties, in the text
// that CTest reads through the directory's TEST_INCLUDE_FILES.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vandrel::step {

// One CTest test.
struct CTestEntry {
    std::string name{};
    std::vector<std::string> command{};
    std::string working_directory{};
    std::vector<std::string> environment{};  // NAME=value
    std::string label{};
    bool disabled = false;
    // Whether output that says no test ran is a failure: a Rust test that no longer exists runs
    // none, which is no pass.
    bool fails_when_none_ran = true;
};

// `text` as a CMake bracket argument whose brackets the text cannot end.
std::string bracket_argument(std::string_view text);

// The script: a comment naming `packages`, then each test.
std::string ctest_script_text(std::string_view packages, const std::vector<CTestEntry>& tests);

}  // namespace vandrel::step
