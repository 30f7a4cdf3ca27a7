# The reconfigure case: for each input that decides what the configure step learns from cargo
# and the tool, a change of it alone makes the next configure run ask cargo again and import
# what a fresh configure imports, and the run after it, with nothing changed, starts no cargo;
# an edit of the project's own CMakeLists.txt starts none either, and with
# VANDREL_CONFIGURE_CACHE off every configure run asks cargo.
#
#   cmake -DPROJECT_DIR=<project> -DCASE_DIR=<work folder> -DPREFIX=<install prefix>
#         -DGENERATOR=<generator> -DLOGGING_CARGO=<logging cargo> -P reconfigure.cmake
#
# The project imports rust/Cargo.toml and prints `count: <n>`.  Cargo's starts are counted with
# a copy of the logging cargo, which a row changes, as it does a copy of the tool; CARGO_HOME
# and RUSTUP_HOME are folders of the case, so that their files can change.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS PROJECT_DIR CASE_DIR PREFIX GENERATOR LOGGING_CARGO)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "reconfigure.cmake: -D${required}=... is required")
    endif()
endforeach()
set(source_dir "${CASE_DIR}/source tree")
set(build_dir "${CASE_DIR}/build tree")
set(fresh_dir "${CASE_DIR}/fresh tree")
set(cargo_log "${CASE_DIR}/cargo starts.log")
set(ENV{E2E_CARGO_LOG} "${cargo_log}")
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/incremental.cmake")

file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
file(COPY "${LOGGING_CARGO}" "${PREFIX}/bin/vandrel" DESTINATION "${CASE_DIR}/programs")
cmake_path(GET LOGGING_CARGO FILENAME cargo_name)
set(cargo "${CASE_DIR}/programs/${cargo_name}")
set(tool "${CASE_DIR}/programs/vandrel")
file(MAKE_DIRECTORY "${CASE_DIR}/cargo home" "${CASE_DIR}/empty folder")
set(ENV{CARGO_HOME} "${CASE_DIR}/cargo home")

# rustup's own settings in a folder of the case, with the machine's toolchains; and the name of
# the toolchain that rustup chooses, for toolchain files that choose it again.
set(rustup "")
if(DEFINED ENV{RUSTUP_HOME})
    set(rustup_home "$ENV{RUSTUP_HOME}")
else()
    set(rustup_home "$ENV{HOME}/.rustup")
endif()
find_program(rustup_program rustup)
if(rustup_program AND EXISTS "${rustup_home}/settings.toml")
    execute_process(COMMAND "${rustup_program}" show active-toolchain
        OUTPUT_VARIABLE toolchain OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE " .*" "" toolchain "${toolchain}")
    foreach(copy IN ITEMS "rustup home" "rustup home 2")
        file(COPY "${rustup_home}/settings.toml" DESTINATION "${CASE_DIR}/${copy}")
        file(CREATE_LINK "${rustup_home}/toolchains" "${CASE_DIR}/${copy}/toolchains" SYMBOLIC)
    endforeach()
    set(ENV{RUSTUP_HOME} "${CASE_DIR}/rustup home")
    set(rustup ON)
else()
    set(toolchain stable)
endif()
find_program(rustc rustc)

string(CONCAT settings
    "set(CMAKE_BUILD_TYPE Debug CACHE STRING \"\")\n"
    "set(CMAKE_PREFIX_PATH [==[${PREFIX}]==] CACHE PATH \"\")\n"
    "set(VANDREL_CARGO [==[${cargo}]==] CACHE FILEPATH \"\")\n"
    "set(VANDREL_EXECUTABLE [==[${tool}]==] CACHE FILEPATH \"\")\n")
file(WRITE "${CASE_DIR}/settings.cmake" "${settings}")
# The -D options that the rows have given so far, which a fresh configure gets too; the build
# tree keeps them in its cache.
set(options "")

# Fails unless the cargo starts since the log was last cleared hold `metadata` of the tool and
# `-vV` `expected` times each, and nothing else when `expected` is 0; then clears the log.
function(expect_queries what expected)
    count_cargo_starts(metadata metadata)
    count_cargo_starts(version -vV)
    set(all "")
    if(EXISTS "${cargo_log}")
        file(STRINGS "${cargo_log}" all)
    endif()
    list(LENGTH all count)
    if(NOT metadata EQUAL expected OR NOT version EQUAL expected
            OR (expected EQUAL 0 AND NOT count EQUAL 0))
        message(FATAL_ERROR "e2e: ${what} started cargo so, not asking it ${expected} times: "
            "${all}")
    endif()
    file(REMOVE "${cargo_log}")
