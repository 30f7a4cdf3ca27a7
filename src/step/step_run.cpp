/*
 * Carries a step from its plan file to its stamp. load_plan and check_required give a plan with
 * the needed entries, run_cargo runs one command for it, and add_setting_and_link_inputs gathers
 * files that finish_step writes to the depfile. The stamp sets the order: remove_stamp has to come
 * before the work and finish_step after it, so that an early return between them leaves no stamp.
 * Failures travel up as a StepError whose message is ready to print.
 */
#include "step/step_run.h"

#include <fmt/format.h>

#include <cstring>
#include <system_error>

#include "step/environment.h"
#include "step/placing.h"
#include "util/process_runner.h"

namespace vandrel::step {
namespace fs = std::filesystem;
namespace {

// What cargo reads in every folder from the working directory up, and in CARGO_HOME.
constexpr std::string_view folder_settings[] = {".cargo/config", ".cargo/config.toml",
                                                "rust-toolchain", "rust-toolchain.toml"};
constexpr std::string_view home_settings[] = {"config", "config.toml"};

// Adds to the plan it is given, so load_plan can call it for two files in turn.
Result<void, StepError> read_plan_file(const fs::path& file, Plan& plan) {
    auto text = read_text(file);
    if (!text)
        return failure(file_error("cannot read the plan", file, text.error().code));
    if (auto read = read_plan(text.value(), plan); !read) {
        return failure(StepError{fmt::format(
            "Vandrel: {}, line {}: {}; the plan was written by another version of Vandrel, or "
            "by hand.",
            file.string(), read.error().line, read.error().message)});
    }
    return {};
}

}  // namespace

std::string status_text(const ChildStatus& status) {
    if (status.kind == ChildStatus::Kind::signaled)
        return fmt::format("signal {}", status.value);
    return fmt::format("{}", status.value);
}

StepError file_error(std::string_view what, const fs::path& path, int code) {
    return {fmt::format("Vandrel: {} {}: {}.", what, path.string(), std::strerror(code))};
}

Result<Plan, StepError> load_plan(const fs::path& file, const fs::path& extra) {
    Plan plan;
    VANDREL_TRY(read_plan_file(file, plan));
    std::error_code error;
    // With the error code, exists gives false instead of throwing, so an extra file that cannot be
    // examined counts as absent. One that exists but cannot be read is an error.
    if (!extra.empty() && fs::exists(extra, error)) {
        VANDREL_TRY(read_plan_file(extra, plan));
    }
    return plan;
}

Result<void, StepError> check_required(const fs::path& file,
                                       std::initializer_list<RequiredEntry> entries) {
    for (const auto& entry : entries) {
        // A key written without a value counts as missing too, since both leave the string empty.
        if (entry.value.empty()) {
            return failure(StepError{fmt::format(
                "Vandrel: {} has no {} entry; the plan was written by another version of "
                "Vandrel, or by hand.",
                file.string(), entry.key)});
        }
    }
    return {};
}

Result<std::string, StepError> run_cargo(const CargoCommand& command, const std::string& root,
                                         const std::vector<std::string>& environment) {
    // Cargo's messages go straight to the step's standard error, so the failure text below needs
    // no more than the command and its status.
    const ProcessSetup setup{.working_directory = root,
                             .environment = &environment,
                             .error_stream = ErrorStream::inherited};
    auto run = run_process(command.argv, setup);
    // An error here means that there is no child status to look at; a cargo that ran and failed is
    // handled next.
    if (!run) {
        return failure(
            StepError{fmt::format("Vandrel: cannot run {} in {}: {}.", command.argv.at(0), root,
                                  std::strerror(run.error().code))});
    }
    if (!run.value().status.success()) {
        return failure(StepError{fmt::format("Vandrel: {} failed ({}).", command.what,
                                             status_text(run.value().status))});
    }
    return std::string(run.value().stdout_bytes.view());
}

std::vector<std::string> cargo_setting_files(const fs::path& root, const fs::path& cargo_home) {
    std::vector<std::string> files;
    // Each folder is added before the end test, so the topmost one is included. For /w/a the
    // folders are /w/a, /w and /, which with four names each and the two home files makes 14
    // paths. The loop ends at a folder that is its own parent, or at the empty path that a
    // relative root leads to.
    for (fs::path folder = root;; folder = folder.parent_path()) {
        for (auto name : folder_settings)
            files.push_back((folder / name).string());
        if (folder == folder.parent_path() || folder.empty())
            break;
    }
    for (auto name : home_settings)
        files.push_back((cargo_home / name).string());
    return files;
}

fs::path cargo_home_of(const std::vector<std::string>& environment) {
    // An empty CARGO_HOME is treated like an unset one.
    if (const char* home = environment_value(environment, "CARGO_HOME"); home && *home)
        return home;
    const char* user_home = environment_value(environment, "HOME");
    return fs::path(user_home ? user_home : "") / ".cargo";
}

void add_setting_and_link_inputs(const Plan& plan, const std::vector<std::string>& environment,
                                 Prerequisites& prerequisites) {
    // Files that do not exist are added as well; finish_step leaves them out.
    for (const auto& file : cargo_setting_files(plan.root, cargo_home_of(environment)))
        prerequisites.add(file);
    for (const auto& link : plan.link_targets) {
        for (const auto& input : link.inputs)
            prerequisites.add(input);
    }
}

Result<void, StepError> remove_stamp(const fs::path& stamp) {
    std::error_code error;
    // Removing a file that is not there sets no error, so a first run passes.
    fs::remove(stamp, error);
    if (error)
        return failure(file_error("cannot remove the stamp", stamp, error.value()));
    return {};
}

Result<void, StepError> finish_step(const Plan& plan, const fs::path& stamp,
                                    const Prerequisites& prerequisites, bool complete,
                                    const Notes& notes) {
    std::vector<std::string> existing;
    for (const auto& path : prerequisites.paths()) {
        std::error_code error;
        // A depfile that names a missing file could stop the build tool or make it run the step
        // again.
        if (!fs::exists(path, error))
            continue;
        // This returns success without a stamp: the step's work is done, but the next build
        // repeats it because its inputs cannot be recorded.
        if (auto c = untrackable_character(path)) {
            notes(
                fmt::format("Vandrel: {} holds '{}', which the build tool cannot track; cargo "
                            "will run in every build.",
                            path, *c));
            return {};
        }
        existing.push_back(path);
    }
    if (!complete)
        return {};
    const std::string target = plan.depfile_target.empty() ? stamp.string() : plan.depfile_target;
    fs::path depfile = stamp;
    // += appends to the file name, so tests.stamp gives tests.stamp.d; /= would name a file inside
    // a folder.
    depfile += ".d";
    if (auto written = write_text(depfile, depfile_text(target, existing, plan.top_build_dir));
        !written)
        return failure(file_error("cannot write", depfile, written.error().code));
    if (!plan.stale_depends.empty()) {
        // The build tool's record of earlier depfiles: without it, it reads this one alone.
        std::error_code error;
        fs::remove(plan.stale_depends, error);
        if (error)
            return failure(file_error("cannot remove", plan.stale_depends, error.value()));
    }
    // The stamp comes last, so that its presence means the depfile was written and the stale
    // record removed.
    if (auto written = write_text(stamp, ""); !written)
        return failure(file_error("cannot write", stamp, written.error().code));
    return {};
}

}  // namespace vandrel::step
