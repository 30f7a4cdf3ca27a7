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
#         -P changes.cmake
#
# OPTIONS are -D options of every configure step; VANDREL_CARGO must be logging_cargo, which
# counts cargo's starts.  A single-configuration tree starts with the build type CONFIGS.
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
# No row may hold a semicolon.
set(rows
    "rust-source|revert|all|edit|rust/corelib/src/lib.rs|BASE + 2|BASE + 3"
    "data-file|revert|all|edit|rust/corelib/data/value.txt|7|8"
    "build-script|revert|all|edit|rust/corelib/build.rs|written by build.rs|written by the edited build.rs"
    "rlib-version|revert|all|edit|rust/plain/Cargo.toml|version = \"0.1.0\"|version = \"0.1.1\""
    "rlib-const|revert|all|edit|rust/plain/src/lib.rs|FACTOR: i32 = 3|FACTOR: i32 = 4"
    "staticlib-manifest|revert|all|edit|rust/corelib/Cargo.toml|version = \"1.0.0\"|version = \"1.1.0\""
    "relock|keep|all|append|rust/Cargo.lock|\n"
    "c-library|revert|all|edit|c/offset.c|return 100|return 200"
    "feature|revert|all|option|E2E_LOUD|ON"
    "build-type|revert|single|option|CMAKE_BUILD_TYPE|Debug"
    "shared-libs|revert|all|option|BUILD_SHARED_LIBS|ON"
    "placed-artifact|keep|all|delete-placed|libcorelib.a"
    "target-folder|keep|all|delete-target"
    "lock-file|keep|all|delete|rust/Cargo.lock"
    "cargo-config|revert|all|edit|rust/.cargo/config.toml|from the workspace's|from the edited"
    "test-function|revert|all|edit|rust/corelib/src/lib.rs|mod tests {\n|mod tests {\n    #[test]\n    fn added_by_an_edit() {}\n\n"
    "interrupt|revert|all|interrupt|rust/corelib/src/lib.rs|BASE + 2|BASE + 3")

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
set(source_dir "${CASE_DIR}/source tree")
set(cargo_log "${CASE_DIR}/cargo starts.log")
set(clean_cargo_log "${CASE_DIR}/cargo starts of clean builds.log")
set(interrupt_build "${CMAKE_CURRENT_LIST_DIR}/interrupt_build")
include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")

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
    file(WRITE "${tree}.cmake" "${cache}")
    attempt("configure ${tree}" "${CMAKE_COMMAND}" -C "${tree}.cmake" -S "${source_dir}"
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

# Sets `<prefix>_output` (what the program printed), `<prefix>_tests` (the tests that
# `ctest -N` lists, sorted) and `<prefix>_hashes` (<artifact>=<SHA-256> of the compared
# artifacts, outside Debug, whose dev profile cargo compiles incrementally) in the caller.
function(collect tree config prefix)
    artifact_dir(dir "${tree}" "${config}")
    execute_process(COMMAND "${dir}/app" RESULT_VARIABLE status OUTPUT_VARIABLE program_output
        ERROR_VARIABLE program_output)
    if(NOT status EQUAL 0)
        string(APPEND program_output "(the program failed: ${status})\n")
    endif()
    execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${tree}" -C "${config}" -N
        OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
    string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" tests "${listing}")
    list(TRANSFORM tests REPLACE "^Test +#[0-9]+: " "")
    list(SORT tests)
    set(hashes "")
    if(NOT config STREQUAL "Debug")
        set(artifacts ${compared_artifacts})
        get_property(shared GLOBAL PROPERTY option_BUILD_SHARED_LIBS)
        if(NOT shared)
            list(APPEND artifacts ${compared_static_only})
        endif()
        foreach(artifact IN LISTS artifacts)
            set(hash missing)
            if(EXISTS "${dir}/${artifact}")
                file(SHA256 "${dir}/${artifact}" hash)
            endif()
            list(APPEND hashes "${artifact}=${hash}")
        endforeach()
    endif()
    set(${prefix}_output "${program_output}" PARENT_SCOPE)
    set(${prefix}_tests "${tests}" PARENT_SCOPE)
    set(${prefix}_hashes "${hashes}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the placed Rust artifacts of `config` in `tree` whose content changed since
# the build before yet which are dated before the program: a build tool that compares times
# does not link the program again for them.
function(artifacts_older_than_program out_var tree config)
    artifact_dir(dir "${tree}" "${config}")
    string(MD5 folder_key "${dir}")
    get_property(before GLOBAL PROPERTY placed_${folder_key})
    set(contents "")
    set(stale "")
    file(TIMESTAMP "${dir}/app" program_time "%s%f")
    foreach(artifact IN LISTS compared_artifacts compared_static_only)
        set(hash missing)
        if(EXISTS "${dir}/${artifact}")
            file(SHA256 "${dir}/${artifact}" hash)
        endif()
        list(APPEND contents "${artifact}=${hash}")
        file(TIMESTAMP "${dir}/${artifact}" time "%s%f")
        if(NOT "${artifact}=${hash}" IN_LIST before AND time STRLESS program_time)
            list(APPEND stale "${artifact}")
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY placed_${folder_key} "${contents}")
    list(JOIN stale ", " stale)
    set(${out_var} "${stale}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to <path>=<SHA-256> of every file of the source tree, sorted.
function(source_listing out_var)
    file(GLOB_RECURSE files RELATIVE "${source_dir}" "${source_dir}/*")
    list(SORT files)
    set(listing "")
    foreach(file IN LISTS files)
        file(SHA256 "${source_dir}/${file}" hash)
        list(APPEND listing "${file}=${hash}")
    endforeach()
    set(${out_var} "${listing}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to a key of the current sources and options, and `listing_var` to the sources'
# listing.
function(state_key out_var listing_var)
    source_listing(listing)
    set(text "${listing}")
    foreach(name IN LISTS varied_options)
        get_property(value GLOBAL PROPERTY option_${name})
        string(APPEND text "|${name}=${value}")
    endforeach()
    string(SHA256 key "${text}")
    string(SUBSTRING "${key}" 0 16 key)
    set(${out_var} "${key}" PARENT_SCOPE)
    set(${listing_var} "${listing}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the items of list `a` that list `b` lacks, joined with `, `.
function(items_only_in out_var a b)
    set(only "")
    foreach(item IN LISTS a)
        if(NOT item IN_LIST b)
            list(APPEND only "${item}")
        endif()
    endforeach()
    list(JOIN only ", " only)
    set(${out_var} "${only}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the lines of `text`, a list.
function(lines_of out_var text)
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Appends a problem to `problems` in the caller.
macro(add_problem text)
    string(APPEND problems "\n  - ${text}")
endmacro()

# Makes the clean build of the state `key` in a fresh folder, unless one was made already, and
# keeps its results as global properties clean_<key>_...; the folder is removed afterwards.
function(clean_build key listing)
    get_property(known GLOBAL PROPERTY clean_${key}_known SET)
    if(known)
        return()
    endif()
    get_property(number GLOBAL PROPERTY tree_count)
    math(EXPR number "${number} + 1")
    set_property(GLOBAL PROPERTY tree_count ${number})
    set(tree "${CASE_DIR}/clean build ${number}")
    set(ENV{E2E_CARGO_LOG} "${clean_cargo_log}")
    configure_tree("${tree}")
    if(status EQUAL 0)
        build_tree("${tree}")
    endif()
    set(ENV{E2E_CARGO_LOG} "${cargo_log}")
    set_property(GLOBAL PROPERTY clean_${key}_known TRUE)
    if(NOT status EQUAL 0)
        error_lines(errors "${output}")
        set_property(GLOBAL PROPERTY clean_${key}_failure "${status}:\n      ${errors}")
        file(REMOVE_RECURSE "${tree}")
        return()
    endif()
    built_configs(configs)
    foreach(config IN LISTS configs)
        collect("${tree}" "${config}" clean)
        foreach(item IN ITEMS output tests hashes)
            set_property(GLOBAL PROPERTY clean_${key}_${config}_${item} "${clean_${item}}")
        endforeach()
    endforeach()
    source_listing(after)
    if(NOT after STREQUAL listing)
        items_only_in(changed "${after}" "${listing}")
        string(REGEX REPLACE "=[0-9a-f]+(, |$)" "\\1" changed "${changed}")
        set_property(GLOBAL PROPERTY clean_${key}_wrote "${changed}")
    endif()
    file(REMOVE_RECURSE "${tree}")
endfunction()

# Appends to `problems` in the caller how the results of `config` that `collect` gave as
# mine_<config>_... differ from those of the clean build of the state `key`.
function(compare_with_clean key config)
    foreach(item IN ITEMS output tests hashes)
        set(mine_${item} "${mine_${config}_${item}}")
        get_property(clean_${item} GLOBAL PROPERTY clean_${key}_${config}_${item})
    endforeach()
    if(NOT mine_output STREQUAL clean_output)
        lines_of(mine_lines "${mine_output}")
        lines_of(clean_lines "${clean_output}")
        items_only_in(only_mine "${mine_lines}" "${clean_lines}")
        items_only_in(only_clean "${clean_lines}" "${mine_lines}")
        string(REPLACE "\n" "\n        " mine_output "${mine_output}")
        string(REPLACE "\n" "\n        " clean_output "${clean_output}")
        set(older "${mine_${config}_older}")
        if(older)
            set(older "\n      placed anew since the build before, but dated before the program, \
which was not linked again: ${older}")
        endif()
        add_problem("${config}: the program prints '${only_mine}' where a clean build's prints \
'${only_clean}'${older}\n      this build's program:\n        ${mine_output}\n      a clean \
build's:\n        ${clean_output}")
    endif()
    if(NOT mine_tests STREQUAL clean_tests)
        items_only_in(only_mine "${mine_tests}" "${clean_tests}")
        items_only_in(only_clean "${clean_tests}" "${mine_tests}")
        list(JOIN mine_tests ", " mine_tests)
        list(JOIN clean_tests ", " clean_tests)
        add_problem("${config}: ctest -N lists '${only_mine}' where a clean build's lists \
'${only_clean}'\n      this build's tests: ${mine_tests}\n      a clean build's: ${clean_tests}")
    endif()
    if(NOT mine_hashes STREQUAL clean_hashes)
        items_only_in(only_mine "${mine_hashes}" "${clean_hashes}")
        items_only_in(only_clean "${clean_hashes}" "${mine_hashes}")
        add_problem("${config}: the placed Rust artifacts differ from a clean build's: this \
build's ${only_mine}, a clean build's ${only_clean}")
    endif()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the logged cargo starts, by subcommand (or `none`), and `count_var` to
# their number.
function(cargo_starts out_var count_var)
    set(lines "")
    if(EXISTS "${cargo_log}")
        file(STRINGS "${cargo_log}" lines)
    endif()
    list(LENGTH lines count)
    list(TRANSFORM lines REPLACE "^([^ ]+( [^-][^ ]*)?).*$" "cargo \\1 ...")
    list(JOIN lines ", " lines)
    if(count EQUAL 0)
        set(lines none)
    endif()
    set(${out_var} "${lines}" PARENT_SCOPE)
    set(${count_var} ${count} PARENT_SCOPE)
endfunction()

# Builds the current tree after a change and once more, and compares the first build with a
# clean build of the same sources; records the row's result with `problems`, what went wrong
# before.  The next row goes on in the same tree, whatever this one left there: a fault that
# shows only after a certain history (a build of another profile, say) shows so.
function(check_build row_name change problems)
    get_property(tree GLOBAL PROPERTY current_tree)
    built_configs(configs)
    file(REMOVE "${cargo_log}")
    build_tree("${tree}")
    set(built "${status}")
    cargo_starts(change_starts count)
    if(built EQUAL 0)
        foreach(config IN LISTS configs)
            collect("${tree}" "${config}" mine_${config})
            artifacts_older_than_program(mine_${config}_older "${tree}" "${config}")
        endforeach()
        expect_no_op_build(next_problems)
    else()
        error_lines(errors "${output}")
        add_problem("the build after the change failed (${built}):\n      ${errors}")
    endif()
    state_key(key listing)
    clean_build("${key}" "${listing}")
    get_property(clean_failure GLOBAL PROPERTY clean_${key}_failure)
    get_property(clean_wrote GLOBAL PROPERTY clean_${key}_wrote)
    if(clean_failure)
        add_problem("a clean build of these sources fails too, with status ${clean_failure}")
    elseif(built EQUAL 0)
        if(clean_wrote)
            add_problem("a clean build of these sources changes ${clean_wrote} in the source \
tree, which this build left as it was")
        endif()
        foreach(config IN LISTS configs)
            compare_with_clean("${key}" "${config}")
        endforeach()
    endif()
    string(APPEND problems "${next_problems}")
    if(NOT problems STREQUAL "")
        string(PREPEND problems "\n    cargo starts of the build after the change: "
            "${change_starts}")
    endif()
    record_result("${row_name}" "${change}" "${problems}")
endfunction()

# Builds the current tree once more and sets `out_var` to the problems of what that build did:
# it starts no cargo and runs no step.  The build tool tells why it runs a step.
function(expect_no_op_build out_var)
    set(problems "")
    if(GENERATOR MATCHES "Ninja")
        set(explain -d explain)
        set(reason_pattern "ninja explain: [^\n]*")
    else()
        set(explain --debug=b)
        set(reason_pattern "Prerequisite '[^']*'( of target '[^']*' does not exist| is newer than \
target '[^']*')")
    endif()
    file(REMOVE "${cargo_log}")
    build_tree("${tree}" ${explain})
    cargo_starts(starts count)
    string(REGEX MATCHALL "${work_pattern}" work "${output}")
    list(REMOVE_DUPLICATES work)
    list(JOIN work "\n        " work)
    if(NOT status EQUAL 0)
        add_problem("the next build failed (${status})")
    endif()
    if(count GREATER 0)
        add_problem("the next build started cargo ${count} times: ${starts}")
    endif()
    if(work)
        add_problem("the next build did work:\n        ${work}")
        string(REGEX MATCHALL "${reason_pattern}" reasons "${output}")
        # The reasons for the Rust steps, whose inputs the module writes, come first.
        set(step_reasons "${reasons}")
        list(FILTER step_reasons INCLUDE REGEX "[.]stamp")
        if(step_reasons)
            set(reasons "${step_reasons}")
        endif()
        list(REMOVE_DUPLICATES reasons)
        list(SUBLIST reasons 0 8 reasons)
        list(JOIN reasons "\n        " reasons)
        list(JOIN explain " " explain)
        add_problem("why the build tool ran it (${explain}):\n        ${reasons}")
    endif()
    set(${out_var} "${problems}" PARENT_SCOPE)
endfunction()

# Configures and builds a new tree; sets `out_var` to its folder and `status` in the caller.
function(new_tree out_var)
    get_property(number GLOBAL PROPERTY tree_count)
    math(EXPR number "${number} + 1")
    set_property(GLOBAL PROPERTY tree_count ${number})
    set(tree "${CASE_DIR}/build ${number}")
    configure_tree("${tree}")
    if(status EQUAL 0)
        build_tree("${tree}")
    endif()
    set(${out_var} "${tree}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
endfunction()

# Records the result of a row: passed, or FAILED with `problems`.  A row after a failed one
# starts from the tree that that one left, and may fail for the same fault: it says so.
function(record_result row_name change problems)
    get_property(failed_before GLOBAL PROPERTY last_row_failed)
    if(problems STREQUAL "")
        set(result passed)
        set_property(GLOBAL PROPERTY last_row_failed FALSE)
    else()
        set(result FAILED)
        set(after "")
        if(failed_before)
            set(result "FAILED (after a failed row)")
            set(after " (after a failed row: this one goes on in the tree that one left)")
        endif()
        set_property(GLOBAL PROPERTY last_row_failed TRUE)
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
new_tree(tree)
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
    message(FATAL_ERROR "e2e: builds after changes differ from clean builds:\n${failures}")
endif()
