/*
 * Runs the cargo commands of a plan and puts what they built where the surrounding build expects
 * it. run_cargo_step drives it all: it removes the old stamp, loads the plan, runs cargo, and
 * reads cargo's messages, which then supply the linker script, the build-script folders and the
 * manifests to watch. Placed carries what place_one really placed to the later steps, so these
 * must follow it. The prerequisites collected at the end go to finish_step with the stamp and with
 * whether they are complete.
 */
#include "step/cargo_step.h"

#include <fmt/format.h>

#include <cstdint>
#include <system_error>

#include "step/cargo_messages.h"
#include "step/environment.h"
#include "step/include_folders.h"
#include "step/linker_script.h"
#include "step/placing.h"
#include "util/process_runner.h"

namespace vandrel::step {
namespace fs = std::filesystem;
namespace {

// The match is literal, blanks and opening quote included, so the folder's text starts right
// behind it.
constexpr std::string_view target_dir_key = "target-dir = \"";
// The start value and the multiplier of 64-bit FNV-1a, which hash_into and link_digest share.
constexpr std::uint64_t fnv_offset = 14695981039346656037ULL;
constexpr std::uint64_t fnv_prime = 1099511628211ULL;
// Cargo names the dep-info file after the artifact, without these extensions.
constexpr std::string_view artifact_extensions[] = {".dll.a", ".dll.lib", ".a",   ".so", ".dylib",
                                                    ".dll",   ".lib",     ".exe", ".pdb"};

// Continues a running hash, so several calls act like one call on the joined bytes. The cast
// matters where char is signed: a byte above 127 would otherwise be extended with ones and change
// the upper bits too.
void hash_into(std::uint64_t& hash, std::string_view bytes) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnv_prime;
    }
}

std::string dep_info_of(const std::string& file) {
    for (auto extension : artifact_extensions) {
        if (file.ends_with(extension))
            return file.substr(0, file.size() - extension.size()) + ".d";
    }
    return file + ".d";
}

// The output folder of the build script of each imported package, by package name.
std::string out_dir_of(const CargoMessages& messages, const std::string& package) {
    // Stays empty when the package ran no build script. Only path packages count, which keeps out
    // a registry dependency of the same name; among several matching runs the last one wins.
    std::string out_dir;
    for (const auto& run : messages.build_scripts) {
        if (is_path_package(run.package_id) && package_of_id(run.package_id) == package)
            out_dir = run.out_dir;
    }
    return out_dir;
}

// With sccache as the rustc wrapper, its server is started first: one that cargo's first rustc
// started would inherit the build tool's streams and keep the build waiting.
void start_compiler_cache(const Plan& plan, const std::vector<std::string>& environment) {
    // The stem is compared, so a full path and a name with `.exe` are recognised as well.
    if (plan.rustc_wrapper.empty() || fs::path(plan.rustc_wrapper).stem() != "sccache")
        return;
    const std::vector<std::string> argv = {plan.rustc_wrapper, "--start-server"};
    // A server that does not start is no failure: cargo then reports what goes wrong.
    (void)run_detached(argv, &environment);
}

// Runs the commands one after the other and joins their outputs into one text for the message
// reader. The first command that fails ends the step, and the commands after it do not run.
Result<std::string, StepError> run_commands(const Plan& plan,
                                            const std::vector<std::string>& environment) {
    // One digest per link target in the plan's order, since cargo_step_commands pairs the two
    // lists by index.
    std::vector<std::string> digests;
    for (const auto& link : plan.link_targets)
        digests.push_back(link_digest(link.inputs));
    // The variables are looked up in the environment the commands will get, so values set by the
    // plan count too.
    const auto color =
        color_choice([&](const char* name) { return environment_value(environment, name); });
    std::string output;
    for (const auto& command : cargo_step_commands(plan, color, digests)) {
        auto run = run_cargo(command, plan.root, environment);
        if (!run)
            return failure(std::move(run).error());
        output += run.value();
    }
    return output;
}

