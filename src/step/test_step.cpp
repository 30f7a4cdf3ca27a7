/*
 * Builds the test programs with cargo, lists the tests in them and writes a CTest script with an
 * entry for each. run_test_step drives it: the stamp goes first, the plan gives the build
 * commands, and the joined output of those commands yields the artifacts. Artifacts of the test
 * profile are run to list their tests, the others may add one doc test entry for their package.
 * TestRun collects entries and dep-info paths along the way. The dep-info files then become
 * prerequisites, and finish_step writes the stamp if none was lacking.
 */
#include "step/test_step.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>

#include "metadata_query.h"
#include "step/cargo_messages.h"
#include "step/cargo_step.h"
#include "step/ctest_script.h"
#include "step/environment.h"
#include "step/placing.h"
#include "util/process_runner.h"
#include "util/text_lines.h"

namespace vandrel::step {
namespace fs = std::filesystem;
namespace {

// Ends each test's line in the terse listing, as in "m::t: test".
constexpr std::string_view test_suffix = ": test";
// The unit separator, which cargo splits CARGO_ENCODED_RUSTDOCFLAGS at.
constexpr std::string_view encoded_flag_separator = "\x1f";
// The crate types whose library cargo runs doc tests of.
constexpr std::string_view doc_tested_types[] = {"lib", "rlib", "dylib", "proc-macro"};
// Wider than the doc-tested types: a staticlib or cdylib target can have unit tests but gets no
// doc tests. Both the test names and test_kind depend on this list.
constexpr std::string_view library_kinds[] = {"lib",    "rlib",  "staticlib",
                                              "cdylib", "dylib", "proc-macro"};

bool has_any(const std::vector<std::string>& items, std::span<const std::string_view> wanted) {
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        return std::find(wanted.begin(), wanted.end(), item) != wanted.end();
    });
}

// What the test step learns from cargo's messages and the test programs.
struct TestRun {
    // The plan and the environment are references into run_test_step, which must keep both alive
    // and unchanged while the run is in use.
    const Plan& plan;
    const std::vector<std::string>& environment;
    std::vector<CTestEntry> tests{};
    // The dep-info path of each listed program, read later by add_sources.
    std::vector<std::string> dep_info{};
    // Names of packages that already have a doc test entry.
    std::vector<std::string> doc_tested{};
};

const PackageRecord* tested_package(const Plan& plan, const CompilerArtifact& artifact) {
    // The id is checked before the name, so a dependency from elsewhere that shares a name with a
    // plan package is not taken for it. The returned pointer refers into plan.packages.
    if (!is_path_package(artifact.package_id))
        return nullptr;
    const std::string name = package_of_id(artifact.package_id);
    for (const auto& package : plan.packages) {
        if (package.name == name)
            return &package;
    }
    return nullptr;
}

// What cargo test sets for its tests besides its own environment.
std::vector<std::string> test_environment(const TestRun& run, const std::string& folder,
                                          const std::string& package) {
    std::vector<std::string> environment = {"CARGO_MANIFEST_DIR=" + folder,
                                            "CARGO_PKG_NAME=" + package};
    environment.insert(environment.end(), run.plan.env.begin(), run.plan.env.end());
    return environment;
}

Result<std::vector<std::string>, StepError> list_tests(const TestRun& run,
                                                       const std::string& program,
                                                       const std::string& folder, bool ignored) {
    // The emulator, if any, comes first and takes the program as its argument. With none,
    // argv.at(0) in the message below is the program itself.
    std::vector<std::string> argv = run.plan.emulator;
    argv.insert(argv.end(), {program, "--list", "--format", "terse"});
    // The test harness lists ignored tests along with the others by default; with this flag it
    // lists the ignored ones alone.
    if (ignored)
        argv.emplace_back("--ignored");
    const ProcessSetup setup{.working_directory = folder, .environment = &run.environment};
    auto listing = run_process(argv, setup);
    if (!listing) {
        return failure(StepError{fmt::format("Vandrel: cannot run {}: {}.", argv.at(0),
                                             std::strerror(listing.error().code))});
    }
    const auto& output = listing.value();
    if (!output.status.success()) {
        std::string_view err = output.stderr_bytes;
        // Drops one line end, so that the message does not finish with an empty line once the
        // entry adds its own.
        if (err.ends_with('\n'))
            err.remove_suffix(1);
        return failure(
            StepError{fmt::format("Vandrel: listing the tests of {} failed ({}){}{}", program,
                                  status_text(output.status), err.empty() ? "." : ":\n", err)});
    }
    return listed_tests(output.stdout_bytes.view());
}

