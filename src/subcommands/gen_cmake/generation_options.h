// What the generation run reads from the `gen-cmake` command line, without the parser.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "subcommands/gen_cmake/target.h"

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
    // The options that the help leaves out, which only the module gives.
    std::optional<LibraryTypes> library_types;
    std::optional<std::string_view> package_facts;
};

}  // namespace vandrel
