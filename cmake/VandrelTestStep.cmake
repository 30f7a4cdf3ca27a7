# The test step of one vandrel_add_tests() call in one configuration, run by the build:
#
#   cmake -DPLAN=<tests state>/test-step.cmake -P VandrelTestStep.cmake
#
# Builds the packages' test programs with `cargo test --no-run`, lists the tests of each
# (`--list --format terse`, once more with `--ignored`) and writes `<tests state>/tests.cmake`,
# a CTest script with one test per Rust test and one per package for its doc tests; then writes
# the stamp's depfile from the test programs' dep-info files, as the cargo step does.
#
# PLAN sets `root` (where cargo runs), `command` (the arguments of `cargo test --no-run`),
# `doc_command` (those of the command that runs doc tests, but for its `--package` and test
# arguments), `environment` (NAME=value for cargo and the tests), `packages` (a list),
# `test_args` (for every test program), `tests_state` (the step's folder), `inputs` (files that
# decide what cargo builds besides the sources) and, for Ninja, `depfile_target`; all but
# `packages` one to a line, as in the cargo step's plan.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PLAN)
    message(FATAL_ERROR "Vandrel: VandrelTestStep.cmake needs -DPLAN=...")
endif()
include("${PLAN}")
include("${CMAKE_CURRENT_LIST_DIR}/VandrelStepFunctions.cmake")
set(stamp "${tests_state}/tests.stamp")
set(messages "${tests_state}/cargo-messages.json")

# Sets `out_var` to the package name in cargo's package id `id`: `<name> <version> (<source>)`
# from older cargo; `<source>#<name>@<version>`, or `<source>#<version>` where the source's last
# folder is the name, from newer.
function(package_of_id out_var id)
    set(name "")
    if(id MATCHES "^([^ ]+) [^ ]+ [(]")
        set(name "${CMAKE_MATCH_1}")
    elseif(id MATCHES "#([^#@]+)@[^#@]*$")
        set(name "${CMAKE_MATCH_1}")
    elseif(id MATCHES "/([^/#]+)#[^#]*$")
        set(name "${CMAKE_MATCH_1}")
    endif()
    set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the tests that the test program `program` lists in `folder`, with the
# listing options in ARGN.
function(list_tests out_var program folder)
    execute_process(COMMAND "${program}" --list --format terse ${ARGN}
        WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Vandrel: listing the tests of ${program} failed (${status}):\n"
            "${error}")
    endif()
    string(REGEX MATCHALL "[^\n]+: test\n" lines "${output}")
    list(TRANSFORM lines REPLACE ": test\n$" "")
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# Appends to `script` in the caller the CTest lines of the test `name`, which runs the command
# whose arguments are the lines of `command_lines` in `working_dir` for `package`, whose manifest
# lies in `folder`, with `label`.
function(add_test_lines name command_lines working_dir folder package label)
    set(command "")
    split_lines(argument "${command_lines}")
    foreach(index RANGE 1 ${argument_count})
        string(APPEND command " [==[${argument_${index}}]==]")
    endforeach()
    # What cargo test sets for its tests besides its own environment.
    set(test_environment "CARGO_MANIFEST_DIR=${folder}" "CARGO_PKG_NAME=${package}")
    split_lines(variable "${environment}")
    foreach(index RANGE 1 ${variable_count})
        list(APPEND test_environment "${variable_${index}}")
    endforeach()
    string(APPEND script "add_test([==[${name}]==]${command})\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]\n"
        "    LABELS ${label} ENVIRONMENT [==[${test_environment}]==]\n"
        # A test that no longer exists runs none: that is no pass.
        "    FAIL_REGULAR_EXPRESSION [==[running 0 tests]==])\n")
    set(script "${script}" PARENT_SCOPE)
endfunction()

