// Import targets: which Cargo targets the script imports and how, the names of their artifacts,
// and the CMake text written for each (declarations, build call, locations per configuration).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/io_error.h"
#include "metadata_query/records.h"
#include "util/result.h"
#include "script_output.h"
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

enum class DefaultLibraries { Include, Omit };
enum class ConfigurationMode { Single, Multi };

// Declarations of `target`, its default link libraries, flavour switch, build call and a blank
// line. Returns the first failed write's error; stops the run on a library without a flavour.
Result<void, IoError> write_import_target(const ImportTarget& target, ScriptOutput& out,
                                          const TargetPlatform& platform,
                                          std::optional<std::string_view> profile,
                                          DefaultLibraries default_libraries);

// The `_add_cargo_build(...)` call of `target`; the manifest path is escaped for its quotes.
Result<void, IoError> write_build_call(const ImportTarget& target, ScriptOutput& out,
                                       const TargetPlatform& platform,
                                       std::optional<std::string_view> profile);

// The IMPORTED_LOCATION (and IMPORTED_IMPLIB) properties of `target` for one configuration.
// Stops the run when `mode` is `Multi` and `config_type` is absent.
Result<void, IoError> write_config_locations(const ImportTarget& target, ScriptOutput& out,
                                             const TargetPlatform& platform, ConfigurationMode mode,
                                             std::optional<std::string_view> config_type);

}  // namespace vandrel
