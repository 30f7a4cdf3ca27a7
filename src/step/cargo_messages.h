// Cargo's JSON messages (`--message-format json-render-diagnostics`) read into records: what
// each unit built, and what the build scripts told rustc to link.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::step {

// A `compiler-artifact` message.
struct CompilerArtifact {
    std::string package_id{};
    std::string manifest_path{};
    std::string target_name{};
    std::vector<std::string> kinds{};        // the target's
    std::vector<std::string> crate_types{};  // the target's
    bool doctest = false;                    // the target's
    bool test_profile = false;               // built as a test program
    std::vector<std::string> filenames{};
    std::optional<std::string> executable{};
};

// A `build-script-executed` message.
struct BuildScriptRun {
    std::string package_id{};
    std::vector<std::string> linked_libs{};
    std::vector<std::string> linked_paths{};
    std::string out_dir{};
};

struct CargoMessages {
    std::vector<CompilerArtifact> artifacts;
    std::vector<BuildScriptRun> build_scripts;
};

// The messages of these two kinds among the lines of `output`; lines that are no JSON object
// of a known reason (cargo's other messages, or what a build tool printed) are skipped.
CargoMessages read_cargo_messages(std::string_view output);

// The package name in cargo's package id: `<name> <version> (<source>)` from older cargo;
// `<source>#<name>@<version>`, or `<source>#<version>` where the source's last folder is the
// name, from newer.
std::string package_of_id(std::string_view id);

// Whether the package id names a package of the file system (`path+file://`), not one of a
// registry or a git repository.
bool is_path_package(std::string_view id);

}  // namespace vandrel::step
