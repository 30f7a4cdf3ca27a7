#!/usr/bin/env python3
"""Measures what the CMake module's cargo build step costs, side by side with what a build would
cost without it.

usage: bench/build_step.py SOURCE [--revision REV] [--generator G] [--members 8 64] [--jobs 8]
                           [--rounds 21] [--clean-rounds 5] [--no-configure] [--readme]

SOURCE is a Vandrel source tree (or, with --revision, a git checkout of which that commit is
measured). Its tool and module are built and installed into a scratch prefix, so the same program
measures any version of the module. For each member count it makes a buildable workspace with
../shared/bench/make_build_workspace.py and a C++ tree that links every library of it (statically
and as shared libraries) and runs every bin during the build. That tree is configured twice: once
importing the workspace with vandrel_import_crate(), and once, as the reference, declaring the
same target names by hand on what a plain `cargo build --workspace` left in a target folder of its
own. Then, as interleaved rounds (the order rotates each round), with medians:

  - a no-op build, against a no-op build of the reference tree;
  - a clean build, against `cargo build --workspace` plus the build of the reference tree;
  - a rebuild after editing the last member's library, against cargo's rebuild after the same
    edit plus the reference tree's relink;
  - a fresh configure of a project importing the 300-member workspace of
    ../shared/bench/make_workspace.py, against one `cargo metadata`;
  - a reconfigure of that project with nothing Rust-side changed, against a reconfigure of a
    project that declares the same targets by hand: the import's script, included with a
    stand-in `_add_cargo_build` that only adds `cargo-build_<name>`.

Every cargo run, on either side, goes through a logging cargo (given to the module as
VANDREL_CARGO) that appends when it started and ended to a file, so each build's cargo starts are
counted, and the time in which a cargo ran is told from the rest of the build.
"""
import argparse
import importlib.machinery
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
SHARED = os.path.join(os.path.dirname(REPO), "shared", "bench")
README = os.path.join(HERE, "README.md")
RESULTS_START = "<!-- bench/build_step.py writes from here -->"
RESULTS_END = "<!-- bench/build_step.py writes up to here -->"

CONFIGURE_MEMBERS = 300
# The aims, each a ratio of medians measured within one run.
NO_OP_AIM = 1.15
CLEAN_AIM = 1.05
REBUILD_AIM = 1.10
CONFIGURE_AIM = 1.35
RECONFIGURE_AIM = 1.10


def load_bench_run():
    """bench/run's helpers (interleaved rounds, medians, quartiles, tables, the machine line)."""
    path = os.path.join(HERE, "run")
    loader = importlib.machinery.SourceFileLoader("bench_run", path)
    module = types.ModuleType(loader.name)
    module.__file__ = path
    loader.exec_module(module)
    return module


common = load_bench_run()
log, check, median = common.log, common.check, common.median


