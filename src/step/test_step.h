// The test step of one vandrel_add_tests() call in one configuration (`vandrel-step tests
// <plan>`): builds the packages' test programs, lists their tests and writes the CTest script,
// then the depfile and the stamp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "step/step_run.h"

namespace vandrel::step {

// Runs the step of the plan in `plan_file`; status lines go to `notes`.
Result<void, StepError> run_test_step(const std::filesystem::path& plan_file, const Notes& notes);

// The test names in the output of a test program's `--list --format terse`.
std::vector<std::string> listed_tests(std::string_view output);

}  // namespace vandrel::step
