// Import targets: which Cargo targets the script imports and how, and the names of their
// artifacts on each platform class.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metadata_query/records.h"
#include "subcommands/gen_cmake/platform.h"

namespace vandrel {

// How a target is imported: a library with its static and/or shared flavour, or an executable.
struct ImportKind {
    enum class Form { Library, Executable };
    Form form;
    bool has_staticlib = false;
    bool has_cdylib = false;
};

// One Cargo target that the script imports; targets of one package share one package copy.
struct ImportTarget {
    std::shared_ptr<const PackageRecord> package;
    TargetRecord target;
    ImportKind import_kind;
};

// A library when `target`'s kinds hold "staticlib" or "cdylib", an executable for "bin", else none.
std::optional<ImportTarget> classify_target(std::shared_ptr<const PackageRecord> package,
                                            TargetRecord target);

// The target name with every "-" replaced by "_".
std::string artifact_stem(const ImportTarget& target);

// The artifact file names on `platform`'s class. Only the two Windows classes produce an import
// library ("{stem}.dll.lib" for MSVC, else "lib{stem}.dll.a"), and only MSVC a debug database.
std::string static_library_file(const ImportTarget& target, const TargetPlatform& platform);
std::string shared_library_file(const ImportTarget& target, const TargetPlatform& platform);
std::string import_library_file(const ImportTarget& target, const TargetPlatform& platform);
std::string debug_database_file(const ImportTarget& target);
std::string executable_file(const ImportTarget& target, const TargetPlatform& platform);

// The files, without directories, that Cargo's build of `target` leaves behind.
std::vector<std::string> build_byproducts(const ImportTarget& target,
                                          const TargetPlatform& platform);

}  // namespace vandrel