// The three lists run in parallel: place_one appends to all of them together as its last act, so
// index i means the same artifact in each. A program that was left out has no entry.
struct Placed {
    std::vector<std::string> dep_info;  // one per placed artifact
    std::vector<std::string> targets;   // the Rust target of each
    std::vector<std::string> packages;
};

// Copies one artifact from cargo's folder to the destination and records it in `placed`. A missing
// library is an error, whereas a missing program only gives a note.
Result<void, StepError> place_one(const Plan& plan, const ArtifactRecord& artifact,
                                  const fs::path& artifact_dir, const std::string& linker_script,
                                  Placed& placed, const Notes& notes) {
    const fs::path source = artifact_dir / artifact.file;
    const fs::path destination = fs::path(plan.destination) / artifact.file;
    std::error_code error;
    if (!fs::exists(source, error)) {
        if (const auto built = unplaced_crate_type(artifact_dir, artifact.file); !built.empty()) {
            // Such a shared library is named by its hashed file name inside (its SONAME), which
            // a program that links it looks for beside it at run time.
            const fs::path named = fs::path(plan.destination) / built.filename();
            // Placing the file at `source` too lets the second existence check and the ordinary
            // copy below go on as if cargo had put it there itself.
            for (const auto& place : {source, named}) {
                if (auto done = place_artifact(built, place); !done)
                    return failure(file_error("cannot place", place, done.error().code));
            }
        }
    }
    // Asked again because the block above may just have created the file.
    if (!fs::exists(source, error)) {
        if (artifact.kind != ArtifactKind::executable) {
            return failure(StepError{fmt::format(
                "Vandrel: cargo succeeded but did not build {}, the file of the Rust target {}.",
                source.string(), artifact.target)});
        }
        // Cargo leaves out a program whose required features are not enabled.
        notes(
            fmt::format("Vandrel: cargo did not build the Rust program {}; its required "
                        "features may not be enabled.  {} is left out.",
                        artifact.target, destination.string()));
        // Removes a copy from an earlier build, so that an outdated program does not pass for a
        // current one. The result is ignored, as there is often nothing to remove.
        fs::remove(destination, error);
        return {};
    }
    if (auto done = place_artifact(source, destination); !done)
        return failure(file_error("cannot place", destination, done.error().code));
    if (artifact.kind == ArtifactKind::static_library) {
        // Each static library gets its own script, named after its Rust target: `foo` gives
        // native/foo.ld in the state folder. The text is the same for all of them, since it is
        // made once from all build-script messages.
        const fs::path script = fs::path(plan.state) / "native" / (artifact.target + ".ld");
        if (auto written = write_if_changed(script, linker_script); !written)
            return failure(file_error("cannot write", script, written.error().code));
    }
    // The dep-info is looked for beside cargo's own file, not beside the copy in the destination.
    placed.dep_info.push_back((artifact_dir / dep_info_of(artifact.file)).string());
    placed.targets.push_back(artifact.target);
    placed.packages.push_back(artifact.package);
    return {};
}

// Gives each placed package's build-script output a fixed place, `<state>/out/<package>`, because
// cargo's own folder has a hash in its name. A package without a build script is passed on with an
// empty folder.
Result<void, StepError> expose_out_dirs(const Plan& plan, const CargoMessages& messages,
                                        const std::vector<std::string>& packages) {
    // A package appears once per placed artifact in `packages`, so those already handled are
    // remembered.
    std::vector<std::string> done;
    for (const auto& package : packages) {
        if (std::find(done.begin(), done.end(), package) != done.end())
            continue;
        done.push_back(package);
        const fs::path stable = fs::path(plan.state) / "out" / package;
        if (auto exposed = expose_out_dir(stable, out_dir_of(messages, package)); !exposed)
            return failure(file_error("cannot expose the build-script output at", stable,
                                      exposed.error().code));
    }
    return {};
}

