// The `gen-cmake` subcommand: its options, the choice of targets to import, and the run that
// writes the CMake script.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "io_error.h"
#include "metadata_query.h"
#include "run_context.h"
#include "subcommands/gen_cmake/target.h"

namespace vandrel {

// The parsed `gen-cmake` options; texts borrow from the parser, which outlives the run.
struct GenerationOptions {
    std::string_view configuration_root;
    std::optional<std::string_view> configuration_type;
    std::optional<std::vector<std::string_view>> configuration_types;
    std::vector<std::string_view> crates;
    std::string_view target;
    std::string_view cargo_version;
    std::optional<std::string_view> profile;
    std::optional<std::string_view> out_file;
    bool no_default_libraries = false;
};

// The `gen-cmake` subcommand definition, to be added to the top-level command.
std::shared_ptr<CLI::App> gen_cmake_subcommand();

// Reads the options of a parsed `gen-cmake` subcommand; stops the run on a value that is not UTF-8.
GenerationOptions read_generation_options(const CLI::App& subcommand);

// The workspace members' importable targets, in metadata order, narrowed to `crates` when it is
// not empty.
std::vector<ImportTarget> select_import_targets(const WorkspaceMetadata& metadata,
                                                const std::vector<std::string_view>& crates);

// Writes the script and ends the process with status 0; returns only the error of a failed write.
IoError run_gen_cmake(const RunContext& context, const GenerationOptions& options);

}  // namespace vandrel
