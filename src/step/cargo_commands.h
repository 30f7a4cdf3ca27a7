// The cargo command lines of a step: the one `cargo build` of the plain packages, a
// `cargo rustc` per Rust target with link arguments or crate types, and `cargo test --no-run`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "step/plan.h"

namespace vandrel::step {

// What `--color` cargo gets: none (cargo decides), `never` or `always`.
enum class ColorChoice { cargo_decides, never, always };

// NO_COLOR set -> never; CLICOLOR_FORCE set and not "0" -> always; else cargo decides. `lookup`
// gives a variable's value, or null when it is not set.
ColorChoice color_choice(const std::function<const char*(const char*)>& lookup);

// One command: what it is called in messages ("cargo build"), and its arguments.
struct CargoCommand {
    std::string what;
    std::vector<std::string> argv;
    bool operator==(const CargoCommand&) const = default;
};

// `file://<dir>#<name>`, the `--package` value that names the package in `dir` alone, even where
// a dependency has the same name; the folder written as a URL path. Where the folder holds a
// character that makes cargo read the value as a pattern of names, the name alone.
std::string package_selector(const PackageRecord& package);

// The commands of the cargo step of `plan`: `link_digests[i]` is the digest of the files that
// `plan.link_targets[i]` links.
std::vector<CargoCommand> cargo_step_commands(const Plan& plan, ColorChoice color,
                                              const std::vector<std::string>& link_digests);

// A Rust target with tests: the library's (`--lib`), a program's (`--bin`) or an integration
// test (`--test`).
enum class TestTargetKind { lib, bin, test };
struct TestTarget {
    std::string name;
    TestTargetKind kind = TestTargetKind::lib;
};

// The test targets of each package of `plan` that has link_target records, by package name.
using LinkedTestTargets = std::vector<std::pair<std::string, std::vector<TestTarget>>>;

// The commands that build the test programs of the test step of `plan`: one `cargo test
// --no-run` of the packages without link_target records, and for each test target of the others
// (`linked`) a `cargo rustc --profile test` (`bench` for a release profile) that links what the
// package's library and the program link; `link_digests[i]` as for the cargo step.
std::vector<CargoCommand> test_build_commands(const Plan& plan, ColorChoice color,
                                              const LinkedTestTargets& linked,
                                              const std::vector<std::string>& link_digests);

// The arguments of `cargo test --doc` for `package` after `cargo`, up to the test arguments.
std::vector<std::string> doc_test_arguments(const Plan& plan, const PackageRecord& package);

}  // namespace vandrel::step