// Gathers the include folders that the build script of each library's package reports into
// `<state>/include/<package>`, which the module gives the library's users.
Result<void, StepError> gather_includes(const Plan& plan, const CargoMessages& messages) {
    std::vector<std::string> done;
    for (const auto& artifact : plan.artifacts) {
        if (artifact.kind == ArtifactKind::executable ||
            std::find(done.begin(), done.end(), artifact.package) != done.end())
            continue;
        done.push_back(artifact.package);
        // Null when the plan has no record of the package; the include folders are then worked out
        // with an empty package folder.
        const PackageRecord* package = find_package(plan.packages, artifact.package);
        const std::string package_dir = package != nullptr ? package->dir : std::string{};
        const std::string out_dir = out_dir_of(messages, artifact.package);
        // Without build-script output the list is empty, but the gathering below is still called
        // with it.
        const auto folders =
            out_dir.empty() ? std::vector<std::string>{} : include_folders_of(out_dir, package_dir);
        const fs::path gathered = fs::path(plan.state) / "include" / artifact.package;
        if (auto done_here = gather_include_folders(gathered, folders); !done_here)
            return failure(file_error("cannot gather the include folders in", gathered,
                                      done_here.error().code));
    }
    return {};
}

// The sources in the dep-info of each placed artifact; a target without any makes the step
// incomplete, with a note.
bool add_sources(const Placed& placed, Prerequisites& prerequisites, const Notes& notes) {
    bool complete = true;
    // Only the entries before i are searched. With liba.a and liba.so both leading to liba.d, the
    // second is skipped, which also avoids giving the same note twice.
    for (std::size_t i = 0; i < placed.dep_info.size(); ++i) {
        // The static and the shared library of one Rust target share their dep-info.
        if (std::find(
                placed.dep_info.begin(), placed.dep_info.begin() + static_cast<std::ptrdiff_t>(i),
                placed.dep_info[i]) != placed.dep_info.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        auto text = read_text(placed.dep_info[i]);
        // Unreadable dep-info and dep-info without sources are treated alike. The loop goes on
        // after either, so the sources of the other targets are still recorded.
        const auto sources = text ? read_dep_info(text.value(), "") : std::vector<std::string>{};
        if (sources.empty()) {
            complete = false;
            notes(
                fmt::format("Vandrel: cargo wrote no dep-info for the Rust target {}; cargo "
                            "will run again in the next build.",
                            placed.targets[i]));
        }
        for (const auto& source : sources)
            prerequisites.add(source);
    }
    return complete;
}

// Adds what the dep-info does not supply: the manifests of path packages, the plan's own inputs,
// the settings and linked files, and the two plan files. Manifests of registry and git packages
// are left out.
void add_inputs(const Plan& plan, const fs::path& plan_file, const CargoMessages& messages,
                const Placed& placed, const std::vector<std::string>& environment,
                Prerequisites& prerequisites) {
    for (const auto& artifact : messages.artifacts) {
        if (is_path_package(artifact.package_id))
            prerequisites.add(artifact.manifest_path);
    }
    for (const auto& input : plan.inputs)
        prerequisites.add(input);
    add_setting_and_link_inputs(plan, environment, prerequisites);
    prerequisites.add(plan_file.string());
    prerequisites.add((plan_file.parent_path() / "link.plan").string());
    if (plan.makefile) {
        // Makefiles know nothing of byproducts: a deleted copy is made again this way.
        for (const auto& artifact : plan.artifacts) {
            if (std::find(placed.targets.begin(), placed.targets.end(), artifact.target) !=
                placed.targets.end())
                prerequisites.add((fs::path(plan.destination) / artifact.file).string());
        }
    }
}

}  // namespace

