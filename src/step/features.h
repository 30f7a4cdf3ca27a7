// The features that one cargo command of a step gets: the import's FEATURES items that apply to
// the packages that the command selects.
#pragma once

#include <string>
#include <vector>

#include "step/plan.h"

namespace vandrel::step {

// The items of `features` for a command that selects `selected` of the `imported` packages:
// "q/f" is dropped where q is an imported package outside the command; in a one-package command
// "p/f" becomes "f", and a plain "f" is dropped when the package declares its features and not
// this one; "dep/f" of a name that is no imported package is kept. Order kept, each once.
std::vector<std::string> features_for_command(const std::vector<std::string>& features,
                                              const std::vector<const PackageRecord*>& selected,
                                              const std::vector<PackageRecord>& imported);

}  // namespace vandrel::step