class Bench:
    """The scratch folders, the environment and the logging cargo of one run."""

    def __init__(self, work, generator, jobs):
        self.work = work
        self.generator = generator
        self.jobs = jobs
        self.real_cargo = shutil.which("cargo")
        if self.real_cargo is None:
            raise SystemExit("cargo is not on the PATH")
        self.cargo_log = os.path.join(work, "cargo-runs.log")
        self.cargo = os.path.join(work, "logging-cargo", "cargo")
        os.makedirs(os.path.dirname(self.cargo), exist_ok=True)
        common.write_file(self.cargo, "#!/bin/bash\n"
                          "# Runs cargo, then appends when it started and ended and its arguments to "
                          "a file.\n"
                          "start=$EPOCHREALTIME\n"
                          f"'{self.real_cargo}' \"$@\"\n"
                          "status=$?\n"
                          f"printf '%s %s %s\\n' \"$start\" \"$EPOCHREALTIME\" \"$*\" >> "
                          f"'{self.cargo_log}'\n"
                          "exit $status\n", 0o755)
        open(self.cargo_log, "w").close()
        self.env = dict(os.environ, CARGO_BUILD_JOBS=str(jobs))
        self.env.pop("CARGO_TARGET_DIR", None)
        host = check(["rustc", "-vV"], capture_output=True).stdout
        self.triple = re.search(r"^host: (\S+)", host, re.MULTILINE).group(1)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def cargo_runs(self):
        with open(self.cargo_log, encoding="utf-8") as f:
            return [CargoRun(line) for line in f.read().splitlines()]

    def run(self, command, cwd=None, what="run", env=None):
        """Runs `command` with its output in a log file, with `env` added to the environment;
        returns its wall time and the cargo runs it made."""
        runs = len(self.cargo_runs())
        output = self.path("last-command.log")
        with open(output, "w", encoding="utf-8") as out:
            begin = time.perf_counter()
            done = subprocess.run(command, cwd=cwd, env=dict(self.env, **(env or {})), stdout=out,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            seconds = time.perf_counter() - begin
        if done.returncode != 0:
            with open(output, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-4000:]
            raise SystemExit(f"{what} failed ({done.returncode}): {' '.join(command)}\n{tail}")
        return Sample(seconds, self.cargo_runs()[runs:])

    def build_command(self, build_dir):
        tool = "ninja" if self.generator.startswith("Ninja") else "make"
        return [tool, "-C", build_dir, f"-j{self.jobs}"]

    def configure(self, source_dir, build_dir, prefix, *definitions):
        shutil.rmtree(build_dir, ignore_errors=True)
        return self.run(["cmake", "-S", source_dir, "-B", build_dir, "-G", self.generator,
                         "-DCMAKE_BUILD_TYPE=Release", f"-DCMAKE_PREFIX_PATH={prefix}",
                         f"-DVANDREL_CARGO={self.cargo}", *definitions], what="configure")


class CargoRun:
    """One line of the logging cargo: when the run started and ended, and its arguments."""

    def __init__(self, line):
        start, end, *self.arguments = line.split(" ")
        # The shell writes the decimal point of the locale.
        self.start, self.end = (float(t.replace(",", ".")) for t in (start, end))


def cargo_seconds(runs):
    """How long at least one of `runs` was running."""
    total, reached = 0.0, float("-inf")
    for run in sorted(runs, key=lambda r: r.start):
        total += max(0.0, run.end - max(run.start, reached))
        reached = max(reached, run.end)
    return total


class Sample:
    """One timed command, or a sum of them: the wall time and the cargo runs."""

    def __init__(self, seconds, runs):
        self.seconds = seconds
        self.runs = runs

    def __add__(self, other):
        return Sample(self.seconds + other.seconds, self.runs + other.runs)


def install_vandrel(bench, source, revision):
    """Builds the tool of `source` (at `revision`, when given) and installs it with its module
    into a scratch prefix; returns the prefix and a description of what was measured."""
    if revision:
        exported = bench.path("vandrel-source")
        shutil.rmtree(exported, ignore_errors=True)
        os.makedirs(exported)
        archive = subprocess.run(["git", "-C", source, "archive", revision], check=True,
                                 stdout=subprocess.PIPE).stdout
        subprocess.run(["tar", "-x", "-C", exported], input=archive, check=True)
        commit = check(["git", "-C", source, "rev-parse", "--short", revision],
                       capture_output=True).stdout.strip()
        described = f"`{source}` at {commit}"
        source = exported
    else:
        described = f"`{source}`"
        if os.path.isdir(os.path.join(source, ".git")) or os.path.isfile(
                os.path.join(source, ".git")):
            state = check(["git", "-C", source, "describe", "--always", "--dirty"],
                          capture_output=True).stdout.strip()
            described += f" at {state}"
    log(f"building and installing Vandrel from {source}")
    build, prefix = bench.path("vandrel-build"), bench.path("vandrel-prefix")
    check(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           "-DVANDREL_BUILD_TESTS=OFF", "-DVANDREL_INSTALL=ON"], stdout=subprocess.DEVNULL)
    check(["cmake", "--build", build, "-j", str(bench.jobs)], stdout=subprocess.DEVNULL)
    shutil.rmtree(prefix, ignore_errors=True)
    check(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.DEVNULL)
    return prefix, described


# ---------------------------------------------------------------------------------------------
# The C++ tree: the same sources and targets, with the Rust targets imported or declared by hand
# ---------------------------------------------------------------------------------------------

