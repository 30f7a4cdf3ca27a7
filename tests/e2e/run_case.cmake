# Runs one end-to-end case: copies a CMake project that imports a Cargo workspace through
# Vandrel's module into a fresh folder (with blanks in its path), configures it, builds and
# runs it in each configuration, and checks what it printed and what the builds did.
#
#   cmake -DPROJECT_DIR=<project> -DCASE_DIR=<work folder> -DGENERATOR=<generator>
#         [-DCONFIGS=Debug,Release] [-DOPTIONS=NAME=VALUE|...] [-DPREFIX=<install prefix>]
#         [-DVANDREL_SOURCE_DIR=<checkout>] [-DPROGRAM=app] [-DEXPECT=<regex>|...]
#         [-DASSERTIONS=by-config|on] [-DEXPECT_FILES=<glob>|...] [-DCHECK_NO_OP=ON|STEPS]
#         [-DCHECK_RECONFIGURE=<file>] [-DBREAK_MANIFEST=<file>] [-DCONFIGURE_ERROR=<regex>]
#         [-DCHECK_INCREMENTAL=ON] [-DBUILD_EXPECT=<regex>] [-DINSTALL_FILES=<path>|...]
#         [-DFOLDER_SUFFIX=<text>] [-DBUILD_FOLDER_SUFFIX=<text>] [-DWORKSPACE_FOLDER=<name>]
#         [-DCONFIGURE_EXPECT=<regex>]
#         [-DRUNNER=wine] [-DEXPECT_BINARY=<file>|<regex>] [-DEXPECT_<config>=<regex>|...]
#         [-DCHECK_EDIT=<file>|<text>|<new text> -DEDIT_EXPECT=<regex>|...]
#         [-DCHECK_RUST_TESTS=ON|OUTSIDE_ALL] [-DCONFIGURE_ONCE=<regex>|...]
#         [-DCONFIGURE_REJECT=<regex>] [-DPATH_WITHOUT_RUST=ON]
#         [-DCONFIGURE_METADATA_STARTS=<count>] [-DNEEDS_STEP=<plan key>]
#         [-DREQUIRE=<path>|...] [-DCHECK_CTEST=<regex>|...] [-DCHECK_CBINDGEN=ON]
#         [-DREQUIRED_PROGRAM=<name>] -P run_case.cmake
#
# OPTIONS become -D options of the configure step, with "," in a value standing for ";".
# With PREFIX the project finds the installed package; with VANDREL_SOURCE_DIR it adds the
# checkout (E2E_VANDREL_SOURCE_DIR).  EXPECT lists patterns that the program's output must
# match in every configuration, EXPECT_<config> those for one configuration; ASSERTIONS adds "assertions: on" or "off" by configuration
# (on for Debug) or "on" throughout.  EXPECT_FILES are globs below the build tree that must
# match something.  CHECK_NO_OP builds every configuration once more and fails when anything is
# compiled, linked or generated or Make visits a target of a Rust target's own, or with STEPS
# also when a cargo or test step runs; CHECK_RECONFIGURE then touches the given file of the
# project and expects the build to configure again.  BREAK_MANIFEST spoils the given file of the
# project; CONFIGURE_ERROR expects the configure step to fail with output matching it.
# FOLDER_SUFFIX ends the names of the source and build folders, BUILD_FOLDER_SUFFIX that of the
# build folder after it; WORKSPACE_FOLDER moves the
# project's Cargo workspace rust/ out of the source tree into a folder of that name, which the
# project imports through E2E_MANIFEST; in both, %3B stands for ";", %5B for "[" and %5D for "]",
# which a CMake list cannot carry, %3C and %3E for "<" and ">", which would make a generator
# expression of the test's command, and %0A for a line break.  PROGRAM=none runs no program; CONFIGS=NONE builds once
# without a build type.  CONFIGURE_EXPECT must match what a successful configure step printed.
# PROGRAM may list several programs; RUNNER runs them (wine, in a Wine prefix of the case's
# own).  EXPECT_BINARY names a file below the build folder (of the first configuration in a
# multi-configuration tree) whose strings must match the pattern.
# BUILD_EXPECT must match what the first build of each configuration printed; INSTALL_FILES
# are paths below the prefix that `cmake --install` of each configuration must create.
# CHECK_INCREMENTAL, for the test project with VANDREL_CARGO set to logging_cargo, counts the
# cargo starts of the configure step and of builds after edits, deletions, a broken and a fixed
# source, and with VANDREL_ALWAYS_RUN_CARGO.  CHECK_EDIT replaces a text in a file of the project,
# builds each configuration once more and expects the programs' output to match EDIT_EXPECT.
# CHECK_RUST_TESTS runs the checks of rust_tests.cmake on the tests of the project's Rust crates
# (=OUTSIDE_ALL those of tests added with EXCLUDE_FROM_ALL).
# CONFIGURE_ONCE lists patterns that what a successful configure step printed must match exactly
# once; CONFIGURE_REJECT one that it must not match.  PATH_WITHOUT_RUST runs every step with a
# PATH of one folder that holds links to the programs of /usr/bin but Rust's (cargo, rustc,
# rustdoc and their scripts), as on a machine where VANDREL_CARGO names the only cargo.
# CONFIGURE_METADATA_STARTS, with VANDREL_CARGO set to logging_cargo, is how many times the
# first configure step may start `cargo metadata`.  NEEDS_STEP names a plan entry that the
# installed build-step program must know (its key among the program's strings); without it the
# case prints "e2e: skipped" and ends.
# REQUIRE lists paths without which the case is skipped.  CHECK_CTEST runs CTest in each
# configuration after the builds and expects it to pass with output that matches each pattern.
# CHECK_CBINDGEN runs those of cbindgen_edits.cmake on the headers of the project cbindgen/.
# Without the program REQUIRED_PROGRAM on the PATH the case is skipped.
cmake_minimum_required(VERSION 3.25)

