/*
 * Turns checked-in fixtures into the inputs and expected outputs of gen-cmake tests. A metadata
 * fixture becomes a one-line copy in the test's directory, the argument builders put the target
 * options before the test's own, and gen_cmake_child joins both into a ToolChild whose environment
 * names the copy. The copy must therefore exist before the tool runs.
 */
#include "gen_cmake_fixtures.h"

#include <string>

namespace vandrel::testing {

void add_cargo_config(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / ".cargo");
    write_file(folder / ".cargo/config", "");
}

std::filesystem::path source_file(std::string_view relative) {
    return std::filesystem::path(TESTS_SOURCE_DIR) / "gen_cmake" / relative;
}

std::filesystem::path metadata_line_file(std::string_view name,
                                         const std::filesystem::path& directory) {
    std::string text = read_file(source_file("metadata/" + std::string(name) + ".json"));
    // JSON strings cannot hold a raw line break, so this removes only layout between tokens and
    // leaves the values unchanged. The single line end is added back on writing.
    std::erase(text, '\n');
    std::filesystem::path line_file = directory / (std::string(name) + ".stdout");
    write_file(line_file, text + "\n");
    return line_file;
}

std::vector<std::string> target_arguments(const char* triple, const char* version,
                                          std::vector<std::string> more) {
    std::vector<std::string> arguments{"--target", triple, "--cargo-version", version};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> linux_arguments(std::vector<std::string> more) {
    return target_arguments(linux_gnu, "1.95.0", std::move(more));
}

std::string golden_script(std::string_view name) {
    return read_file(source_file("golden/" + std::string(name) + ".cmake"));
}

#ifndef _WIN32
ToolChild gen_cmake_child(const std::filesystem::path& metadata, std::vector<std::string> arguments,
                          const std::filesystem::path& directory) {
    std::vector<std::string> command_line = with_fake_cargo("/w/Cargo.toml", {"gen-cmake"});
    // These follow the subcommand, so they are parsed as options of gen-cmake.
    command_line.insert(command_line.end(), arguments.begin(), arguments.end());
    return ToolChild{
        std::move(command_line), directory, {{"FAKE_CARGO_STDOUT", metadata.string()}}};
}
#endif

}  // namespace vandrel::testing