# Appends to `script` in the caller the tests of the test program of the JSON `message`, and
# to `dep_info` its dep-info file.
function(add_program_tests message)
    string(JSON program GET "${message}" executable)
    string(JSON kind GET "${message}" target kind 0)
    string(JSON target GET "${message}" target name)
    string(JSON manifest GET "${message}" manifest_path)
    string(JSON id GET "${message}" package_id)
    package_of_id(package "${id}")
    cmake_path(GET manifest PARENT_PATH folder)
    # The tests of a library are named by their path in the crate, the others after their
    # test target first.
    set(prefix "${package}::")
    set(label unit)
    if(kind STREQUAL "test")
        set(label integration)
    endif()
    if(NOT kind MATCHES "^(lib|proc-macro)$")
        string(APPEND prefix "${target}::")
    endif()
    list_tests(tests "${program}" "${folder}")
    list_tests(ignored "${program}" "${folder}" --ignored)
    foreach(test IN LISTS tests)
        set(command "${program}\n--exact\n${test}\n")
        if(test IN_LIST ignored)
            string(APPEND command "--ignored\n")
        endif()
        add_test_lines("${prefix}${test}" "${command}${test_args}" "${folder}" "${folder}"
            "${package}" "${label}")
        if(test IN_LIST ignored)
            string(APPEND script
                "set_tests_properties([==[${prefix}${test}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
    endforeach()
    set(script "${script}" PARENT_SCOPE)
    set(dep_info ${dep_info} "${program}.d" PARENT_SCOPE)
endfunction()

# Appends to `script` in the caller one test for the doc tests of the library of the JSON
# `message`, when cargo runs doc tests of it, and its package to `doc_tested`.
function(add_doc_tests message)
    string(JSON doctest ERROR_VARIABLE missing GET "${message}" target doctest)
    string(JSON crate_types GET "${message}" target crate_types)
    string(JSON id GET "${message}" package_id)
    string(JSON manifest GET "${message}" manifest_path)
    package_of_id(package "${id}")
    cmake_path(GET manifest PARENT_PATH folder)
    if(doctest STREQUAL "ON" AND crate_types MATCHES "\"(lib|rlib|dylib|proc-macro)\"")
        # In the workspace root, where the cargo step runs cargo too.
        add_test_lines("${package}::doc-tests"
            "${doc_command}\n--package\n${package}\n--\n${test_args}"
            "${root}" "${folder}" "${package}" doc)
        set(script "${script}" PARENT_SCOPE)
        set(doc_tested ${doc_tested} "${package}" PARENT_SCOPE)
    endif()
endfunction()

set_cargo_environment()
run_lines("cargo test --no-run" "${command}" "${messages}")

set(script "# Written by Vandrel's test step: the Rust tests of ${packages}.\n")
set(dep_info "")
set(doc_tested "")
string(ASCII 31 separator)
cargo_messages(artifacts compiler-artifact)
foreach(message IN LISTS artifacts)
    string(REPLACE "${separator}" ";" message "${message}")
    string(JSON id GET "${message}" package_id)
    package_of_id(package "${id}")
    if(NOT package IN_LIST packages)
        continue()
    endif()
    string(JSON is_test GET "${message}" profile test)
    string(JSON program_type TYPE "${message}" executable)
    if(is_test STREQUAL "ON" AND program_type STREQUAL "STRING")
        add_program_tests("${message}")
    elseif(NOT is_test STREQUAL "ON" AND NOT package IN_LIST doc_tested)
        add_doc_tests("${message}")
    endif()
endforeach()
write_if_different("${tests_state}/tests.cmake" "${script}")

set(prerequisites "")
set(complete TRUE)
foreach(file IN LISTS dep_info)
    read_dep_info(sources "${file}" "${root}")
    if(sources STREQUAL "")
        set(complete FALSE)
        message(STATUS "Vandrel: cargo wrote no dep-info ${file}; the tests will be built and "
            "listed again in the next build.")
    endif()
    string(APPEND prerequisites "${sources}")
endforeach()
finish_step("${complete}" "${prerequisites}" "${inputs}")
