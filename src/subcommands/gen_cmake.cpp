#include "subcommands/gen_cmake.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "exit_status.h"
#include "fatal.h"
#include "script_output.h"
#include "subcommands/gen_cmake/cmake_target_names.h"
#include "subcommands/gen_cmake/package_facts.h"
#include "subcommands/gen_cmake/package_selection.h"
#include "subcommands/gen_cmake/platform.h"
#include "subcommands/gen_cmake/script_names.h"
#include "subcommands/gen_cmake/target_cmake.h"
#include "util/descriptor_io.h"
#include "util/paths.h"
#include "util/semantic_version.h"

namespace vandrel {
namespace {

constexpr std::string_view script_header = "cmake_minimum_required(VERSION 3.15)\n\n";
constexpr std::string_view unknown_target_warning = "WARNING: The target was not recognized.\n";

// One build configuration: its type, if any, and the folder that holds its `.cargo/config`.
struct ConfigurationFolder {
    std::optional<std::string_view> configuration_type;
    std::filesystem::path folder;
};

[[noreturn]] void fatal_with(std::string_view message, const std::error_code& error) {
    fatal(message, debug_description(IoError{error.value()}));
}

SemanticVersion parse_cargo_version(std::string_view text) {
    auto version = parse_semantic_version(text);
    if (!version) {
        fatal("cargo-version must be a semver-compatible version!",
              debug_description(version.error()));
    }
    return std::move(version).value();
}

void check_profile_version(const GenerationOptions& options, const SemanticVersion& version) {
    if (options.profile && version < release_version(1, 57, 0)) {
        fatal("Selecting a custom cargo profile requires rust/cargo >= 1.57.0");
    }
}

// Opens the file `path_text` for writing, creating its missing folders; a folder that cannot be
// created stops the run, and so does a file that cannot be opened, with `open_message`.
UniqueFd opened_file(std::string_view path_text, std::string_view open_message) {
    std::filesystem::path path = path_from_utf8(path_text);
    std::filesystem::path parent = path.parent_path();
    std::error_code error;
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    if (error)
        fatal_with("Failed to create directory!", error);
    auto file = create_for_writing(path);
    if (!file)
        fatal(open_message, debug_description(file.error()));
    return std::move(file).value();
}

ScriptOutput open_script_output(const std::optional<std::string_view>& out_file) {
    if (!out_file)
        return ScriptOutput::to_descriptor(STDOUT_FILENO, Buffering::blocks);
    return ScriptOutput::to_owned_descriptor(opened_file(*out_file, "Unable to open out-file!"),
                                             Buffering::blocks);
}

// Writes the package facts of the selected packages and the manifests of the packages that cargo
// reads from a folder to `--package-facts`, when it was given. A
// value that the facts cannot hold stops the run, as the opening of the file can.
Result<void, IoError> write_package_facts(const RunContext& context,
                                          const GenerationOptions& options) {
    if (!options.package_facts)
        return {};
    auto text = package_facts_text(select_packages(context.metadata, options.crates),
                                   context.metadata.packages);
    if (!text)
        fatal(text.error());
    ScriptOutput out = ScriptOutput::to_owned_descriptor(
        opened_file(*options.package_facts, "Unable to open package-facts file!"));
    VANDREL_TRY(out.write(text.value()));
    return out.finish();
}

// A type that the script cannot write, or a folder without `.cargo/config` (links followed),
// stops the run.
ConfigurationFolder checked_folder(std::optional<std::string_view> type,
                                   std::filesystem::path folder) {
    if (auto message = type ? unwritable_configuration_type(*type) : std::nullopt)
        fatal(*message);
    std::error_code error;
    if (!std::filesystem::exists(folder / ".cargo/config", error)) {
        fatal("Target config_folder '" + utf8_of(folder) + "' must contain a '.cargo/config'.");
    }
    return ConfigurationFolder{type, std::move(folder)};
}

std::vector<ConfigurationFolder> configuration_list(const GenerationOptions& options) {
    std::filesystem::path root = path_from_utf8(options.configuration_root);
    if (!options.configuration_types)
        return {checked_folder(options.configuration_type, root)};
    std::vector<ConfigurationFolder> folders;
    for (std::string_view type : *options.configuration_types) {
        folders.push_back(checked_folder(type, root / path_from_utf8(type)));
    }
    return folders;
}

// Writes the locations of every target for `configuration`, from inside its folder. What the
// output holds is written before each check that can stop the run, so that a failed write is
// still returned as it would be without a buffer, and a stop keeps all that came before it.
Result<void, IoError> write_locations(const ConfigurationFolder& configuration,
                                      const std::vector<ImportTarget>& targets, ScriptOutput& out,
                                      const TargetPlatform& platform, ConfigurationMode mode) {
    VANDREL_TRY(out.flush());
    std::error_code error;
    std::filesystem::path start = std::filesystem::current_path(error);
    if (error)
        fatal_with("Could not get current directory!", error);
    std::filesystem::current_path(configuration.folder, error);
    if (error)
        fatal_with("Could not change directory to the Config directory!", error);
    for (const ImportTarget& target : targets) {
        VANDREL_TRY(
            write_config_locations(target, out, platform, mode, configuration.configuration_type));
    }
    VANDREL_TRY(out.flush());
    std::filesystem::current_path(start, error);
    if (error)
        fatal_with("Could not return to the build root directory!", error);
    return {};
}

// Every target's declarations and build call, all written out before the run goes on: a failed
// write among them stops the run.
Result<void, IoError> write_import_blocks(const std::vector<ImportTarget>& targets,
                                          const GenerationOptions& options,
                                          const TargetPlatform& platform, ScriptOutput& out) {
    DefaultLibraries libraries =
        options.no_default_libraries ? DefaultLibraries::Omit : DefaultLibraries::Include;
    for (const ImportTarget& target : targets)
        VANDREL_TRY(write_import_target(target, out, platform, options.profile, libraries));
    return out.flush();
}

// The script in its order. The header is written out before the folders are checked, so that
// its failed write is returned and a missing folder leaves it written.
Result<void, IoError> write_script(const RunContext& context, const GenerationOptions& options,
                                   const TargetPlatform& platform, ScriptOutput& out) {
    VANDREL_TRY(out.write(script_header));
    VANDREL_TRY(out.flush());
    std::vector<ConfigurationFolder> configurations = configuration_list(options);
    std::vector<ImportTarget> targets =
        select_import_targets(context.metadata, options.crates, options.library_types);
    if (auto message = unwritable_target_text(targets))
        fatal(*message);
    if (auto message = assign_cmake_names(targets))
        fatal(*message);
    if (auto written = write_import_blocks(targets, options, platform, out); !written)
        fatal(debug_description(written.error()));
    VANDREL_TRY(out.write("\n"));
    ConfigurationMode mode =
        options.configuration_types ? ConfigurationMode::Multi : ConfigurationMode::Single;
    for (const ConfigurationFolder& configuration : configurations) {
        VANDREL_TRY(write_locations(configuration, targets, out, platform, mode));
    }
    return out.finish();
}

}  // namespace

IoError run_gen_cmake(const RunContext& context, const GenerationOptions& options) {
    SemanticVersion version = parse_cargo_version(options.cargo_version);
    std::optional<KnownTarget> known_target = find_known_target(options.target);
    if (!known_target) {
        auto warned = ScriptOutput::to_descriptor(STDOUT_FILENO).write(unknown_target_warning);
        if (!warned)
            return warned.error();
    }
    check_profile_version(options, version);
    TargetPlatform platform = build_target_platform(version, known_target);
    ScriptOutput out = open_script_output(options.out_file);
    auto written = write_script(context, options, platform, out);
    if (!written)
        return written.error();
    if (auto facts = write_package_facts(context, options); !facts)
        return facts.error();
    std::exit(exit_code(ExitStatus::success));
}

}  // namespace vandrel
