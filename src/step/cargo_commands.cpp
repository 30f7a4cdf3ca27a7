/*
 * Turns a plan into the cargo command lines that build its packages and their test programs,
 * without running them. Packages that need nothing special share one command, while those with
 * link arguments or crate types of their own get separate `cargo rustc` calls. Each command is put
 * together in a fixed order: common options, packages, targets, then the tail with profile,
 * features and other options, and last the linker part after `--`. The digests passed in run
 * parallel to `plan.link_targets`: entry i of one belongs to entry i of the other, and a missing
 * one makes `at` throw.
 */
#include "step/cargo_commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "step/features.h"

namespace vandrel::step {
namespace {

// Makes cargo write its messages as JSON on standard output while it still renders compiler
// diagnostics for people to read.
constexpr std::string_view message_format = "json-render-diagnostics";
// What a file URL writes with a percent sign, as cargo writes the URL of a package's folder.
constexpr std::string_view encoded_in_url = "\"#<>?`{}%\\";
// Used as an exclusive bound, so it covers the bytes 0x00 to 0x1F; the space, 0x20 itself, has a
// test of its own in `package_selector`.
constexpr unsigned char last_plain_control = 0x20;
// A `--package` value holding one of these is a pattern of package names to cargo.
constexpr std::string_view pattern_characters = "*[]";  // "?" is written "%3F"
// Used as an inclusive bound, so the control character 0x7F is escaped together with the bytes of
// multi-byte UTF-8 characters.
constexpr unsigned char first_non_ascii = 0x7f;

using Packages = std::vector<const PackageRecord*>;

std::vector<std::string> common_arguments(const Plan& plan, std::string_view subcommand,
                                          ColorChoice color) {
    std::vector<std::string> argv = {plan.cargo, std::string(subcommand)};
    // An empty value means the plan does not set the option. Flag and value are left out together,
    // as a flag alone would take the next argument for its value.
    auto add_option = [&](std::string_view option, const std::string& value) {
        if (!value.empty()) {
            argv.emplace_back(option);
            argv.push_back(value);
        }
    };
    add_option("--config", plan.cargo_config);
    add_option("--manifest-path", plan.manifest);
    add_option("--target", plan.target);
    argv.emplace_back("--message-format");
    argv.emplace_back(message_format);
    if (color == ColorChoice::never)
        argv.insert(argv.end(), {"--color", "never"});
    else if (color == ColorChoice::always)
        argv.insert(argv.end(), {"--color", "always"});
    // `cargo_decides` adds no flag, so cargo's own rules for colour stay in force.
    return argv;
}

// The profile (the plan's unless `profile` is given), the features that apply to `selected`,
// and the other options.
void add_tail(std::vector<std::string>& argv, const Plan& plan, const Packages& selected,
              const std::vector<std::string>* profile = nullptr) {
    // A caller's profile replaces the plan's and is not added to it, so the command does not name
    // two profiles.
    if (profile == nullptr)
        profile = &plan.profile_options;
    argv.insert(argv.end(), profile->begin(), profile->end());
    // Worked out anew for each command, because the features that apply depend on which packages
    // it selects.
    const auto features = features_for_command(plan.features, selected, plan.packages);
    if (!features.empty()) {
        argv.emplace_back("--features");
        argv.push_back(fmt::format("{}", fmt::join(features, ",")));
    }
    // These are options for cargo itself, so the tail must be added before `add_link`: after `--`
    // they would go to rustc instead.
    argv.insert(argv.end(), plan.options.begin(), plan.options.end());
}

void add_selection(std::vector<std::string>& argv, const Packages& selected) {
    for (const auto* package : selected) {
        argv.emplace_back("--package");
        argv.push_back(package_selector(*package));
    }
}

void add_link(std::vector<std::string>& argv, const LinkTarget& link, const std::string& digest) {
    // What follows `--` is handed by `cargo rustc` to the compiler, so nothing meant for cargo may
    // be appended after this call.
    argv.emplace_back("--");
    argv.insert(argv.end(), link.args.begin(), link.args.end());
    argv.emplace_back("--cfg");
    // The digest serves to change the command line: when a linked file changes, so do rustc's
    // arguments, and cargo sees that the target must be built again. The quotes are part of the
    // argument, as in `vandrel_link_inputs="ab12"` for the digest `ab12`.
    argv.push_back(fmt::format("vandrel_link_inputs=\"{}\"", digest));
}

// The Rust targets of `package` that the commands of its records leave to a `cargo build`.
std::vector<std::string> other_targets(const Plan& plan, const PackageRecord& package,
                                       bool library_built) {
    std::vector<std::string> selection;
    for (const auto& artifact : plan.artifacts) {
        if (artifact.package != package.name)
            continue;
        // A program may have the name of its package's library (cargo before 1.66).
        const bool linked = std::any_of(
            plan.link_targets.begin(), plan.link_targets.end(), [&](const LinkTarget& link) {
                return link.kind == LinkKind::bin && link.target == artifact.target;
            });
        if (artifact.kind == ArtifactKind::executable && !linked) {
            selection.insert(selection.end(), {"--bin", artifact.target});
        } else if (artifact.kind != ArtifactKind::executable && !library_built &&
                   std::find(selection.begin(), selection.end(), "--lib") == selection.end()) {
            // One `--lib` builds the library whatever number of artifacts it yields, so a second
            // library artifact adds nothing. When `library_built` is set, the library is left to
            // its own `cargo rustc` call.
            selection.emplace_back("--lib");
        }
    }
    return selection;
}

// The commands of a package with a crate_types or link_target record.
void add_special_commands(std::vector<CargoCommand>& commands, const Plan& plan,
                          const PackageRecord& package, ColorChoice color,
                          const std::vector<std::string>& digests) {
    const Packages selected = {&package};
    // Points into `plan.link_targets` and not at a copy, because the index of its digest is worked
    // out from this address below.
    const LinkTarget* linked_library = nullptr;
    for (const auto& link : plan.link_targets) {
        if (link.package == package.name && link.kind == LinkKind::lib)
            linked_library = &link;
    }
    // Either reason is enough to need `cargo rustc --lib`, and the library must then stay out of
    // the `cargo build` command.
    const bool library_built = linked_library != nullptr || !package.crate_types.empty();
    // An empty selection must give no command: without a target flag, `cargo build` would build
    // the package's default targets, among them those left to the calls below.
    if (auto selection = other_targets(plan, package, library_built); !selection.empty()) {
        auto argv = common_arguments(plan, "build", color);
        add_selection(argv, selected);
        argv.insert(argv.end(), selection.begin(), selection.end());
        add_tail(argv, plan, selected);
        commands.push_back({"cargo build", std::move(argv)});
    }
    // One command for each program, since `cargo rustc` passes extra arguments to a single target
    // only. The loop goes by index because `i` also finds the digest.
    for (std::size_t i = 0; i < plan.link_targets.size(); ++i) {
        const LinkTarget& link = plan.link_targets[i];
        if (link.package != package.name || link.kind != LinkKind::bin)
            continue;
        auto argv = common_arguments(plan, "rustc", color);
        add_selection(argv, selected);
        argv.insert(argv.end(), {"--bin", link.target});
        add_tail(argv, plan, selected);
        add_link(argv, link, digests.at(i));
        commands.push_back({"cargo rustc", std::move(argv)});
    }
    // A package that is special only for its programs is finished here.
    if (!library_built)
        return;
    auto argv = common_arguments(plan, "rustc", color);
    add_selection(argv, selected);
    argv.emplace_back("--lib");
    if (!package.crate_types.empty())
        argv.insert(argv.end(), {"--crate-type", package.crate_types});
    add_tail(argv, plan, selected);
    // Crate types alone need no linker part. Otherwise the distance from the start of the vector
    // is the index: the third link target gives 2, and so `digests.at(2)`.
    if (linked_library != nullptr)
        add_link(argv, *linked_library,
                 digests.at(static_cast<std::size_t>(linked_library - plan.link_targets.data())));
    commands.push_back({"cargo rustc", std::move(argv)});
}

bool has_link_target(const Plan& plan, const PackageRecord& package) {
    return std::any_of(plan.link_targets.begin(), plan.link_targets.end(),
                       [&](const LinkTarget& link) { return link.package == package.name; });
}

// Wider than `has_link_target`: crate types call for a command of their own when building, but not
// for tests, where `test_build_commands` passes the narrower check.
bool is_special(const Plan& plan, const PackageRecord& package) {
    return !package.crate_types.empty() || has_link_target(plan, package);
}

// The one command of the packages that `special` leaves, when there are any: `<subcommand>`
// with `head` before the selection.
void add_plain_command(std::vector<CargoCommand>& commands, const Plan& plan, ColorChoice color,
                       bool (*special)(const Plan&, const PackageRecord&),
                       std::string_view subcommand, const std::vector<std::string>& head) {
    // Pointers into `plan.packages`, so the plan must stay unchanged while they are in use.
    Packages plain;
    for (const auto& package : plan.packages) {
        if (!special(plan, package))
            plain.push_back(&package);
    }
    // Without a `--package` option cargo would choose the packages itself, so no packages must
    // mean no command.
    if (plain.empty())
        return;
    auto argv = common_arguments(plan, subcommand, color);
    argv.insert(argv.end(), head.begin(), head.end());
    add_selection(argv, plain);
    add_tail(argv, plan, plain);
    // The description repeats `head` but not the other arguments, as in `cargo test --no-run`.
    std::string what = "cargo " + std::string(subcommand);
    for (const auto& argument : head)
        what += " " + argument;
    commands.push_back({std::move(what), std::move(argv)});
}

Packages all_packages(const Plan& plan) {
    Packages packages;
    for (const auto& package : plan.packages)
        packages.push_back(&package);
    return packages;
}

// `cargo test` builds the test programs of a release profile with the bench profile; `cargo
// rustc` builds test programs only with these two.
std::vector<std::string> test_profile(const Plan& plan) {
    // Looks for whole elements of the option list, so both `--release` and the pair `--profile`,
    // `release` give the bench profile, while `--profile`, `dev` gives `test`.
    const auto& options = plan.profile_options;
    const bool release = std::find(options.begin(), options.end(), "--release") != options.end() ||
                         std::find(options.begin(), options.end(), "release") != options.end() ||
                         std::find(options.begin(), options.end(), "bench") != options.end();
    return {"--profile", release ? "bench" : "test"};
}

// What the test program of `target` links: what the package's library links, then what the
// program itself links; and the digest of their files.
std::pair<std::vector<std::string>, std::string> test_link(
    const Plan& plan, const PackageRecord& package, const TestTarget& target,
    const std::vector<std::string>& digests) {
    std::vector<std::string> args;
    std::string digest;
    for (std::size_t i = 0; i < plan.link_targets.size(); ++i) {
        const LinkTarget& link = plan.link_targets[i];
        // A library's link arguments apply to each test program of its package. A program's own
        // apply only to the tests of the program with that name, so an integration test gets just
        // the library's.
        const bool applies = link.package == package.name &&
                             (link.kind == LinkKind::lib ||
                              (target.kind == TestTargetKind::bin && link.target == target.name));
        if (!applies)
            continue;
        args.insert(args.end(), link.args.begin(), link.args.end());
        // Joined into one string, so that a change in one of the digests changes the value that
        // `add_link` writes.
        digest += digests.at(i);
    }
    return {args, digest};
}

CargoCommand test_program_command(const Plan& plan, const PackageRecord& package,
                                  const TestTarget& target, ColorChoice color,
                                  const std::vector<std::string>& digests) {
    const Packages selected = {&package};
    auto argv = common_arguments(plan, "rustc", color);
    add_selection(argv, selected);
    // A package has at most one library, so `--lib` takes no name, while programs and integration
    // tests must be named.
    if (target.kind == TestTargetKind::lib)
        argv.emplace_back("--lib");
    else
        argv.insert(argv.end(),
                    {target.kind == TestTargetKind::bin ? "--bin" : "--test", target.name});
    const auto profile = test_profile(plan);
    add_tail(argv, plan, selected, &profile);
    auto [args, digest] = test_link(plan, package, target, digests);
    // Only a carrier for the joined arguments: `add_link` reads no other member, so the rest keep
    // their defaults.
    LinkTarget link;
    link.args = std::move(args);
    add_link(argv, link, digest);
    return {"cargo rustc", std::move(argv)};
}

}  // namespace

ColorChoice color_choice(const std::function<const char*(const char*)>& lookup) {
    // Tested first, so it wins over `CLICOLOR_FORCE`. Being set is enough, even to an empty value.
    if (lookup("NO_COLOR") != nullptr)
        return ColorChoice::never;
    const char* force = lookup("CLICOLOR_FORCE");
    // Only the exact text `0` turns this off; a variable set to an empty value still forces
    // colour.
    if (force != nullptr && std::string_view(force) != "0")
        return ColorChoice::always;
    return ColorChoice::cargo_decides;
}

std::string package_selector(const PackageRecord& package) {
    // The pattern characters are not escaped below and cargo would read them as a pattern, so such
    // a folder, or an unknown one, falls back to the bare name.
    if (package.dir.empty() || package.dir.find_first_of(pattern_characters) != std::string::npos)
        return package.name;
    std::string selector = "file://";
    for (char c : package.dir) {
        // `char` may be signed, and a byte above 0x7F would then be negative and fail the range
        // test. As unsigned, the two bytes of an accented e become `%C3%A9`.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < last_plain_control || byte >= first_non_ascii || c == ' ' ||
            encoded_in_url.find(c) != std::string_view::npos)
            selector += fmt::format("%{:02X}", byte);
        else
            selector += c;
    }
    return selector + "#" + package.name;
}