// Finds cargo's target folder by searching the text of the config, not by parsing it as TOML. The
// first line that starts with the key decides; without one the result is cargo's default, `target`
// under `root`.
std::string target_dir_in_config(std::string_view config, const std::string& root) {
    for (auto at = config.find(target_dir_key); at != std::string_view::npos;
         at = config.find(target_dir_key, at + 1)) {
        // The key must stand at the start of the text or of a line, so a line such as `#
        // target-dir = "/x"` is passed over and the search goes on one character further.
        if (at != 0 && config[at - 1] != '\n')
            continue;
        std::string folder;
        for (std::size_t i = at + target_dir_key.size(); i < config.size(); ++i) {
            if (config[i] == '"' || config[i] == '\n')
                return folder;
            // The character after a backslash is taken as it stands. So `\\` gives one backslash,
            // and `\"` gives a quote instead of ending the value.
            if (config[i] == '\\' && i + 1 < config.size())
                ++i;
            folder += config[i];
        }
        return folder;
    }
    return (fs::path(root) / "target").string();
}

// Hashes name, size and content of each file in the given order, so a reordered list gives another
// digest. The result has 16 hexadecimal digits with leading zeros; an empty list gives the
// untouched start value, cbf29ce484222325.
std::string link_digest(const std::vector<std::string>& files) {
    std::uint64_t hash = fnv_offset;
    for (const auto& file : files) {
        auto content = read_text(file);
        // A file that cannot be read adds nothing, not even its name, so the digest changes once
        // the file appears.
        if (!content)
            continue;
        hash_into(hash, file);
        // The size marks where name and content end. A file `a` holding `bc` is hashed as a,
        // newline, 2, newline, bc, so bytes cannot move from one file to the next unnoticed.
        hash_into(hash, fmt::format("\n{}\n", content.value().size()));
        hash_into(hash, content.value());
    }
    return fmt::format("{:016x}", hash);
}

// The order of the steps carries the guarantee: the old stamp goes first and finish_step receives
// it last, so a step that fails in between leaves no stamp that claims success.
Result<void, StepError> run_cargo_step(const fs::path& plan_path, const Notes& notes) {
    std::error_code error;
    // Made absolute because the parent folder is needed below, and a bare file name has an empty
    // one.
    const fs::path plan_file = fs::absolute(plan_path, error);
    // The plan lies in the state folder, which holds the stamp.
    const fs::path stamp = plan_file.parent_path() / "cargo.stamp";
    VANDREL_TRY(remove_stamp(stamp));
    Plan plan;
    VANDREL_TRY_ASSIGN(plan, load_plan(plan_file, plan_file.parent_path() / "link.plan"));
    VANDREL_TRY(check_required(plan_file, {{"root", plan.root},
                                           {"cargo", plan.cargo},
                                           {"state", plan.state},
                                           {"destination", plan.destination}}));
    // Built once and used for the compiler cache, the cargo commands and the prerequisites, so all
    // three see the same variables.
    const auto environment = child_environment(process_environment(), plan.env);
    start_compiler_cache(plan, environment);
    std::string output;
    VANDREL_TRY_ASSIGN(output, run_commands(plan, environment));
    (void)write_text(fs::path(plan.state) / "cargo-messages.json", output);
    const CargoMessages messages = read_cargo_messages(output);

    // A config that cannot be read counts as empty, which leads to the default target folder.
    auto config = read_text(plan.cargo_config);
    // With the folder /t, the target x86_64-unknown-linux-gnu and the profile folder release, the
    // artifacts are expected in /t/x86_64-unknown-linux-gnu/release.
    const fs::path artifact_dir =
        fs::path(target_dir_in_config(config ? config.value() : "", plan.root)) / plan.target /
        plan.profile_dir;
    const std::string linker_script = linker_script_text(messages.build_scripts);
    Placed placed;
    for (const auto& artifact : plan.artifacts)
        VANDREL_TRY(place_one(plan, artifact, artifact_dir, linker_script, placed, notes));
    VANDREL_TRY(expose_out_dirs(plan, messages, placed.packages));
    VANDREL_TRY(gather_includes(plan, messages));

    Prerequisites prerequisites;
    // Missing dep-info does not fail the step, as the artifacts are already in place; it is only
    // passed on to finish_step.
    const bool complete = add_sources(placed, prerequisites, notes);
    add_inputs(plan, plan_file, messages, placed, environment, prerequisites);
    return finish_step(plan, stamp, prerequisites, complete, notes);
}

}  // namespace vandrel::step