Result<void, StepError> add_program_tests(TestRun& run, const CompilerArtifact& artifact,
                                          const PackageRecord& package) {
    // The caller has checked that the artifact has an executable.
    const std::string& program = *artifact.executable;
    const std::string folder = fs::path(artifact.manifest_path).parent_path().string();
    // The tests of a library are named by their path in the crate, the others after their
    // Rust target first.
    std::string prefix = package.name + "::";
    // In package a, the library test m::t is named a::m::t, and test t of an integration target it
    // is named a::it::t. Without the target name, equal test names in two programs would collide.
    if (!has_any(artifact.kinds, library_kinds))
        prefix += artifact.target_name + "::";
    const bool integration =
        std::find(artifact.kinds.begin(), artifact.kinds.end(), "test") != artifact.kinds.end();
    std::vector<std::string> tests;
    std::vector<std::string> ignored;
    VANDREL_TRY_ASSIGN(tests, list_tests(run, program, folder, false));
    // A second run of the program, since the plain listing does not tell which tests are ignored.
    VANDREL_TRY_ASSIGN(ignored, list_tests(run, program, folder, true));
    for (const auto& test : tests) {
        // An ignored test keeps its entry, marked as disabled, so it stays visible in CTest.
        const bool is_ignored = std::find(ignored.begin(), ignored.end(), test) != ignored.end();
        CTestEntry entry{.name = prefix + test,
                         .command = run.plan.emulator,
                         .working_directory = folder,
                         .environment = test_environment(run, folder, package.name),
                         .label = integration ? "integration" : "unit",
                         .disabled = is_ignored,
                         .fixture = run.plan.test_fixture};
        // The harness matches names by substring unless told otherwise: without --exact, the entry
        // for t would also run t2.
        entry.command.insert(entry.command.end(), {program, "--exact", test});
        // Without this flag the harness would skip the test even when someone enables the entry.
        if (is_ignored)
            entry.command.emplace_back("--ignored");
        entry.command.insert(entry.command.end(), run.plan.test_args.begin(),
                             run.plan.test_args.end());
        run.tests.push_back(std::move(entry));
    }
    // The suffix goes after the whole program path, so /x/a-1 gives /x/a-1.d.
    run.dep_info.push_back(program + ".d");
    return {};
}

// What rustdoc gets for the doc tests of `package`, whose library links what its link_target
// record says: the link arguments, in cargo's encoding that keeps blanks in them (it takes the
// place of the workspace's own rustdoc flags for these doc tests).
std::vector<std::string> doc_link_environment(const Plan& plan, const PackageRecord& package) {
    std::vector<std::string> flags;
    for (const auto& link : plan.link_targets) {
        // Doc tests link the package's library, so the arguments of its bin targets are left out.
        if (link.package == package.name && link.kind == LinkKind::lib)
            flags.insert(flags.end(), link.args.begin(), link.args.end());
    }
    // An empty variable would still replace the workspace's rustdoc flags, so without link
    // arguments none is set.
    if (flags.empty())
        return {};
    return {fmt::format("CARGO_ENCODED_RUSTDOCFLAGS={}", fmt::join(flags, encoded_flag_separator))};
}

