// The CMake target names of the import targets: an executable named like an imported library
// is imported as "<name>-bin", and any other name that two targets would declare stops the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// Gives each executable of `targets` whose name is that of an imported library's interface
// target, in either of the library's spellings, the CMake name "<name>-bin". Returns the
// message that stops the run when two targets would still declare one CMake target name (among
// "<name>", "<name>-static", "<name>-shared" and "cargo-build_<name>"), none otherwise.
std::optional<std::string> assign_cmake_names(std::vector<ImportTarget>& targets);

}  // namespace vandrel