TREE_CMAKE = """\
cmake_minimum_required(VERSION 3.21)
project(build_step_bench LANGUAGES CXX)

# The Rust targets: imported from WORKSPACE with Vandrel, or, for the reference build, declared
# by hand on the artifacts that a plain `cargo build` left in RUST_ARTIFACTS.
if(DEFINED RUST_ARTIFACTS)
    include(artifacts.cmake)
else()
    find_package(Vandrel REQUIRED)
    vandrel_import_crate(MANIFEST_PATH "${{WORKSPACE}}/Cargo.toml")
endif()

set(members {members})
add_executable(values values.cpp)
add_executable(values_shared values.cpp)
set(outputs "")
# Makefiles do not create the folder of a custom command's output.
file(MAKE_DIRECTORY "${{CMAKE_CURRENT_BINARY_DIR}}/tools")
foreach(member IN LISTS members)
    target_link_libraries(values PRIVATE ${{member}})
    target_link_libraries(values_shared PRIVATE ${{member}}-shared)
    string(REPLACE _ - tool "${{member}}-tool")
    set(output "${{CMAKE_CURRENT_BINARY_DIR}}/tools/${{tool}}.txt")
    add_custom_command(OUTPUT "${{output}}"
        COMMAND sh -c "\\"$0\\" > \\"$1\\"" "$<TARGET_FILE:${{tool}}>" "${{output}}"
        DEPENDS ${{tool}} "$<TARGET_FILE:${{tool}}>"
        VERBATIM)
    list(APPEND outputs "${{output}}")
endforeach()
add_custom_target(run_tools ALL DEPENDS ${{outputs}})
"""

# What the tool declares for a static library on Linux, so that both trees link alike.
SYSTEM_LIBRARIES = "dl;rt;pthread;gcc_s;c;m;util"


def write_tree(folder, names):
    os.makedirs(folder, exist_ok=True)
    common.write_file(os.path.join(folder, "CMakeLists.txt"),
                      TREE_CMAKE.format(members=" ".join(names)))
    declarations = "".join(f'extern "C" int {name}_value();\n' for name in names)
    prints = "".join(f'    std::printf("{name} %d\\n", {name}_value());\n' for name in names)
    common.write_file(os.path.join(folder, "values.cpp"),
                      f"#include <cstdio>\n\n{declarations}\nint main() {{\n{prints}"
                      "    return 0;\n}\n")
    lines = []
    for name in names:
        tool = name.replace("_", "-") + "-tool"
        lines += [
            f"add_library({name}-static STATIC IMPORTED)",
            f"set_target_properties({name}-static PROPERTIES IMPORTED_LOCATION "
            f"\"${{RUST_ARTIFACTS}}/lib{name}.a\" INTERFACE_LINK_LIBRARIES \"{SYSTEM_LIBRARIES}\")",
            f"add_library({name}-shared SHARED IMPORTED)",
            f"set_target_properties({name}-shared PROPERTIES IMPORTED_LOCATION "
            f"\"${{RUST_ARTIFACTS}}/lib{name}.so\" IMPORTED_NO_SONAME TRUE)",
            f"add_library({name} INTERFACE)",
            f"target_link_libraries({name} INTERFACE {name}-static)",
            f"add_executable({tool} IMPORTED)",
            f"set_target_properties({tool} PROPERTIES IMPORTED_LOCATION "
            f"\"${{RUST_ARTIFACTS}}/{tool}\")",
        ]
    common.write_file(os.path.join(folder, "artifacts.cmake"), "\n".join(lines) + "\n")


def make_build_workspace(members, folder):
    check([sys.executable, os.path.join(SHARED, "make_build_workspace.py"), str(members), folder],
          stdout=subprocess.DEVNULL)
    return [f"bw_{i:03d}" for i in range(members)]