void add_doc_tests(TestRun& run, const CompilerArtifact& artifact, const PackageRecord& package) {
    // A package built as staticlib or cdylib alone stops here, since cargo runs no doc tests for
    // those.
    if (!artifact.doctest || !has_any(artifact.crate_types, doc_tested_types))
        return;
    // The library can appear in the messages of more than one command; a second entry would repeat
    // the test name.
    if (std::find(run.doc_tested.begin(), run.doc_tested.end(), package.name) !=
        run.doc_tested.end())
        return;
    run.doc_tested.push_back(package.name);
    const std::string folder = fs::path(artifact.manifest_path).parent_path().string();
    const Plan& plan = run.plan;
    // cmake -E env takes its options and NAME=VALUE pairs up to the first other word, so the
    // variables must all be added before cargo. The unset keeps a CARGO_TARGET_DIR of the shell
    // that runs CTest away from cargo. The tests were not listed beforehand, and a library may
    // have no doc tests, so a run of none is no failure.
    CTestEntry entry{.name = package.name + "::doc-tests",
                     .command = {plan.cmake, "-E", "env", "--unset=CARGO_TARGET_DIR"},
                     .working_directory = plan.root,
                     .environment = test_environment(run, folder, package.name),
                     .label = "doc",
                     .fails_when_none_ran = false,
                     .fixture = plan.test_fixture};
    entry.command.insert(entry.command.end(), plan.env.begin(), plan.env.end());
    entry.command.insert(entry.command.end(), plan.doc_env.begin(), plan.doc_env.end());
    // Added after doc_env and before the cargo path, so it still counts as a variable for cmake -E
    // env.
    const auto link_environment = doc_link_environment(plan, package);
    entry.command.insert(entry.command.end(), link_environment.begin(), link_environment.end());
    entry.command.push_back(plan.cargo);
    const auto arguments = doc_test_arguments(plan, package);
    entry.command.insert(entry.command.end(), arguments.begin(), arguments.end());
    // What follows goes to the doc test harness and not to cargo.
    entry.command.emplace_back("--");
    entry.command.insert(entry.command.end(), plan.test_args.begin(), plan.test_args.end());
    run.tests.push_back(std::move(entry));
}

// The kind of test program that cargo makes of a target of the kinds `kinds`, or none.
std::optional<TestTargetKind> test_kind(std::span<const std::string_view> kinds) {
    // The first kind that matches decides. A target such as an example, a benchmark or a build
    // script matches nothing and gives none.
    for (auto kind : kinds) {
        if (std::find(std::begin(library_kinds), std::end(library_kinds), kind) !=
            std::end(library_kinds))
            return TestTargetKind::lib;
        if (kind == "bin")
            return TestTargetKind::bin;
        if (kind == "test")
            return TestTargetKind::test;
    }
    return std::nullopt;
}

// The test targets of the packages with link_target records, from `cargo metadata`; none when
// no package has such a record.
Result<LinkedTestTargets, StepError> linked_test_targets(const Plan& plan) {
    LinkedTestTargets linked;
    for (const auto& link : plan.link_targets) {
        // A package with both a lib and a bin record must get one entry, or its targets would be
        // collected twice.
        if (std::none_of(linked.begin(), linked.end(),
                         [&](const auto& entry) { return entry.first == link.package; }))
            linked.emplace_back(link.package, std::vector<TestTarget>{});
    }
    // Spares plans without link targets the run of cargo metadata.
    if (linked.empty())
        return linked;
    auto metadata = query_workspace_metadata(plan.cargo, plan.manifest);
    if (!metadata) {
        // When cargo itself failed, its own error text is shown; the other kinds of error have
        // none and are described instead.
        const auto* failed = std::get_if<CargoMetadataError>(&metadata.error());
        std::string_view detail = failed ? std::string_view(failed->stderr_text) : "";
        if (detail.ends_with('\n'))
            detail.remove_suffix(1);
        return failure(StepError{failed ? fmt::format("Vandrel: cargo metadata failed:\n{}", detail)
                                        : fmt::format("Vandrel: cargo metadata failed: {}",
                                                      debug_description(metadata.error()))});
    }
    for (auto& [name, targets] : linked) {
        for (const auto& package : metadata.value().packages) {
            // Names alone are not unique in the metadata, so the package must also be a path
            // package, as in tested_package.
            if (package.name != name || !is_path_package(package.id))
                continue;
            for (const auto& target : package.targets) {
                // Targets without a kind of test program are passed over, so a package may end up
                // with an empty list.
                if (auto kind = test_kind(target.kind))
                    targets.push_back(TestTarget{std::string(target.name), *kind});
            }
        }
    }
    return linked;
}

std::string package_list(const Plan& plan) {
    std::vector<std::string> names;
    for (const auto& package : plan.packages)
        names.push_back(package.name);
    return fmt::format("{}", fmt::join(names, ", "));
}

