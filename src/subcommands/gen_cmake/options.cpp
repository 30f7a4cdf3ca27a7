#include "subcommands/gen_cmake/options.h"

#include <fmt/format.h>

#include "command_line.h"
#include "fatal.h"
#include "util/utf8.h"

namespace vandrel {
namespace {

// Stops the run when a value of `option` is not UTF-8; returns `value` otherwise.
std::string_view checked_text(const CLI::Option& option, std::string_view value) {
    if (auto error = find_utf8_error(value)) {
        fatal(fmt::format("The value of {} is not valid UTF-8", option.get_name()),
              debug_description(*error));
    }
    return value;
}

std::optional<std::string_view> single_value(const CLI::App& subcommand, const char* name) {
    const CLI::Option& option = *subcommand.get_option(name);
    if (option.count() == 0)
        return std::nullopt;
    return checked_text(option, option.results().front());
}

std::optional<std::vector<std::string_view>> list_value(const CLI::App& subcommand,
                                                        const char* name) {
    const CLI::Option& option = *subcommand.get_option(name);
    if (option.count() == 0)
        return std::nullopt;
    std::vector<std::string_view> values = list_values(option);
    for (std::string_view value : values)
        checked_text(option, value);
    return values;
}

}  // namespace

std::shared_ptr<CLI::App> gen_cmake_subcommand() {
    auto subcommand = std::make_shared<CLI::App>("", "gen-cmake");
    CLI::App& app = *subcommand;
    add_single_option(app, "--configuration-root", "DIRECTORY",
                      "Specifies a root directory for configuration folders. E.g. Win32 in VS "
                      "Generator.");
    CLI::Option* type = add_single_option(
        app, "--configuration-type", "type",
        "Specifies the configuration type to use in a single configuration environment.");
    CLI::Option* types = add_list_option(
        app, "--configuration-types", "types",
        "Specifies the configuration types to use in a multi-configuration environment.");
    type->excludes(types);
    types->excludes(type);
    add_list_option(app, "--crates", "crates", "Specifies which crates of the workspace to import");
    add_single_option(app, "--target", "TRIPLE", "The build target being used.")->required();
    add_single_option(app, "--cargo-version", "VERSION", "Version of target cargo")->required();
    add_single_option(app, "--profile", "PROFILE", "Custom cargo profile to select.");
    add_single_option(app, "-o,--out-file", "FILE", "Output CMake file name. Defaults to stdout.");
    add_single_flag(app, "--no-default-libraries",
                    "Do not include libraries usually included by default. Use for no-std crates");
    return subcommand;
}

GenerationOptions read_generation_options(const CLI::App& subcommand) {
    GenerationOptions options;
    options.configuration_root =
        single_value(subcommand, "--configuration-root").value_or(options.configuration_root);
    options.configuration_type = single_value(subcommand, "--configuration-type");
    options.configuration_types = list_value(subcommand, "--configuration-types");
    options.crates = list_value(subcommand, "--crates").value_or(std::vector<std::string_view>{});
    options.target = *single_value(subcommand, "--target");
    options.cargo_version = *single_value(subcommand, "--cargo-version");
    options.profile = single_value(subcommand, "--profile");
    options.out_file = single_value(subcommand, "--out-file");
    options.no_default_libraries = subcommand.get_option("--no-default-libraries")->count() > 0;
    return options;
}

}  // namespace vandrel
