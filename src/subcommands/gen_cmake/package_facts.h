// The package facts (`--package-facts`): what the module learns of each selected package besides
// its imported targets, namely its folder, the features it declares and its library with that
// library's crate types, and the manifests of every package that cargo reads from a folder;
// one `<key> <value>` entry a line, as the module reads them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "metadata_query/records.h"
#include "util/result.h"

namespace vandrel {

// The entries of `packages`, in their order: for each `package <name>`, `package_dir <folder of
// its manifest>`, `package_feature <feature>` for each declared feature, and for a package with
// a library `library <target name>` and `library_types <its kinds joined by ",">`. Fails with the
// message that stops the run for the first value that holds a line break or a NUL. Then, for each
// package of `metadata_packages` that cargo reads from a folder, in their order, `manifest <its
// manifest path>`, or `unlisted_manifest <the path quoted>` for one that a line cannot hold: what
// cargo reports depends on those files.
Result<std::string, std::string> package_facts_text(
    const std::vector<const PackageRecord*>& packages,
    std::span<const PackageRecord> metadata_packages);

}  // namespace vandrel
