// The cargo step of one import in one configuration (`vandrel-step cargo <plan>`): runs cargo,
// places the artifacts, writes the linker scripts and the build-script output links, then the
// depfile and the stamp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "step/step_run.h"

namespace vandrel::step {

// Runs the step of the plan in `plan_file` (and of the link plan beside it); status lines go to
// `notes`. An error after cargo's own messages when cargo fails.
Result<void, StepError> run_cargo_step(const std::filesystem::path& plan_file, const Notes& notes);

// The folder that `target-dir = "<folder>"` of the cargo configuration text `config` names (a
// TOML basic string), or `<root>/target`, cargo's own choice, when it names none.
std::string target_dir_in_config(std::string_view config, const std::string& root);

// A digest of the names and contents of the `files` that exist, which changes when one does.
std::string link_digest(const std::vector<std::string>& files);

}  // namespace vandrel::step
