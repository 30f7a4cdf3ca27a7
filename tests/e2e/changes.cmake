# Changes between builds: for each row of a table of changes to the project tests/e2e/changes
# (sources, manifests, the lock file, cargo's configuration, cache options, deleted outputs, an
# interrupted build), applies the change to one build tree, builds it, and compares what the
# program prints, the tests that `ctest -N` lists and (in configurations whose profile is not
# compiled incrementally) the content of the placed Rust artifacts with a clean build of the
# same sources in a fresh folder; then builds once more and requires that this build starts no
# cargo and runs no step.  A clean build is made once for each distinct state of the sources
# and options.  Every row is checked, and the case fails at the end with each row that went
# wrong, naming the row, the generator and the configuration, with both results.
#
#   cmake -DPROJECT_DIR=<changes project> -DCASE_DIR=<work folder> -DGENERATOR=<generator>
#         -DCONFIGS=<config>[,<config>] -DPREFIX=<install prefix> -DOPTIONS=NAME=VALUE|...
#         [-DFOLDER_SUFFIX=<text>] -P changes.cmake
#
# OPTIONS are -D options of every configure step; VANDREL_CARGO must be logging_cargo, which
# counts cargo's starts.  A single-configuration tree starts with the build type CONFIGS.
# FOLDER_SUFFIX ends the names of the source folder and of every build folder.
cmake_minimum_required(VERSION 3.25)

# The changes, one row each: <name>|<then>|<where>|<action>[|<argument>...]
#   then     revert: undo the change afterwards and check the build after that too;
#            keep: the next row starts from what this one leaves
#   where    all, or single: with single-configuration generators only
#   action   edit|<file>|<text>|<new text>     replace a text in a file of the project
#            append|<file>|<text>               add a text at the end of a file of the project
#            delete|<file>                      remove a file of the project
#            option|<name>|<value>              configure the build tree with -D<name>=<value>
#            delete-placed|<file>               remove a placed artifact in each configuration
#            delete-target                      remove cargo's target folder
#            interrupt|<file>|<text>|<new text> edit, then interrupt a build while cargo runs
# A row that leaves a fault behind in the tree (a program linked with an older library, a step
# that runs in every build) is followed by one that undoes it where it can; the deletions come
# last.  No row may hold a semicolon.
set(rows
    "rust-source|revert|all|edit|rust/corelib/src/lib.rs|BASE + 2|BASE + 3"
    "program-source|revert|all|edit|rust/gen/src/main.rs|FACTOR * 10 + 1|FACTOR * 10 + 2"
    "data-file|revert|all|edit|rust/corelib/data/value.txt|7|8"
    "build-script|revert|all|edit|rust/corelib/build.rs|written by build.rs|written by an edit"
    "rlib-version|revert|all|edit|rust/plain/Cargo.toml|version = \"0.1.0\"|version = \"0.1.1\""
    "rlib-const|revert|all|edit|rust/plain/src/lib.rs|FACTOR: i32 = 3|FACTOR: i32 = 4"
    "staticlib-manifest|revert|all|edit|rust/corelib/Cargo.toml|\"1.0.0\"|\"1.1.0\""
    "c-library|revert|all|edit|c/offset.c|return 100|return 200"
    "relock|keep|all|append|rust/Cargo.lock|\n"
    "feature|revert|all|option|E2E_LOUD|ON"
    "build-type|revert|single|option|CMAKE_BUILD_TYPE|Debug"
    "shared-libs|revert|all|option|BUILD_SHARED_LIBS|ON"
    "cargo-config|revert|all|edit|rust/.cargo/config.toml|from the workspace's|from the edited"
    "test-function|revert|all|edit|rust/corelib/src/lib.rs|mod tests {|mod tests {\n#[test] fn added() {}"
    "interrupt|revert|all|interrupt|rust/corelib/src/lib.rs|BASE + 2|BASE + 3"
    "placed-artifact|keep|all|delete-placed|libcorelib.a"
    "lock-file|keep|all|delete|rust/Cargo.lock"
    "target-folder|keep|all|delete-target")

# Placed Rust artifacts whose content a clean build must reproduce.  The cdylib links the C
# library offset: when that is shared, the cdylib's run path names the build folder.
set(compared_artifacts libcorelib.a gen)
set(compared_static_only libdynlib.so)

