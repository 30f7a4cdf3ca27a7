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

// The crate types that every library of the imported packages is built and imported as, in place
// of those of its manifest (`--crate-types`): at least one of the two.
struct LibraryTypes {
    bool staticlib = false;
    bool cdylib = false;
};

// One Cargo target that the script imports; targets of one package share one package copy.
// `cmake_name` names its CMake targets: the Cargo target name, which file names keep, or for an
// executable named like an imported library that name and "-bin".
struct ImportTarget {
    std::shared_ptr<const PackageRecord> package;
    TargetRecord target;
    ImportKind import_kind;
    std::string cmake_name;
};

// A library when `target`'s kinds hold "staticlib" or "cdylib", an executable for "bin", else none.
std::optional<ImportTarget> classify_target(std::shared_ptr<const PackageRecord> package,
                                            TargetRecord target);

// The same, except that a library target that can take other crate types (see below) is a
// library of exactly `library_types`, whatever its kinds.
std::optional<ImportTarget> classify_target(std::shared_ptr<const PackageRecord> package,
                                            TargetRecord target, LibraryTypes library_types);

// Whether `target` is the package's library: its kinds hold one of cargo's library crate types
// (lib, rlib, dylib, cdylib, staticlib, proc-macro).
bool is_library_target(const TargetRecord& target);

// Whether cargo can build the library `target` as a staticlib or a cdylib (`cargo rustc
// --crate-type`): every library but a procedural macro, which is a plugin of the compiler.
bool takes_other_crate_types(const TargetRecord& target);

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
