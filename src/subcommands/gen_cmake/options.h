// The `gen-cmake` command line: the subcommand's definition for the parser, and the reading of
// its parse result into the `GenerationOptions` of the run.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "subcommands/gen_cmake/generation_options.h"

namespace vandrel {

// The `gen-cmake` subcommand as registered with the parser, with each of its options.
struct GenCmakeCommand {
    std::shared_ptr<CLI::App> app;
    CLI::Option* configuration_root;
    CLI::Option* configuration_type;
    CLI::Option* configuration_types;
    CLI::Option* crates;
    CLI::Option* target;
    CLI::Option* cargo_version;
    CLI::Option* profile;
    CLI::Option* out_file;
    CLI::Option* no_default_libraries;
    CLI::Option* crate_types;
    CLI::Option* package_facts;
};

// The `gen-cmake` subcommand definition, to be added to the top-level command.
GenCmakeCommand gen_cmake_subcommand();

// Reads the options of a parsed `gen-cmake` subcommand, applying the defaults of absent options.
// A value that is not UTF-8 stops the run.
GenerationOptions read_generation_options(const GenCmakeCommand& command);

}  // namespace vandrel