# What a build with nothing to do does not print.
set(work_pattern "(Building (C|CXX) object|Linking (C|CXX)|Generating |Building (the|and \
listing the) Rust |Re-running CMake|-- Configuring done)[^\n]*")

foreach(required IN ITEMS PROJECT_DIR CASE_DIR GENERATOR CONFIGS PREFIX)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "changes.cmake: -D${required}=... is required")
    endif()
endforeach()
string(REPLACE "," ";" CONFIGS "${CONFIGS}")
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
set(multi_config FALSE)
set(varied_options BUILD_SHARED_LIBS E2E_LOUD)
if(GENERATOR MATCHES "Multi-Config")
    set(multi_config TRUE)
else()
    list(APPEND varied_options CMAKE_BUILD_TYPE)
    set_property(GLOBAL PROPERTY option_CMAKE_BUILD_TYPE "${CONFIGS}")
endif()
set_property(GLOBAL PROPERTY option_BUILD_SHARED_LIBS OFF)
set_property(GLOBAL PROPERTY option_E2E_LOUD OFF)
# Builds stay within two jobs, like a CI machine.
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
set(source_dir "${CASE_DIR}/source tree${FOLDER_SUFFIX}")
set(cargo_log "${CASE_DIR}/cargo starts.log")
set(clean_cargo_log "${CASE_DIR}/cargo starts of clean builds.log")
set(interrupt_build "${CMAKE_CURRENT_LIST_DIR}/interrupt_build")
include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/changes_checks.cmake")