# Lines that show a build step doing real work.
set(work_pattern "(Building (C|CXX) object|Linking (C|CXX)|Generating |Compiling )[^\n]*")
if(CHECK_NO_OP STREQUAL "STEPS")
    # A cargo or test step that runs, even one whose cargo has nothing to compile.
    string(REPLACE "Compiling " "Compiling |Building (the|and listing the) Rust " work_pattern
        "${work_pattern}")
endif()

foreach(required IN ITEMS PROJECT_DIR CASE_DIR GENERATOR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "run_case.cmake: -D${required}=... is required")
    endif()
endforeach()
if(DEFINED REQUIRED_PROGRAM)
    find_program(required_program "${REQUIRED_PROGRAM}" NO_CACHE)
    if(NOT required_program)
        message("e2e: skipped: ${REQUIRED_PROGRAM} is not installed")
        return()
    endif()
endif()
foreach(list_argument IN ITEMS CONFIGS OPTIONS EXPECT EXPECT_FILES INSTALL_FILES PROGRAM
        EXPECT_BINARY CHECK_EDIT EDIT_EXPECT CONFIGURE_ONCE CHECK_CTEST)
    string(REPLACE "|" ";" ${list_argument} "${${list_argument}}")
endforeach()
string(REPLACE "," ";" CONFIGS "${CONFIGS}")
if(NOT PROGRAM)
    set(PROGRAM app)
endif()
# The tool's bootstrap and every build stay within two jobs, like a CI machine.
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)

foreach(folder_argument IN ITEMS FOLDER_SUFFIX BUILD_FOLDER_SUFFIX WORKSPACE_FOLDER)
    if(DEFINED ${folder_argument})
        set(value "${${folder_argument}}")
        string(REPLACE "%3B" ";" value "${value}")
        string(REPLACE "%5B" "[" value "${value}")
        string(REPLACE "%5D" "]" value "${value}")
        string(REPLACE "%3C" "<" value "${value}")
        string(REPLACE "%3E" ">" value "${value}")
        string(REPLACE "%0A" "\n" value "${value}")
        set(${folder_argument} "${value}")
    endif()
