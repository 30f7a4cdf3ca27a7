// The `gen-cmake` command line: the subcommand's definition for the parser and the
// `GenerationOptions` record that the generation run reads from its parse result.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vandrel {

// The parsed `gen-cmake` options; texts borrow from the parser, which outlives the run.
struct GenerationOptions {
    std::string_view configuration_root = ".";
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

// Reads the options of a parsed `gen-cmake` subcommand, applying the defaults of absent options.
// A value that is not UTF-8 stops the run.
GenerationOptions read_generation_options(const CLI::App& subcommand);

}  // namespace vandrel