# Runs a command; sets `status` and `output` in the caller and shows what it printed.
function(attempt what)
    message(STATUS "e2e: ${what}")
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
        ERROR_VARIABLE output TIMEOUT ${step_timeout})
    message("${output}")
    set(status "${status}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Sets `<prefix>_count` and `<prefix>_1`... in the caller to the fields of `row`.
function(split_row prefix row)
    set(count 0)
    while(TRUE)
        math(EXPR count "${count} + 1")
        string(FIND "${row}" "|" end)
        if(end LESS 0)
            set(${prefix}_${count} "${row}" PARENT_SCOPE)
            break()
        endif()
        string(SUBSTRING "${row}" 0 ${end} field)
        set(${prefix}_${count} "${field}" PARENT_SCOPE)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${row}" ${end} -1 row)
    endwhile()
    set(${prefix}_count ${count} PARENT_SCOPE)
endfunction()

# Sets `out_var` to the configurations that a build of the tree builds: CONFIGS in a
# multi-configuration tree, else the current build type.
function(built_configs out_var)
    if(multi_config)
        set(${out_var} "${CONFIGS}" PARENT_SCOPE)
    else()
        get_property(build_type GLOBAL PROPERTY option_CMAKE_BUILD_TYPE)
        set(${out_var} "${build_type}" PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to the lines of a failed build's output that tell what failed.
function(error_lines out_var text)
    string(REGEX MATCHALL "[^\n]*(error|Error|failed|FAILED)[^\n]*" errors "${text}")
    list(JOIN errors "\n      " errors)
    set(${out_var} "${errors}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the folder of the placed artifacts and the program of `config` in `tree`.
function(artifact_dir out_var tree config)
    if(multi_config)
        set(${out_var} "${tree}/${config}" PARENT_SCOPE)
    else()
        set(${out_var} "${tree}" PARENT_SCOPE)
    endif()
endfunction()

# Configures the new build tree `tree` with OPTIONS and the current varied options.
function(configure_tree tree)
    set(cache "set(CMAKE_PREFIX_PATH [==[${PREFIX}]==] CACHE PATH \"\")\n")
    if(multi_config)
        string(APPEND cache "set(CMAKE_CONFIGURATION_TYPES [==[${CONFIGS}]==] CACHE STRING \"\")\n")
    endif()
    foreach(option IN LISTS OPTIONS)
        string(REGEX MATCH "^([^=]+)=(.*)$" option "${option}")
        string(APPEND cache "set(${CMAKE_MATCH_1} [==[${CMAKE_MATCH_2}]==] CACHE STRING \"\")\n")
    endforeach()
    foreach(name IN LISTS varied_options)
        get_property(value GLOBAL PROPERTY option_${name})
        string(APPEND cache "set(${name} [==[${value}]==] CACHE STRING \"\")\n")
    endforeach()
    set(settings "${tree}/e2e-settings.cmake")
    file(WRITE "${settings}" "${cache}")
    attempt("configure ${tree}" "${CMAKE_COMMAND}" -C "${settings}" -S "${source_dir}"
        -B "${tree}" -G "${GENERATOR}")
    set(status "${status}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Builds every configuration of `tree`, with ARGN for the build tool; sets `status` (0 or the
# first failure) and `output` (what the builds printed) in the caller.
function(build_tree tree)
    built_configs(configs)
    set(all_output "")
    set(first_failure 0)
    foreach(config IN LISTS configs)
        set(tool_args "")
        if(ARGN)
            set(tool_args -- ${ARGN})
        endif()
        attempt("build ${config} of ${tree}" "${CMAKE_COMMAND}" --build "${tree}"
            --config "${config}" ${tool_args})
        string(APPEND all_output "${output}")
        if(NOT status EQUAL 0 AND first_failure EQUAL 0)
            set(first_failure "${status} (${config})")
        endif()
    endforeach()
    set(status "${first_failure}" PARENT_SCOPE)
    set(output "${all_output}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to a new folder `<CASE_DIR>/<kind> <number><FOLDER_SUFFIX>`, numbered across
# the case.
function(new_tree_folder out_var kind)
    get_property(number GLOBAL PROPERTY tree_count)
    math(EXPR number "${number} + 1")
    set_property(GLOBAL PROPERTY tree_count ${number})
    set(${out_var} "${CASE_DIR}/${kind} ${number}${FOLDER_SUFFIX}" PARENT_SCOPE)
endfunction()

# Configures and builds a new tree in `<kind> <number>`; sets `out_var` to its folder and
# `status` and `output` in the caller.
function(new_tree out_var kind)
    new_tree_folder(tree "${kind}")
    configure_tree("${tree}")
    if(status EQUAL 0)
        build_tree("${tree}")
    endif()
    set(${out_var} "${tree}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the kinds of the problems in `problems`, for the summary.
function(problem_kinds out_var problems)
    set(kinds "")
    foreach(kind IN ITEMS
            "the build after the change failed|build fails"
            "a clean build of these sources fails too|clean build fails too"
            "the program prints|program output"
            "ctest -N lists|test list"
            "the placed Rust artifacts differ|artifacts"
            "in the source tree, which|clean build writes the sources"
            "the next build started cargo|next build starts cargo"
            "the next build did work|next build works")
        string(REPLACE "|" ";" kind "${kind}")
        list(GET kind 0 text)
        list(GET kind 1 name)
        string(FIND "${problems}" "${text}" found)
        if(found GREATER_EQUAL 0)
            list(APPEND kinds "${name}")
        endif()
    endforeach()
    list(JOIN kinds ", " kinds)
    set(${out_var} "${kinds}" PARENT_SCOPE)
endfunction()

# Records the result of a row: passed, or FAILED with `problems`.  `fault` tells whether the
# tree holds a fault after the row's builds; a row after such a one may fail for that fault,
# and says so.
function(record_result row_name change problems fault)
    get_property(fault_before GLOBAL PROPERTY fault_left)
    set_property(GLOBAL PROPERTY fault_left ${fault})
    if(problems STREQUAL "")
        set(result passed)
    else()
        problem_kinds(kinds "${problems}")
        set(result "FAILED: ${kinds}")
        set(after "")
        if(fault_before)
            set(result "FAILED (after a row that left a fault): ${kinds}")
            set(after " (after a row that left a fault in the tree this one goes on with)")
        endif()
        set_property(GLOBAL APPEND_STRING PROPERTY failures
            "row ${row_name} (${GENERATOR})${after}:\n    change: ${change}${problems}\n")
    endif()
    message(STATUS "e2e: row ${row_name}: ${result}")
    set_property(GLOBAL APPEND PROPERTY results "${row_name}: ${result}")
endfunction()

# Applies the action of a row (its fields from the fourth in `field_<n>`), or its undoing with
# `undo`; sets `change` in the caller to what it did, and `problems` to what went wrong on the
# way.
function(apply_action undo)
    set(problems "")
    set(action "${field_4}")
    get_property(tree GLOBAL PROPERTY current_tree)
    if(action STREQUAL "edit" OR action STREQUAL "interrupt")
        set(from "${field_6}")
        set(to "${field_7}")
        if(undo)
            set(from "${field_7}")
            set(to "${field_6}")
        endif()
        edit_source("${field_5}" "${from}" "${to}")
        string(REPLACE "\n" "\\n" from "${from}")
        string(REPLACE "\n" "\\n" to "${to}")
        set(change "${field_5}: '${from}' replaced by '${to}'")
    elseif(action STREQUAL "append")
        file(APPEND "${source_dir}/${field_5}" "${field_6}")
        string(REPLACE "\n" "\\n" text "${field_6}")
        set(change "'${text}' appended to ${field_5}")
    elseif(action STREQUAL "delete")
        file(REMOVE "${source_dir}/${field_5}")
        set(change "${field_5} deleted")
    elseif(action STREQUAL "option")
        set(value "${field_6}")
        if(undo)
            get_property(value GLOBAL PROPERTY saved_${field_5})
        else()
            get_property(saved GLOBAL PROPERTY option_${field_5})
            set_property(GLOBAL PROPERTY saved_${field_5} "${saved}")
        endif()
        set_property(GLOBAL PROPERTY option_${field_5} "${value}")
        set(change "the build tree configured with -D${field_5}=${value}")
        attempt("configure with ${field_5}=${value}" "${CMAKE_COMMAND}" "-D${field_5}=${value}"
            "${tree}")
        if(NOT status EQUAL 0)
            add_problem("configuring with -D${field_5}=${value} failed (${status})")
        endif()
    elseif(action STREQUAL "delete-placed")
        built_configs(configs)
        foreach(config IN LISTS configs)
            artifact_dir(dir "${tree}" "${config}")
            file(REMOVE "${dir}/${field_5}")
        endforeach()
        set(change "the placed ${field_5} deleted")
    elseif(action STREQUAL "delete-target")
        file(GLOB target_dirs LIST_DIRECTORIES true "${tree}/_vandrel/*/target")
        if(NOT target_dirs)
            message(FATAL_ERROR "e2e: ${tree} holds no cargo target folder")
        endif()
        file(REMOVE_RECURSE ${target_dirs})
        set(change "cargo's target folder deleted")
    else()
        message(FATAL_ERROR "e2e: the row ${field_1} has the unknown action ${action}")
    endif()
    if(action STREQUAL "interrupt" AND NOT undo)
        built_configs(configs)
        list(GET configs 0 config)
        file(REMOVE "${cargo_log}")
        attempt("build ${config}, interrupted while cargo runs" "${interrupt_build}"
            "${CASE_DIR}/cargo paused" "${CMAKE_COMMAND}" --build "${tree}" --config "${config}")
        if(NOT status EQUAL 0)
            add_problem("the build was not interrupted while cargo ran: ${output}")
        endif()
        string(APPEND change ", then a build interrupted (SIGINT) while cargo ran")
    endif()
    set(change "${change}" PARENT_SCOPE)
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
set(ENV{E2E_CARGO_LOG} "${cargo_log}")
set_property(GLOBAL PROPERTY tree_count 0)
new_tree(tree build)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "e2e: the first build of the project failed (${status})")
endif()
set_property(GLOBAL PROPERTY current_tree "${tree}")
check_build("unchanged" "none: the first build" "")

foreach(row IN LISTS rows)
    split_row(field "${row}")
    if(field_3 STREQUAL "single" AND multi_config)
        set_property(GLOBAL APPEND PROPERTY results
            "${field_1}: skipped (single-configuration generators only)")
        continue()
    endif()
    apply_action(FALSE)
    check_build("${field_1}" "${change}" "${problems}")
    if(field_2 STREQUAL "revert")
        apply_action(TRUE)
        check_build("${field_1}, reverted" "${change}" "${problems}")
    endif()
endforeach()

get_property(results GLOBAL PROPERTY results)
list(JOIN results "\n  " results)
message(STATUS "e2e: the rows under ${GENERATOR}:\n  ${results}")
get_property(failures GLOBAL PROPERTY failures)
if(failures)
    string(REGEX MATCHALL ": FAILED" failed "${results}")
    list(LENGTH failed failed)
    message(FATAL_ERROR "e2e: ${failed} rows failed under ${GENERATOR}, each shown with its \
change and how its builds differ from a clean build's or what the build after them did:\n\
${failures}")
endif()
