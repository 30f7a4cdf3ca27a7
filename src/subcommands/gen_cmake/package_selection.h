// Which packages and targets the script imports: the workspace members' importable targets,
// narrowed to the packages that `--crates` names.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "metadata_query/records.h"
#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// The workspace members, in metadata order, narrowed to `crates` when it is not empty; each once.
std::vector<const PackageRecord*> select_packages(const WorkspaceMetadata& metadata,
                                                  const std::vector<std::string_view>& crates);

// The importable targets of the packages that `select_packages` selects, in their order; with
// `library_types`, every library that can take them is a library of those types.
std::vector<ImportTarget> select_import_targets(
    const WorkspaceMetadata& metadata, const std::vector<std::string_view>& crates,
    std::optional<LibraryTypes> library_types = std::nullopt);

}  // namespace vandrel
