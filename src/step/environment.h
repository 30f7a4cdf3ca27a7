// The environment that cargo, build scripts and test programs get from a step: this process's,
// without CARGO_TARGET_DIR (which would replace the import's target directory), with the plan's
// entries added.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vandrel::step {

// `base` (NAME=value texts) without CARGO_TARGET_DIR, each of `entries` replacing the variable of
// its name or added after the others.
std::vector<std::string> child_environment(const std::vector<std::string>& base,
                                           const std::vector<std::string>& entries);

// This process's environment as NAME=value texts.
std::vector<std::string> process_environment();

// The value of `name` in `environment`, or null when it is not set there.
const char* environment_value(const std::vector<std::string>& environment, std::string_view name);

}  // namespace vandrel::step
