// The CMake text of one import target: its declarations and default libraries, its cargo build
// call, and where its artifacts lie for one configuration.
#pragma once

#include <optional>
#include <string_view>

#include "script_output.h"
#include "subcommands/gen_cmake/platform.h"
#include "subcommands/gen_cmake/target.h"
#include "util/io_error.h"
#include "util/result.h"

namespace vandrel {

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