endforeach()
set(source_dir "${CASE_DIR}/source tree${FOLDER_SUFFIX}")
set(build_dir "${CASE_DIR}/build tree${FOLDER_SUFFIX}${BUILD_FOLDER_SUFFIX}")
if(RUNNER STREQUAL "wine")
    set(ENV{WINEPREFIX} "${CASE_DIR}/wine")
    set(ENV{WINEDEBUG} "-all")
    # No downloads of Wine's .NET and HTML engines, which the programs do not need.
    set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
endif()
# Where logging_cargo writes down each start of cargo.
set(cargo_log "${CASE_DIR}/cargo starts.log")
set(ENV{E2E_CARGO_LOG} "${cargo_log}")

include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
string(REPLACE "|" ";" REQUIRE "${REQUIRE}")
skip_without("${REQUIRE}")

# Sets PATH to a folder of links to the programs of /usr/bin but Rust's.
function(use_path_without_rust)
    set(folder "${CASE_DIR}/path without rust")
    file(MAKE_DIRECTORY "${folder}")
    # Names, not a glob's list: /usr/bin holds `[`, which a CMake list cannot carry.
    execute_process(COMMAND ls /usr/bin OUTPUT_VARIABLE programs)
    string(REGEX REPLACE "[^\n]*[][;][^\n]*\n" "" programs "${programs}")
    string(REGEX REPLACE "\n$" "" programs "${programs}")
    string(REPLACE "\n" ";" programs "${programs}")
    list(FILTER programs EXCLUDE REGEX "^(cargo|rustc|rustdoc|rust-)")
    foreach(program IN LISTS programs)
        file(CREATE_LINK "/usr/bin/${program}" "${folder}/${program}" SYMBOLIC)
    endforeach()
    set(ENV{PATH} "${folder}")
endfunction()