endfunction()

# Fails unless the configure `output` says once which cargo it uses, as the first configure did.
function(expect_cargo_line what output)
    string(REGEX MATCHALL "Vandrel: cargo [^\n]*" lines "${output}")
    if(NOT lines STREQUAL cargo_line)
        message(FATAL_ERROR "e2e: ${what} says '${lines}' of cargo, not '${cargo_line}' once")
    endif()
endfunction()

# Configures the build tree again with the -D options in ARGN; expects it to ask cargo
# `expected` times (0 or 1).
function(reconfigure what expected)
    run_step("${what}" 0 "${CMAKE_COMMAND}" ${ARGN} "${build_dir}")
    expect_cargo_line("${what}" "${output}")
    if(expected EQUAL 0)
        expect_match("${what}" "${output}" "Vandrel: reusing the import of [^\n]*: nothing Rust-side changed")
    else()
        expect_match("${what}" "${output}" "Vandrel: asking cargo about the workspace")
    endif()
    expect_queries("${what}" ${expected})
endfunction()

# Sets `out_var` to the script of the import in `tree` and what the tree's directory declares,
# with the tree's folder named <tree> and the import's driver, whose name holds a hash of it,
# <driver>.
function(read_import out_var tree)
    file(GLOB script "${tree}/_vandrel/*/targets.cmake")
    file(READ "${script}" text)
    file(READ "${tree}/declared.txt" declared)
    string(REPLACE "${tree}" "<tree>" text "${text}${declared}")
    string(REGEX REPLACE "vandrel-cargo_[^;\n]*" "<driver>" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Fails unless the build tree imports what a fresh configure with the same settings imports,
# and both build a program that prints the same.
function(expect_fresh_import what)
    file(REMOVE_RECURSE "${fresh_dir}")
    run_step("a fresh configure after ${what}" 0 "${CMAKE_COMMAND}" -C "${CASE_DIR}/settings.cmake"
        ${options} -S "${source_dir}" -B "${fresh_dir}" -G "${GENERATOR}")
    read_import(reused "${build_dir}")
    read_import(fresh "${fresh_dir}")
    if(NOT reused STREQUAL fresh)
        message(FATAL_ERROR "e2e: after ${what}, the import differs from a fresh one:\n"
            "${reused}\nfresh:\n${fresh}")
    endif()
    foreach(tree IN ITEMS "${build_dir}" "${fresh_dir}")
        run_step("build after ${what}" 0 "${CMAKE_COMMAND}" --build "${tree}")
        run_step("run after ${what}" 0 "${tree}/app")
        list(APPEND printed "${output}")
    endforeach()
    list(GET printed 0 reused)
    list(GET printed 1 fresh)
    if(NOT reused STREQUAL fresh OR NOT reused MATCHES "^count: [0-9]+\n$")
        message(FATAL_ERROR "e2e: after ${what}, the program prints '${reused}', a fresh build's "
            "'${fresh}'")
    endif()
    file(REMOVE "${cargo_log}")
endfunction()

run_step("configure" 0 "${CMAKE_COMMAND}" -C "${CASE_DIR}/settings.cmake" -S "${source_dir}"
    -B "${build_dir}" -G "${GENERATOR}")
expect_queries("the first configure" 1)
string(REGEX MATCHALL "Vandrel: cargo [^\n]*" cargo_line "${output}")
list(LENGTH cargo_line count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "e2e: the first configure says '${cargo_line}' of cargo, not one line")
endif()
reconfigure("a reconfigure without changes" 0)

# Each row: what changes, how (`append` a text to a file of the case folder, `touch` a file,
# `env` sets an environment variable, `option` gives the configure step a -D option), and the
# configure runs that ask cargo after it: 2 where the change makes cargo rewrite Cargo.lock,
# whose new content the second run takes as a change of its own.
set(rows
    "the workspace's manifest|append|source tree/rust/Cargo.toml|\n[workspace.metadata.e2e]\nnote = 1\n|1"
    "an imported member's manifest|append|source tree/rust/shout/Cargo.toml|\n[package.metadata.e2e]\nnote = 1\n|1"
    "another member's manifest|append|source tree/rust/words/Cargo.toml|\n[package.metadata.e2e]\nnote = 1\n|1"
    "a path dependency's manifest|append|source tree/letters/Cargo.toml|\n[package.metadata.e2e]\nnote = 1\n|1"
    "the members that a glob pattern names|append|source tree/rust/more/second/Cargo.toml|[package]\nname = \"second\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[lib]\npath = \"../first/src/lib.rs\"\n|2"
    "the lock file|append|source tree/rust/Cargo.lock|\n|2"
    "the workspace's cargo configuration|append|source tree/rust/.cargo/config.toml|# edited\n|1"
    "a parent folder's cargo configuration|append|source tree/.cargo/config.toml|# a parent's\n|1"
    "cargo home's configuration|append|cargo home/config.toml|# cargo home's\n|1"
    "the workspace's toolchain file|append|source tree/rust/rust-toolchain.toml|[toolchain]\nchannel = \"${toolchain}\"\n|1"
    "a parent folder's toolchain file|append|source tree/rust-toolchain|${toolchain}\n|1"
    "the cargo program|append|programs/${cargo_name}|# edited\n|1"
    "the tool|touch|programs/vandrel||1"
    "the import's FEATURES|option|E2E_FEATURES=loud||1"
    "VANDREL_RUST_TARGET|option|VANDREL_RUST_TARGET=||1"
    "the build type|option|CMAKE_BUILD_TYPE=Release||1"
    "RUSTFLAGS|env|RUSTFLAGS|-Copt-level=1|1"
    "RUSTDOCFLAGS|env|RUSTDOCFLAGS|--cfg=e2e|1"
    "a CARGO_ variable|env|CARGO_NET_OFFLINE|true|1"
    "RUSTC|env|RUSTC|${rustc}|1"
    "CARGO_HOME|env|CARGO_HOME|${CASE_DIR}/empty folder|1"
    "PATH|env|PATH|${CASE_DIR}/empty folder:$ENV{PATH}|1")
if(rustup)
    list(APPEND rows
        "rustup's settings|append|rustup home/settings.toml|# edited\n|1"
        "RUSTUP_TOOLCHAIN|env|RUSTUP_TOOLCHAIN|${toolchain}|1"
        "RUSTUP_HOME|env|RUSTUP_HOME|${CASE_DIR}/rustup home 2|1")
endif()
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 what)
    list(GET row 1 how)
    list(GET row 2 which)
    list(GET row 3 value)
    list(GET row 4 queried_runs)
    set(option "")
    if(how STREQUAL "append")
        file(APPEND "${CASE_DIR}/${which}" "${value}")
    elseif(how STREQUAL "touch")
        file(TOUCH "${CASE_DIR}/${which}")
    elseif(how STREQUAL "env")
        set("ENV{${which}}" "${value}")
    else()
        list(APPEND options "-D${which}")
        set(option "-D${which}")
    endif()
    foreach(run RANGE 1 ${queried_runs})
        reconfigure("a reconfigure after a change of ${what}" 1 ${option})
        set(option "")
    endforeach()
    reconfigure("a reconfigure after a change of ${what}, then none" 0)
    expect_fresh_import("a change of ${what}")
endforeach()

# The build runs the configure step again after an edit of the CMakeLists.txt alone.
file(APPEND "${source_dir}/CMakeLists.txt" "# edited\n")
run_step("a build after an edit of CMakeLists.txt" 0 "${CMAKE_COMMAND}" --build "${build_dir}")
expect_match("a build after an edit of CMakeLists.txt" "${output}"
    "Vandrel: reusing the import of [^\n]*: nothing Rust-side changed")
expect_cargo_line("a build after an edit of CMakeLists.txt" "${output}")
expect_queries("a build after an edit of CMakeLists.txt" 0)

reconfigure("a reconfigure with VANDREL_CONFIGURE_CACHE off" 1 -DVANDREL_CONFIGURE_CACHE=OFF)
reconfigure("another reconfigure with VANDREL_CONFIGURE_CACHE off" 1)