def edit_library(workspace, name):
    """Changes what `name`'s exported function returns, switching between two versions, so that
    every edit changes the library and the programs linked with it."""
    path = os.path.join(workspace, name, "src", "lib.rs")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    edited = text.replace(" + 1 + series_3(", " + series_3(") if " + 1 + series_3(" in text \
        else text.replace(" + series_3(", " + 1 + series_3(", 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(edited)


class BuildTrees:
    """For one member count: the workspace and tree built with Vandrel, and the reference, each
    with its own copy of the workspace."""

    def __init__(self, bench, prefix, members):
        self.bench, self.prefix = bench, prefix
        folder = bench.path(f"members-{members}")
        shutil.rmtree(folder, ignore_errors=True)
        self.tree = os.path.join(folder, "tree")
        self.workspace = {side: os.path.join(folder, f"workspace-{side}")
                          for side in ("vandrel", "reference")}
        for workspace in self.workspace.values():
            self.names = make_build_workspace(members, workspace)
        write_tree(self.tree, self.names)
        self.build_dir = {side: os.path.join(folder, f"build-{side}")
                          for side in ("vandrel", "reference")}
        self.target_dir = os.path.join(folder, "cargo-target")
        self.edited = self.names[-1]
        self.configures = []
        self.printed = {}
        # The reference's last `cargo build`, which its build adds to the C++ part.
        self.cargo_build_sample = None

    def artifacts(self):
        return os.path.join(self.target_dir, self.bench.triple, "release")

    def configure(self, side):
        if side == "vandrel":
            sample = self.bench.configure(self.tree, self.build_dir[side], self.prefix,
                                          f"-DWORKSPACE={self.workspace[side]}")
            self.configures.append(sample)
        else:
            self.bench.configure(self.tree, self.build_dir[side], self.prefix,
                                 f"-DRUST_ARTIFACTS={self.artifacts()}")

    def cargo_build(self):
        """What the reference runs: one `cargo build` of the whole workspace, as the module
        would build it (release profile, explicit target)."""
        return self.bench.run([self.bench.cargo, "build", "--workspace", "--release", "--target",
                               self.bench.triple], cwd=self.workspace["reference"],
                              what="cargo build", env={"CARGO_TARGET_DIR": self.target_dir})

    def build(self, side):
        sample = self.bench.run(self.bench.build_command(self.build_dir[side]), what="build")
        if side == "reference":
            sample = self.cargo_build_sample + sample
        return sample

    def clean_build(self, side):
        """A fresh configure (untimed), then the build; the reference also starts with an empty
        cargo target folder and times its cargo build."""
        self.configure(side)
        if side == "reference":
            shutil.rmtree(self.target_dir, ignore_errors=True)
            self.cargo_build_sample = self.cargo_build()
        return self.build(side)

    def no_op(self, side):
        return self.bench.run(self.bench.build_command(self.build_dir[side]), what="no-op build")

    def rebuild(self, side):
        """The edit (untimed), the build, then a check (untimed) that the programs show it."""
        edit_library(self.workspace[side], self.edited)
        if side == "reference":
            self.cargo_build_sample = self.cargo_build()
        sample = self.build(side)
        printed = self.outputs(side)
        if printed == self.printed.get(side):
            raise SystemExit(f"the programs of {self.build_dir[side]} do not show the edit of "
                             f"{self.edited}")
        self.printed[side] = printed
        return sample

    def outputs(self, side):
        """What the built programs print and what the bins wrote, to check that both trees
        built the same thing."""
        build = self.build_dir[side]
        printed = [check([os.path.join(build, program)], capture_output=True).stdout
                   for program in ("values", "values_shared")]
        if printed[0] != printed[1]:
            raise SystemExit(f"the static and the shared program of {build} disagree")
        tools = []
        for name in self.names:
            tool = name.replace("_", "-") + "-tool"
            with open(os.path.join(build, "tools", f"{tool}.txt"), encoding="utf-8") as f:
                tools.append(f.read().strip())
        return printed[0], tools

    def check_alike(self):
        vandrel, reference = self.outputs("vandrel"), self.outputs("reference")
        if vandrel != reference:
            raise SystemExit("the tree built with Vandrel and the reference tree print different "
                             "values")


def measure_builds(bench, prefix, members, rounds, clean_rounds):
    trees = BuildTrees(bench, prefix, members)
    sides = ("vandrel", "reference")
    log(f"{members} members: clean builds, {clean_rounds} rounds")
    clean = common.interleaved({side: lambda s=side: trees.clean_build(s) for side in sides},
                               clean_rounds, warmup=1)
    trees.check_alike()
    log(f"{members} members: no-op builds, {rounds} rounds")
    no_op = common.interleaved({side: lambda s=side: trees.no_op(s) for side in sides}, rounds)
    trees.printed = {side: trees.outputs(side) for side in sides}
    log(f"{members} members: rebuilds after an edit of {trees.edited}, {rounds} rounds")
    rebuild = common.interleaved({side: lambda s=side: trees.rebuild(s) for side in sides},
                                 rounds, warmup=1)
    trees.check_alike()
    return {"clean": clean, "no-op": no_op, "rebuild": rebuild,
            "configures": trees.configures, "edited": trees.edited}


# ---------------------------------------------------------------------------------------------
# Configure: a project that imports the 300-member workspace, against `cargo metadata`
# ---------------------------------------------------------------------------------------------

CONFIGURE_CMAKE = """\
cmake_minimum_required(VERSION 3.21)
project(configure_bench LANGUAGES NONE)
find_package(Vandrel REQUIRED)
if(IMPORT)
    vandrel_import_crate(MANIFEST_PATH "${WORKSPACE}/Cargo.toml")
endif()
"""


# The reference of a reconfigure: the import's script with a stand-in for the module's part.
BY_HAND_CMAKE = """\
cmake_minimum_required(VERSION 3.21)
project(configure_bench LANGUAGES NONE)
function(_add_cargo_build)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PACKAGE;TARGET;MANIFEST_PATH;PROFILE" "BYPRODUCTS")
    add_library("cargo-build_${arg_TARGET}" INTERFACE)
endfunction()
include(targets.cmake)
"""


def distinct_bin_names(workspace):
    """Gives each bin that a package's src/main.rs makes, named after the package, a name of its
    own: its library has the same name, in cargo's spelling with `_` or in the package's with
    `-`, and two targets of one name cannot be imported."""
    crates = os.path.join(workspace, "crates")
    for name in sorted(os.listdir(crates)):
        if not os.path.exists(os.path.join(crates, name, "src", "main.rs")):
            continue
        with open(os.path.join(crates, name, "Cargo.toml"), "a", encoding="utf-8") as f:
            f.write(f'\n[[bin]]\nname = "{name}-main"\npath = "src/main.rs"\n')


def measure_configure(bench, prefix, rounds):
    folder = bench.path("configure")
    shutil.rmtree(folder, ignore_errors=True)
    workspace, project = os.path.join(folder, "workspace"), os.path.join(folder, "project")
    log(f"making the {CONFIGURE_MEMBERS}-member workspace")
    check([sys.executable, os.path.join(SHARED, "make_workspace.py"), str(CONFIGURE_MEMBERS),
           workspace], stdout=subprocess.DEVNULL)
    distinct_bin_names(workspace)
    os.makedirs(project)
    common.write_file(os.path.join(project, "CMakeLists.txt"), CONFIGURE_CMAKE)
    manifest = os.path.join(workspace, "Cargo.toml")
    build = os.path.join(folder, "build")
    metadata = [bench.cargo, "metadata", "--format-version", "1", "--manifest-path", manifest]

    def configure(imported):
        return bench.configure(project, build, prefix, f"-DWORKSPACE={workspace}",
                               f"-DIMPORT={'ON' if imported else 'OFF'}")

    # Cargo reads the workspace's .cargo/config.toml (offline, Debian's crates) from the current
    # folder, so it runs from the workspace root as the module runs it.
    log(f"configure against cargo metadata: {rounds} rounds")
    samples = common.interleaved({
        "import": lambda: configure(True),
        "metadata": lambda: bench.run(metadata, cwd=workspace, what="cargo metadata"),
        "no import": lambda: configure(False),
    }, rounds)

    # A tree configured once, and the same targets declared by hand from its script.
    configure(True)
    by_hand, by_hand_build = os.path.join(folder, "by-hand"), os.path.join(folder, "by-hand-build")
    os.makedirs(by_hand)
    common.write_file(os.path.join(by_hand, "CMakeLists.txt"), BY_HAND_CMAKE)
    [state] = os.listdir(os.path.join(build, "_vandrel"))
    shutil.copy(os.path.join(build, "_vandrel", state, "targets.cmake"), by_hand)
    bench.configure(by_hand, by_hand_build, prefix)
    # The same import asking cargo in every configure run, for comparison.
    uncached_build = os.path.join(folder, "build-uncached")
    bench.configure(project, uncached_build, prefix, f"-DWORKSPACE={workspace}", "-DIMPORT=ON",
                    "-DVANDREL_CONFIGURE_CACHE=OFF")
    log(f"reconfigure against the same targets declared by hand: {rounds} rounds")
    samples.update(common.interleaved({
        "reconfigure": lambda: bench.run(["cmake", build], what="reconfigure"),
        "by hand": lambda: bench.run(["cmake", by_hand_build], what="reconfigure by hand"),
        "uncached": lambda: bench.run(["cmake", uncached_build], what="uncached reconfigure"),
    }, rounds))
    return samples


# ---------------------------------------------------------------------------------------------
# The report
# ---------------------------------------------------------------------------------------------

def seconds_text(seconds):
    return f"{seconds * 1e3:.1f} ms" if seconds < 1 else f"{seconds:.2f} s"


def ratio_text(ratio):
    return f"{ratio:.0f}" if ratio >= 100 else f"{ratio:.3g}"


def starts_text(samples):
    """The cargo starts of a build, as the median count over the rounds, with the range where
    the rounds differ."""
    counts = sorted(len(s.runs) for s in samples)
    text = f"{median(counts):g}"
    return text if counts[0] == counts[-1] else f"{text} ({counts[0]}–{counts[-1]})"


def comparison_row(figure, members, samples, ours, reference, aim):
    mine = [s.seconds for s in samples[ours]]
    theirs = [s.seconds for s in samples[reference]]
    ratio = median(mine) / median(theirs)
    paired = [a / b for a, b in zip(mine, theirs)]
    low, _, high = statistics.quantiles(paired, n=4) if len(paired) > 1 else paired * 3
    return (figure, str(members), seconds_text(median(mine)), seconds_text(median(theirs)),
            ratio_text(ratio), f"{ratio_text(median(paired))}; {ratio_text(low)} to "
            f"{ratio_text(high)}",
            f"{starts_text(samples[ours])} / {starts_text(samples[reference])}", f"≤ {aim}",
            common.mark(ratio <= aim))


def busy_text(samples):
    """The median time with a cargo running, and the median of the rest of each build."""
    busy = [cargo_seconds(s.runs) for s in samples]
    rest = [s.seconds - b for s, b in zip(samples, busy)]
    return f"{seconds_text(median(busy))} + {seconds_text(median(rest))}"


def subcommands(runs):
    """`build` ×16, `metadata` ×1 for a list of cargo runs."""
    counts = {}
    for run in runs:
        word = run.arguments[0] if run.arguments else "(none)"
        counts[word] = counts.get(word, 0) + 1
    return ", ".join(f"`{word}` ×{count}" for word, count in counts.items()) or "none"


def report(described, options, builds, configure):
    rows, details = [], []
    for members, result in builds.items():
        rows.append(comparison_row("no-op build / the same tree without Rust", members,
                                   result["no-op"], "vandrel", "reference", NO_OP_AIM))
        rows.append(comparison_row("clean build / `cargo build --workspace` + the C++ part alone",
                                   members, result["clean"], "vandrel", "reference", CLEAN_AIM))
        rows.append(comparison_row(f"rebuild after editing {result['edited']} / cargo's rebuild "
                                   "+ the relink", members, result["rebuild"], "vandrel",
                                   "reference", REBUILD_AIM))
        configures = result["configures"]
        details.append((f"{members} members: configure of the tree importing the workspace "
                        "(median); its cargo starts",
                        f"{seconds_text(median([s.seconds for s in configures]))}; "
                        f"{subcommands(configures[-1].runs)}"))
        for kind, label in (("no-op", "no-op build"), ("clean", "clean build"),
                            ("rebuild", "rebuild")):
            vandrel, reference = result[kind]["vandrel"], result[kind]["reference"]
            details.append((f"{members} members, {label}: the time in which a cargo ran, and the "
                            "rest, with Vandrel; the same for the reference (medians)",
                            f"{busy_text(vandrel)}; {busy_text(reference)}"))
            details.append((f"{members} members: cargo starts of a {label} with Vandrel",
                            subcommands(vandrel[-1].runs)))
    if configure:
        rows.append(comparison_row(f"configure importing the {CONFIGURE_MEMBERS}-member "
                                   "workspace / one `cargo metadata`", CONFIGURE_MEMBERS,
                                   configure, "import", "metadata", CONFIGURE_AIM))
        rows.append(comparison_row(f"reconfigure importing the {CONFIGURE_MEMBERS}-member "
                                   "workspace, nothing Rust-side changed / the same targets "
                                   "declared by hand", CONFIGURE_MEMBERS, configure,
                                   "reconfigure", "by hand", RECONFIGURE_AIM))
        details.append(("configure: the same project without the import (median)",
                        seconds_text(median([s.seconds for s in configure["no import"]]))))
        details.append(("configure: cargo starts of the import",
                        subcommands(configure["import"][-1].runs)))
        details.append(("reconfigure: cargo starts in all rounds",
                        subcommands([r for s in configure["reconfigure"] for r in s.runs])))
        details.append(("reconfigure with VANDREL_CONFIGURE_CACHE off (median); its cargo starts",
                        f"{seconds_text(median([s.seconds for s in configure['uncached']]))}; "
                        f"{subcommands(configure['uncached'][-1].runs)}"))
    header = (f"Measured on: {common.machine()}. Vandrel from {described}; generator "
              f"{options.generator}; {options.jobs} jobs (ninja/make `-j`, `CARGO_BUILD_JOBS`); "
              f"{options.rounds} interleaved rounds ({options.clean_rounds} for clean builds).")
    return "\n".join([
        header, "",
        common.table(("figure", "members", "Vandrel", "reference", "ratio of medians",
                      "ratio of each round: median; quartiles", "cargo starts (Vandrel / "
                      "reference)", "aim", ""), rows), "",
        common.table(("detail", "measured"), details)]) + "\n"


def write_readme(text):
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    start, end = readme.index(RESULTS_START), readme.index(RESULTS_END)
    readme = readme[:start + len(RESULTS_START)] + "\n" + text + readme[end:]
    with open(README, "w", encoding="utf-8") as f:
        f.write(readme)


def main():
    parser = argparse.ArgumentParser(
        description="Measures the CMake module's cargo build step against builds without it.")
    parser.add_argument("source", help="the Vandrel source tree (or git checkout) to measure")
    parser.add_argument("--revision", help="measure this commit of SOURCE (git archive)")
    parser.add_argument("--generator", default="Ninja", choices=("Ninja", "Unix Makefiles"))
    parser.add_argument("--members", type=int, nargs="*", default=[8, 64],
                        help="member counts of the built workspaces (8 64; none: no builds)")
    parser.add_argument("--jobs", type=int, default=8, help="parallel jobs (8)")
    parser.add_argument("--rounds", type=int, default=21,
                        help="rounds of no-op builds, rebuilds and configures (21)")
    parser.add_argument("--clean-rounds", type=int, default=5, help="rounds of clean builds (5)")
    parser.add_argument("--no-configure", action="store_true",
                        help="skip the configure of the 300-member workspace")
    parser.add_argument("--work", help="scratch folder (build/bench-build-step/<source name>)")
    parser.add_argument("--readme", action="store_true",
                        help="write the table into bench/README.md")
    options = parser.parse_args()
    source = os.path.abspath(options.source)
    label = os.path.basename(source.rstrip("/")) + (f"-{options.revision}" if options.revision
                                                     else "")
    work = os.path.abspath(options.work or os.path.join(REPO, "build", "bench-build-step",
                                                        label.replace("/", "_")))
    os.makedirs(work, exist_ok=True)
    bench = Bench(work, options.generator, options.jobs)
    prefix, described = install_vandrel(bench, source, options.revision)
    # The configure first: it is the shortest, and an import that fails stops the run early.
    configure = None if options.no_configure else measure_configure(bench, prefix, options.rounds)
    builds = {members: measure_builds(bench, prefix, members, options.rounds,
                                      options.clean_rounds) for members in options.members}
    text = report(described, options, builds, configure)
    print(text)
    if options.readme:
        write_readme(text)


if __name__ == "__main__":
    main()