std::vector<CargoCommand> cargo_step_commands(const Plan& plan, ColorChoice color,
                                              const std::vector<std::string>& link_digests) {
    std::vector<CargoCommand> commands;
    // The shared command comes first, then those of the special packages in the plan's order.
    // `is_special` decides both times, so a package falls in exactly one group.
    add_plain_command(commands, plan, color, is_special, "build", {});
    for (const auto& package : plan.packages) {
        if (is_special(plan, package))
            add_special_commands(commands, plan, package, color, link_digests);
    }
    return commands;
}

std::vector<CargoCommand> test_build_commands(const Plan& plan, ColorChoice color,
                                              const LinkedTestTargets& linked,
                                              const std::vector<std::string>& link_digests) {
    std::vector<CargoCommand> commands;
    // Packages with a link target are left out here, since `cargo test` cannot pass the arguments
    // to single programs; their test programs come from `linked` alone.
    add_plain_command(commands, plan, color, has_link_target, "test", {"--no-run"});
    // Packages are matched by name, and a name that the plan does not hold adds no command.
    for (const auto& [name, targets] : linked) {
        for (const auto* package : all_packages(plan)) {
            if (package->name != name)
                continue;
            for (const auto& target : targets)
                commands.push_back(
                    test_program_command(plan, *package, target, color, link_digests));
        }
    }
    return commands;
}

std::vector<std::string> doc_test_arguments(const Plan& plan, const PackageRecord& package) {
    // Starts at the subcommand: unlike `common_arguments`, it has neither the cargo program nor a
    // message format or colour option, so whoever runs it must supply the program.
    std::vector<std::string> argv = {"test"};
    if (!plan.cargo_config.empty())
        argv.insert(argv.end(), {"--config", plan.cargo_config});
    if (!plan.manifest.empty())
        argv.insert(argv.end(), {"--manifest-path", plan.manifest});
    if (!plan.target.empty())
        argv.insert(argv.end(), {"--target", plan.target});
    argv.emplace_back("--doc");
    const Packages selected = {&package};
    add_selection(argv, selected);
    // Keeps the plan's own profile, not the one from `test_profile`, and adds no linker part, as
    // `cargo test` does not take one for rustc.
    add_tail(argv, plan, selected);
    return argv;
}

}  // namespace vandrel::step
