// What the cargo step and the test step share: their plan, their runs of cargo, the files that
// decide what cargo builds, and their end (the depfile and the stamp).
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "step/cargo_commands.h"
#include "step/depfile.h"
#include "step/plan.h"
#include "util/process_runner.h"
#include "util/result.h"

namespace vandrel::step {

// Why a step failed: the one message its entry writes.
struct StepError {
    std::string message;
};

// Takes the status lines a step writes on the way ("Vandrel: ...").
using Notes = std::function<void(std::string_view)>;

// The plan in `file`, and the entries of `extra` when that file exists; an error names the file
// and the line.
Result<Plan, StepError> load_plan(const std::filesystem::path& file,
                                  const std::filesystem::path& extra = {});

// An entry that a step cannot do without: its key and the value the plan gave it.
struct RequiredEntry {
    std::string_view key;
    const std::string& value;
};

// An error naming the first of `entries` that `file` left empty or out.
Result<void, StepError> check_required(const std::filesystem::path& file,
                                       std::initializer_list<RequiredEntry> entries);

// Runs `command` in `root` with `environment`, its standard error the step's own; its standard
// output, or an error after cargo's own messages.
Result<std::string, StepError> run_cargo(const CargoCommand& command, const std::string& root,
                                         const std::vector<std::string>& environment);

// The cargo configuration and toolchain files that apply to a cargo run in `root` (those of
// `root`, its parents, and `cargo_home`), whether they exist or not.
std::vector<std::string> cargo_setting_files(const std::filesystem::path& root,
                                             const std::filesystem::path& cargo_home);

// CARGO_HOME of `environment`, or ~/.cargo.
std::filesystem::path cargo_home_of(const std::vector<std::string>& environment);

// Adds to `prerequisites` what besides the sources decides what cargo builds for `plan`: the
// cargo setting files of its root under `environment`, and the inputs of each link target.
void add_setting_and_link_inputs(const Plan& plan, const std::vector<std::string>& environment,
                                 Prerequisites& prerequisites);

// Ends a step: when it is `complete` and the build tool can track every path of `prerequisites`
// that exists, writes `<stamp>.d` naming those and touches `stamp`; otherwise the stamp stays
// missing, and a note names a path that cannot be tracked.
Result<void, StepError> finish_step(const Plan& plan, const std::filesystem::path& stamp,
                                    const Prerequisites& prerequisites, bool complete,
                                    const Notes& notes);

// Removes `stamp`, so that a step that does not end well leaves none.
Result<void, StepError> remove_stamp(const std::filesystem::path& stamp);

// How a program ended, for a message: its exit code, or "signal <number>".
std::string status_text(const ChildStatus& status);

// "Vandrel: <what> <path>: <the system's reason>", the message of a failed file operation.
StepError file_error(std::string_view what, const std::filesystem::path& path, int code);

}  // namespace vandrel::step