// The sources of the test programs' dep-info files (rustc's own, relative to the root); a
// program without any makes the step incomplete, with a note.
bool add_sources(const TestRun& run, Prerequisites& prerequisites, const Notes& notes) {
    bool complete = true;
    for (const auto& file : run.dep_info) {
        // An unreadable file and one without sources are treated alike. The loop goes on after
        // either, so one run notes every program concerned.
        auto text = read_text(file);
        const auto sources =
            text ? read_dep_info(text.value(), run.plan.root) : std::vector<std::string>{};
        if (sources.empty()) {
            complete = false;
            notes(
                fmt::format("Vandrel: cargo wrote no dep-info {}; the tests will be built and "
                            "listed again in the next build.",
                            file));
        }
        for (const auto& source : sources)
            prerequisites.add(source);
    }
    return complete;
}

}  // namespace

std::vector<std::string> listed_tests(std::string_view output) {
    std::vector<std::string> tests;
    while (!output.empty()) {
        const std::string_view line = take_text_line(output);
        // "m::t: test" gives m::t. Benchmarks, summaries and empty lines do not end this way, and
        // a line that is just the suffix has no name to take.
        if (line.ends_with(test_suffix) && line.size() > test_suffix.size())
            tests.emplace_back(line.substr(0, line.size() - test_suffix.size()));
    }
    return tests;
}

Result<void, StepError> run_test_step(const fs::path& plan_path, const Notes& notes) {
    std::error_code error;
    // Made absolute because the path is also recorded as a prerequisite, and so that a bare file
    // name has a parent folder for the stamp.
    const fs::path plan_file = fs::absolute(plan_path, error);
    // The plan lies in the state folder, which holds the stamp.
    const fs::path stamp = plan_file.parent_path() / "tests.stamp";
    // Comes before the plan is read, so that even a plan that cannot be loaded leaves no stamp
    // behind.
    VANDREL_TRY(remove_stamp(stamp));
    Plan plan;
    VANDREL_TRY_ASSIGN(plan, load_plan(plan_file));
    // Stops before cargo is run with an empty program or folder.
    VANDREL_TRY(check_required(plan_file, {{"root", plan.root},
                                           {"cargo", plan.cargo},
                                           {"state", plan.state},
                                           {"cmake", plan.cmake},
                                           {"script", plan.script}}));
    const auto environment = child_environment(process_environment(), plan.env);
    // Looks at the environment the children get, so a color variable set by the plan counts too.
    const auto color =
        color_choice([&](const char* name) { return environment_value(environment, name); });
    LinkedTestTargets linked;
    VANDREL_TRY_ASSIGN(linked, linked_test_targets(plan));
    std::vector<std::string> digests;
    // One digest for each link target, in the plan's order, so an index means the same target in
    // both lists.
    for (const auto& link : plan.link_targets)
        digests.push_back(link_digest(link.inputs));
    std::string output;
    for (const auto& command : test_build_commands(plan, color, linked, digests)) {
        std::string part;
        VANDREL_TRY_ASSIGN(part, run_cargo(command, plan.root, environment));
        // The outputs are joined so that the messages of all the commands are read in one pass.
        output += part;
    }
    (void)write_text(fs::path(plan.state) / "cargo-messages.json", output);

    TestRun run{.plan = plan, .environment = environment};
    for (const auto& artifact : read_cargo_messages(output).artifacts) {
        const PackageRecord* package = tested_package(plan, artifact);
        if (package == nullptr)
            continue;
        // A test profile artifact with an executable is a program to list, and one without gives
        // nothing. An artifact outside the test profile is the ordinary build, which is what doc
        // tests run against.
        if (artifact.test_profile && artifact.executable) {
            VANDREL_TRY(add_program_tests(run, artifact, *package));
        } else if (!artifact.test_profile) {
            add_doc_tests(run, artifact, *package);
        }
    }
    // Written before the sources are checked, so CTest gets the tests even when the step ends
    // without a stamp.
    if (auto written =
            write_if_changed(plan.script, ctest_script_text(package_list(plan), run.tests));
        !written)
        return failure(file_error("cannot write", plan.script, written.error().code));

    Prerequisites prerequisites;
    const bool complete = add_sources(run, prerequisites, notes);
    for (const auto& input : plan.inputs)
        prerequisites.add(input);
    // The plan is an input itself: a changed plan has to run the step again.
    prerequisites.add(plan_file.string());
    if (!plan.cargo_stamp.empty())
        prerequisites.add(plan.cargo_stamp);
    add_setting_and_link_inputs(plan, environment, prerequisites);
    // When complete is false this still succeeds but leaves no stamp, so the next build repeats
    // the step.
    return finish_step(plan, stamp, prerequisites, complete, notes);
}

}  // namespace vandrel::step