# Configures the project.  The settings go through an initial-cache file, which keeps list
# values whole.
function(configure expected_status)
    set(cache "")
    if(GENERATOR MATCHES "Multi-Config")
        string(APPEND cache "set(CMAKE_CONFIGURATION_TYPES [==[${CONFIGS}]==] CACHE STRING \"\")\n")
    elseif(NOT CONFIGS STREQUAL "NONE")
        string(APPEND cache "set(CMAKE_BUILD_TYPE [==[${CONFIGS}]==] CACHE STRING \"\")\n")
    endif()
    if(DEFINED PREFIX)
        string(APPEND cache "set(CMAKE_PREFIX_PATH [==[${PREFIX}]==] CACHE PATH \"\")\n")
    endif()
    if(DEFINED VANDREL_SOURCE_DIR)
        string(APPEND cache
            "set(E2E_VANDREL_SOURCE_DIR [==[${VANDREL_SOURCE_DIR}]==] CACHE PATH \"\")\n")
    endif()
    if(DEFINED WORKSPACE_FOLDER)
        string(APPEND cache "set(E2E_MANIFEST [==[${CASE_DIR}/${WORKSPACE_FOLDER}/Cargo.toml]==] "
            "CACHE FILEPATH \"\")\n")
    endif()
    foreach(option IN LISTS OPTIONS)
        string(REGEX MATCH "^([^=]+)=(.*)$" option "${option}")
        string(REPLACE "," ";" value "${CMAKE_MATCH_2}")
        string(APPEND cache "set(${CMAKE_MATCH_1} [==[${value}]==] CACHE STRING \"\")\n")
    endforeach()
    file(WRITE "${CASE_DIR}/settings.cmake" "${cache}")
    run_step("configure" ${expected_status} "${CMAKE_COMMAND}" -C "${CASE_DIR}/settings.cmake"
        -S "${source_dir}" -B "${build_dir}" -G "${GENERATOR}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(build config)
    run_step("build ${config}" 0 "${CMAKE_COMMAND}" --build "${build_dir}" --config "${config}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(run_program config)
    if(PROGRAM STREQUAL "none")
        return()
    endif()
    foreach(name IN LISTS PROGRAM)
        run_one_program("${config}" "${name}")
    endforeach()
endfunction()

function(run_one_program config name)
    if(GENERATOR MATCHES "Multi-Config")
        set(program "${build_dir}/${config}/${name}")
    else()
        set(program "${build_dir}/${name}")
    endif()
    run_step("run ${name} ${config}" 0 ${RUNNER} "${program}")
    set(patterns ${EXPECT})
    string(REPLACE "|" ";" config_patterns "${EXPECT_${config}}")
    list(APPEND patterns ${config_patterns})
    if(ASSERTIONS STREQUAL "on" OR (ASSERTIONS STREQUAL "by-config" AND config STREQUAL "Debug"))
        list(APPEND patterns "\nassertions: on\n")
    elseif(ASSERTIONS STREQUAL "by-config")
        list(APPEND patterns "\nassertions: off\n")
    endif()
    foreach(pattern IN LISTS patterns)
        expect_match("the output of ${name} (${config})" "${output}" "${pattern}")
    endforeach()
endfunction()

# Installs the build of `config` into a fresh prefix and checks that INSTALL_FILES are there.
function(install_and_check config)
    set(prefix "${CASE_DIR}/install ${config}")
    run_step("install ${config}" 0 "${CMAKE_COMMAND}" --install "${build_dir}" --config "${config}"
        --prefix "${prefix}")
    foreach(file IN LISTS INSTALL_FILES)
        if(NOT EXISTS "${prefix}/${file}")
            message(FATAL_ERROR "e2e: the installation of ${config} lacks ${file}")
        endif()
    endforeach()
endfunction()

if(DEFINED NEEDS_STEP)
    set(step_program "${PREFIX}/bin/vandrel-step")
    set(known "")
    if(EXISTS "${step_program}")
        file(STRINGS "${step_program}" known REGEX "${NEEDS_STEP}")
    endif()
    if(NOT known)
        message(STATUS "e2e: skipped: the installed build step does not know ${NEEDS_STEP}")
        return()
    endif()
endif()

file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
if(RUNNER STREQUAL "wine")
    start_wine()
endif()
if(DEFINED WORKSPACE_FOLDER)
    file(RENAME "${source_dir}/rust" "${CASE_DIR}/${WORKSPACE_FOLDER}")
endif()

if(DEFINED BREAK_MANIFEST)
    file(APPEND "${source_dir}/${BREAK_MANIFEST}" "crate-type = [staticlib\n")
endif()
if(DEFINED CONFIGURE_ERROR)
    configure(FAIL)
    # CMake wraps long messages at blanks, wherever the paths in them make them long.
    string(REGEX REPLACE "[ \n]+" " " output "${output}")
    expect_match("the configure output" "${output}" "${CONFIGURE_ERROR}")
    return()
endif()

list_source_tree(source_before)
if(PATH_WITHOUT_RUST)
    use_path_without_rust()
endif()
configure(0)
string(REGEX REPLACE "[ \n]+" " " configure_output "${output}")
if(DEFINED CONFIGURE_EXPECT)
    expect_match("the configure output" "${configure_output}" "${CONFIGURE_EXPECT}")
endif()
foreach(pattern IN LISTS CONFIGURE_ONCE)
    string(REGEX MATCHALL "${pattern}" found "${configure_output}")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "e2e: the configure output matches '${pattern}' ${count} times, "
            "not once")
    endif()
endforeach()
if(DEFINED CONFIGURE_REJECT AND configure_output MATCHES "${CONFIGURE_REJECT}")
    message(FATAL_ERROR "e2e: the configure output holds '${CMAKE_MATCH_0}'")
endif()
if(CHECK_INCREMENTAL)
    include("${CMAKE_CURRENT_LIST_DIR}/incremental.cmake")
    expect_configure_starts()
endif()
if(DEFINED CONFIGURE_METADATA_STARTS)
    file(STRINGS "${cargo_log}" starts REGEX "^metadata ")
    list(LENGTH starts count)
    if(NOT count EQUAL CONFIGURE_METADATA_STARTS)
        message(FATAL_ERROR "e2e: the configure step started cargo metadata ${count} times: "
            "${starts}")
    endif()
endif()
foreach(config IN LISTS CONFIGS)
    build("${config}")
    if(DEFINED BUILD_EXPECT)
        expect_match("the output of the first build (${config})" "${output}" "${BUILD_EXPECT}")
    endif()
    run_program("${config}")
    if(DEFINED INSTALL_FILES)
        install_and_check("${config}")
    endif()
endforeach()
if(EXPECT_BINARY)
    list(GET EXPECT_BINARY 0 binary)
    list(GET EXPECT_BINARY 1 pattern)
    list(GET CONFIGS 0 config)
    if(GENERATOR MATCHES "Multi-Config")
        set(binary "${config}/${binary}")
    endif()
    file(STRINGS "${build_dir}/${binary}" found REGEX "${pattern}")
    if(NOT found)
        message(FATAL_ERROR "e2e: ${binary} holds no '${pattern}'")
    endif()
endif()
foreach(pattern IN LISTS EXPECT_FILES)
    file(GLOB_RECURSE found LIST_DIRECTORIES true "${build_dir}/${pattern}")
    if(NOT found)
        message(FATAL_ERROR "e2e: nothing in the build tree matches ${pattern}")
    endif()
endforeach()
list_source_tree(source_after)
if(NOT source_before STREQUAL source_after)
    message(FATAL_ERROR "e2e: the build wrote to the source tree:\nbefore: ${source_before}\n"
        "after: ${source_after}")
endif()

if(CHECK_NO_OP)
    foreach(config IN LISTS CONFIGS)
        build("${config}")
        if(output MATCHES "${work_pattern}")
            message(FATAL_ERROR "e2e: a build without changes did work: ${CMAKE_MATCH_0}")
        endif()
        # Make reports each target whose rules it visits: a Rust target has none of its own.
        if(output MATCHES "Built target cargo-build_[^\n]*")
            message(FATAL_ERROR "e2e: a build without changes visited ${CMAKE_MATCH_0}")
        endif()
    endforeach()
endif()

if(DEFINED CHECK_RECONFIGURE)
    list(GET CONFIGS 0 config)
    file(TOUCH "${source_dir}/${CHECK_RECONFIGURE}")
    build("${config}")
    expect_match("the build after touching ${CHECK_RECONFIGURE}" "${output}"
        "Re-running CMake|-- Configuring done")
endif()

if(CHECK_INCREMENTAL)
    check_incremental_builds()
endif()

if(CHECK_RUST_TESTS STREQUAL "OUTSIDE_ALL")
    include("${CMAKE_CURRENT_LIST_DIR}/rust_tests.cmake")
    check_tests_outside_all()
elseif(CHECK_RUST_TESTS)
    include("${CMAKE_CURRENT_LIST_DIR}/rust_tests.cmake")
    check_rust_tests()
endif()

if(CHECK_CTEST)
    foreach(config IN LISTS CONFIGS)
        run_step("ctest ${config}" 0 "${CMAKE_CTEST_COMMAND}" --test-dir "${build_dir}"
            -C "${config}" -j4 --output-on-failure)
        foreach(pattern IN LISTS CHECK_CTEST)
            expect_match("the CTest run (${config})" "${output}" "${pattern}")
        endforeach()
    endforeach()
endif()
if(CHECK_CBINDGEN)
    include("${CMAKE_CURRENT_LIST_DIR}/cbindgen_edits.cmake")
    check_cbindgen_edits()
endif()

if(CHECK_EDIT)
    edit_source(${CHECK_EDIT})
    set(EXPECT ${EDIT_EXPECT})
    set(ASSERTIONS "")
    foreach(config IN LISTS CONFIGS)
        set(EXPECT_${config} "")
        build("${config}")
        run_program("${config}")
    endforeach()
endif()
