/*
 * Narrows cargo's metadata to the workspace members that the crate filter admits, then turns their
 * targets into import targets. `select_import_targets` builds on `select_packages`, so both follow
 * the same filter and metadata order.
 */
#include "subcommands/gen_cmake/package_selection.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace vandrel {
namespace {

// Matches whole names byte for byte, so `my_util` does not find `my-util`.
bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<const PackageRecord*> select_packages(const WorkspaceMetadata& metadata,
                                                  const std::vector<std::string_view>& crates) {
    std::unordered_set<std::string_view> members(metadata.workspace_members.begin(),
                                                 metadata.workspace_members.end());
    std::vector<const PackageRecord*> selected;
    // Walking the packages rather than `crates` keeps metadata order and selects a package once
    // even if its name is given twice.
    for (const PackageRecord& package : metadata.packages) {
        if (!members.contains(package.id))
            continue;
        if (!crates.empty() && !contains(crates, package.name))
            continue;
        // The pointer refers into `metadata.packages`, so it lasts only as long as that vector
        // stays in place.
        selected.push_back(&package);
    }
    return selected;
}

std::vector<ImportTarget> select_import_targets(const WorkspaceMetadata& metadata,
                                                const std::vector<std::string_view>& crates,
                                                std::optional<LibraryTypes> library_types) {
    std::vector<ImportTarget> selected;
    for (const PackageRecord* package : select_packages(metadata, crates)) {
        // One copy per package, shared by its import targets, lets them outlive
        // `metadata.packages`.
        auto shared = std::make_shared<const PackageRecord>(*package);
        for (const TargetRecord& target : shared->targets) {
            auto import = library_types ? classify_target(shared, target, *library_types)
                                        : classify_target(shared, target);
            // A target that cannot be imported yields nothing and is skipped.
            if (import)
                selected.push_back(std::move(*import));
        }
    }
    return selected;
}

}  // namespace vandrel
