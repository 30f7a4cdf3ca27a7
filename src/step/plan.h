// The plan of a build step: what the module wrote at configure time for one cargo step or test
// step, read from its text of `<key> <value>` lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vandrel::step {

// An imported package: the command selects it as `file://<dir>#<name>`.
struct PackageRecord {
    std::string name{};
    std::string dir{};
    std::vector<std::string> declared_features{};  // none when they are not known
    std::string crate_types{};  // "staticlib,cdylib", or empty for the manifest's own
};

enum class LinkKind { lib, bin };

// A Rust target that `cargo rustc` builds with rustc arguments that link CMake libraries.
struct LinkTarget {
    std::string target{};
    std::string package{};
    LinkKind kind = LinkKind::lib;
    std::vector<std::string> args{};
    std::vector<std::string> inputs{};
};

enum class ArtifactKind { static_library, shared_library, executable };

// An artifact that the step places at the destination.
struct ArtifactRecord {
    std::string target{};
    ArtifactKind kind = ArtifactKind::static_library;
    std::string package{};
    std::string file{};
};

struct Plan {
    std::string root{};
    std::string cargo{};
    std::string manifest{};
    std::string cargo_config{};
    std::string target{};
    std::vector<std::string> profile_options{};
    std::string profile_dir{};
    std::vector<std::string> options{};
    std::vector<std::string> features{};
    std::vector<std::string> env{};
    std::string state{};
    std::string depfile_target{};
    std::string top_build_dir{};
    std::string stale_depends{};
    std::vector<std::string> inputs{};
    std::vector<PackageRecord> packages;
    std::vector<LinkTarget> link_targets;
    // The cargo step's
    std::string destination{};
    bool makefile = false;
    std::string rustc_wrapper{};
    std::vector<ArtifactRecord> artifacts;
    // The test step's
    std::string cmake{};
    std::vector<std::string> doc_env{};
    std::vector<std::string> test_args{};
    std::vector<std::string> emulator{};
    std::string cargo_stamp{};
    std::string script{};
    std::string test_fixture{};  // the CTest fixture that builds the test programs, if any
};

// A line that the reader cannot take, with its number (from 1) and what is wrong with it.
struct PlanError {
    std::size_t line = 0;
    std::string message{};
    bool operator==(const PlanError&) const = default;
};

// The package of `packages` named `name`, or none.
const PackageRecord* find_package(const std::vector<PackageRecord>& packages,
                                  std::string_view name);

// Adds the entries of the plan text `text` to `plan`; the first line it cannot take is an error
// (an unknown key, a record entry outside its record, a value out of its set).
Result<void, PlanError> read_plan(std::string_view text, Plan& plan);

}  // namespace vandrel::step
