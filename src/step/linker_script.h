// The linker script of a Rust static library: the native libraries that the workspace's build
// scripts link, which a GNU-compatible linker reads after the library on the link line.
#pragma once

#include <string>
#include <vector>

#include "step/cargo_messages.h"

namespace vandrel::step {

// The script for the build scripts' `runs`: their search folders first, then their libraries;
// static native libraries (bundled into the Rust library) and frameworks are left out.
std::string linker_script_text(const std::vector<BuildScriptRun>& runs);

}  // namespace vandrel::step
