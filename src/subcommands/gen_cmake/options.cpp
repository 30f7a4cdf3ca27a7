/*
 * Defines the `gen-cmake` options on a CLI11 app and later turns what was parsed into
 * GenerationOptions. The order is fixed: gen_cmake_subcommand builds the command, the parser runs,
 * and read_generation_options then reads through the option pointers kept in the command. The app
 * owns those options and their texts, so it must outlive both the command's pointers and the views
 * handed to the run. Unacceptable values end the run through fatal instead of being returned as
 * errors.
 */
#include "subcommands/gen_cmake/options.h"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "command_line.h"
#include "fatal.h"
#include "util/quoted.h"
#include "util/utf8.h"

namespace vandrel {
namespace {

// The name of `option` in messages: its long name, which the parser tells of a hidden option too.
std::string message_name(const CLI::Option& option) {
    // Relies on every option having a long name, as front() of an empty list is undefined;
    // `-o,--out-file` is reported as --out-file.
    return "--" + option.get_lnames().front();
}

// Stops the run when a value of `option` is not UTF-8; returns `value` otherwise.
std::string_view checked_text(const CLI::Option& option, std::string_view value) {
    if (auto error = find_utf8_error(value)) {
        fatal(fmt::format("The value of {} is not valid UTF-8", message_name(option)),
              debug_description(*error));
    }
    return value;
}

std::optional<std::string_view> single_value(const CLI::Option& option) {
    // An absent option has no results, so this check must come before front().
    if (option.count() == 0)
        return std::nullopt;
    return checked_text(option, option.results().front());
}

// Keeps an absent option apart from a given one, which matters for --configuration-types: its mere
// presence selects the multi-configuration mode.
std::optional<std::vector<std::string_view>> list_value(const CLI::Option& option) {
    if (option.count() == 0)
        return std::nullopt;
    std::vector<std::string_view> values = list_values(option);
    for (std::string_view value : values)
        checked_text(option, value);
    return values;
}

// The crate types that `--crate-types` names; any other value stops the run.
std::optional<LibraryTypes> library_types(const CLI::Option& option) {
    // The values have passed the UTF-8 check by the time they are compared or quoted in a message.
    auto values = list_value(option);
    if (!values)
        return std::nullopt;
    // Values add up: staticlib and cdylib together set both flags, and repeating one changes
    // nothing. The comparison is exact, so `StaticLib` is refused.
    LibraryTypes types;
    for (std::string_view value : *values) {
        if (value == "staticlib") {
            types.staticlib = true;
        } else if (value == "cdylib") {
            types.cdylib = true;
        } else {
            fatal(fmt::format("{} takes staticlib and cdylib, not {}", message_name(option),
                              quoted(value)));
        }
    }
    return types;
}

}  // namespace

GenCmakeCommand gen_cmake_subcommand() {
    GenCmakeCommand command;
    // The app lives on the heap under shared ownership, so returning the command does not move it
    // and the raw option pointers stay valid.
    command.app = std::make_shared<CLI::App>("", "gen-cmake");
    CLI::App& app = *command.app;
    command.configuration_root =
        add_single_option(app, "--configuration-root", "DIRECTORY",
                          "Specifies a root directory for configuration folders. E.g. Win32 in VS "
                          "Generator.");
    command.configuration_type = add_single_option(
        app, "--configuration-type", "type",
        "Specifies the configuration type to use in a single configuration environment.");
    command.configuration_types = add_list_option(
        app, "--configuration-types", "types",
        "Specifies the configuration types to use in a multi-configuration environment.");
    // Giving both options is a parse error. Without this the run would use the list and silently
    // ignore the single type.
    command.configuration_type->excludes(command.configuration_types);
    command.configuration_types->excludes(command.configuration_type);
    command.crates = add_list_option(app, "--crates", "crates",
                                     "Specifies which crates of the workspace to import");
    // required() makes the parse fail when the option is missing; the reading below dereferences
    // this value and the cargo version without a check.
    command.target =
        add_single_option(app, "--target", "TRIPLE", "The build target being used.")->required();
    command.cargo_version =
        add_single_option(app, "--cargo-version", "VERSION", "Version of target cargo")->required();
    command.profile =
        add_single_option(app, "--profile", "PROFILE", "Custom cargo profile to select.");
    command.out_file = add_single_option(app, "-o,--out-file", "FILE",
                                         "Output CMake file name. Defaults to stdout.");
    command.no_default_libraries = add_single_flag(
        app, "--no-default-libraries",
        "Do not include libraries usually included by default. Use for no-std crates");
    // For the module only: in the group "", which the help leaves out.
    app.formatter(std::make_shared<HiddenOptionsFormatter>());
    command.crate_types =
        add_list_option(app, "--crate-types", "types", "Imports every library as these crate types")
            ->group("");
    command.package_facts = add_single_option(app, "--package-facts", "FILE",
                                              "Writes what the module needs of each package")
                                ->group("");
    return command;
}

// Call it only after a successful parse that included this subcommand.
GenerationOptions read_generation_options(const GenCmakeCommand& command) {
    GenerationOptions options;
    // When the option is absent, the member's own default "." is kept.
    options.configuration_root =
        single_value(*command.configuration_root).value_or(options.configuration_root);
    options.configuration_type = single_value(*command.configuration_type);
    options.configuration_types = list_value(*command.configuration_types);
    // An absent --crates becomes an empty list, so the run cannot tell the two apart.
    options.crates = list_value(*command.crates).value_or(std::vector<std::string_view>{});
    options.target = *single_value(*command.target);
    options.cargo_version = *single_value(*command.cargo_version);
    options.profile = single_value(*command.profile);
    options.out_file = single_value(*command.out_file);
    options.no_default_libraries = command.no_default_libraries->count() > 0;
    // Stays empty without --crate-types, which differs from a value with neither flag set.
    options.library_types = library_types(*command.crate_types);
    options.package_facts = single_value(*command.package_facts);
    return options;
}

}  // namespace vandrel
