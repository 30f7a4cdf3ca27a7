// What the `gen-cmake` process tests share: the metadata fixtures and expected scripts of
// tests/gen_cmake, configuration folders, command lines, and a run against the fake cargo.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_test_support.h"

#ifndef _WIN32
#include "tool_child.h"
#endif

namespace vandrel::testing {

inline constexpr std::string_view script_header = "cmake_minimum_required(VERSION 3.15)\n\n";
inline constexpr std::string_view unknown_target_warning =
    "WARNING: The target was not recognized.\n";
inline constexpr const char* linux_gnu = "x86_64-unknown-linux-gnu";
// The debug descriptions of the system errors that the failure tests meet.
inline const std::string not_found =
    R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })";
inline const std::string storage_full =
    R"(Os { code: 28, kind: StorageFull, message: "No space left on device" })";

// Creates `folder` with an empty `.cargo/config` inside.
void add_cargo_config(const std::filesystem::path& folder);

// The checked-in file tests/gen_cmake/<relative>.
std::filesystem::path source_file(std::string_view relative);

// Writes the metadata fixture tests/gen_cmake/metadata/<name>.json, joined into the one line
// that cargo prints, to `directory` and returns the written file.
std::filesystem::path metadata_line_file(std::string_view name,
                                         const std::filesystem::path& directory);

// `--target <triple> --cargo-version <version>` followed by `more`.
std::vector<std::string> target_arguments(const char* triple, const char* version,
                                          std::vector<std::string> more = {});
// The same for x86_64-unknown-linux-gnu and 1.95.0.
std::vector<std::string> linux_arguments(std::vector<std::string> more = {});

// The expected script tests/gen_cmake/golden/<name>.cmake.
std::string golden_script(std::string_view name);

#ifndef _WIN32
// `vandrel --manifest-path /w/Cargo.toml --cargo <fake cargo> gen-cmake <arguments>` in
// `directory`, with standard output captured; the fake cargo prints the file `metadata`.
ToolChild gen_cmake_child(const std::filesystem::path& metadata, std::vector<std::string> arguments,
                          const std::filesystem::path& directory);
#endif

}  // namespace vandrel::testing
