// Which targets the script imports: the workspace members' importable targets, narrowed to the
// packages that `--crates` names.
#pragma once

#include <string_view>
#include <vector>

#include "metadata_query/records.h"
#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// The workspace members' importable targets, in metadata order, narrowed to `crates` when it is
// not empty.
std::vector<ImportTarget> select_import_targets(const WorkspaceMetadata& metadata,
                                                const std::vector<std::string_view>& crates);

}  // namespace vandrel
