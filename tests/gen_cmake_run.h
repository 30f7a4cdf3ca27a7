// Runs the built tool's `gen-cmake` against the fake cargo in a scratch directory: metadata
// fixtures, configuration folders, where standard output goes, and a file size limit.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_test_support.h"

namespace vandrel::testing {

inline constexpr std::string_view script_header = "cmake_minimum_required(VERSION 3.15)\n\n";
inline constexpr std::string_view unknown_target_warning =
    "WARNING: The target was not recognized.\n";
inline constexpr const char* linux_gnu = "x86_64-unknown-linux-gnu";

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

// One run of `vandrel ... gen-cmake <arguments>`; the fake cargo replays `metadata`.
struct GenCmakeRun {
    std::filesystem::path metadata;
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    // Standard output goes to this file (opened for writing) instead of being captured.
    std::optional<std::filesystem::path> stdout_path = std::nullopt;
    // The cargo program and manifest that the tool is given; by default the fake cargo.
    std::string cargo = FAKE_CARGO_EXECUTABLE;
    std::string manifest_path = "/w/Cargo.toml";
    // See `ToolChild::file_size_limit`.
    std::optional<rlim_t> file_size_limit = std::nullopt;
};

struct RunResult {
    // The exit status, or 128 plus the number of the signal that ended the process.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool and waits for it; `out` is empty when `stdout_path` was given.
RunResult run_gen_cmake(const GenCmakeRun& run);

// What to do with the tool's standard output pipe once a marker has been read.
enum class PipeAfterMarker { KeepReading, Close };

// Runs the tool with its standard output on a pipe. As soon as the text read so far contains
// `marker`, `at_marker` runs while the tool is still writing; then the pipe is read to its end,
// or closed. `out` holds what was read.
RunResult run_gen_cmake_on_pipe(const GenCmakeRun& run, std::string_view marker,
                                const std::function<void()>& at_marker, PipeAfterMarker after);

}  // namespace vandrel::testing
