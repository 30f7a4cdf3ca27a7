// The texts that the script cannot hold as they are: package and target names, which it writes
// outside quotes, configuration types, which go into property names, and a NUL anywhere. They
// are checked before they are written, so that no value from outside can inject CMake code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// The message that stops the run for the first text of `targets` that the script cannot hold:
// a manifest path, package name or target name with a NUL, or a package or target name that is
// empty or holds a character outside A-Z a-z 0-9 _ . + -. None when every text can be written.
std::optional<std::string> unwritable_target_text(const std::vector<ImportTarget>& targets);

// The message that stops the run for a configuration type that holds whitespace, a control
// character or one of `" \ $ ; ( ) # [ ]`; none for any other type, letters outside ASCII
// included.
std::optional<std::string> unwritable_configuration_type(std::string_view type);

}  // namespace vandrel
