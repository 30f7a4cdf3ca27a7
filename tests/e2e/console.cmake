# The console case: cargo's colours reach a terminal that the build runs in, and stay out of a
# pipe; NO_COLOR and CLICOLOR_FORCE decide where they are set, and CMAKE_COLOR_DIAGNOSTICS where
# the environment says nothing.  The terminal is a pseudo-terminal
# that `script` makes.
#
#   cmake -DPROJECT_DIR=<project> -DCASE_DIR=<work folder> -DPREFIX=<install prefix>
#         -DGENERATOR=<generator> -DEDIT=<file>|<text>|<new text>... -P console.cmake
#
# Each build follows an edit of the project's Rust source EDIT (alternately to its new text and
# back), so that cargo compiles in every one.  Without `script` the case prints "e2e: skipped".
cmake_minimum_required(VERSION 3.21)

find_program(SCRIPT script)
if(NOT SCRIPT)
    message(STATUS "e2e: skipped: script (util-linux) is not installed")
    return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
string(REPLACE "|" ";" EDIT "${EDIT}")
list(GET EDIT 0 edited_file)
list(GET EDIT 1 old_text)
list(GET EDIT 2 new_text)
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
unset(ENV{NO_COLOR})
unset(ENV{CLICOLOR_FORCE})

set(source_dir "${CASE_DIR}/source tree")
set(build_dir "${CASE_DIR}/build tree")
file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
run_step("configure" 0 "${CMAKE_COMMAND}" -S "${source_dir}" -B "${build_dir}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${PREFIX}")
run_step("first build" 0 "${CMAKE_COMMAND}" --build "${build_dir}")

string(ASCII 27 escape)
# Cargo's status word in colour: an escape sequence right before it.
set(coloured "${escape}\\[[0-9;]*m +Compiling")

set(edits 0)
# Edits the Rust source, so that the next build compiles it again.
function(edit_rust)
    math(EXPR edits "${edits} + 1")
    set(edits ${edits} PARENT_SCOPE)
    math(EXPR odd "${edits} % 2")
    if(odd)
        edit_source("${edited_file}" "${old_text}" "${new_text}")
    else()
        edit_source("${edited_file}" "${new_text}" "${old_text}")
    endif()
endfunction()

# Builds in a terminal, with the environment settings in ARGN, and sets `output` in the caller.
function(build_in_terminal what)
    edit_rust()
    set(edits ${edits} PARENT_SCOPE)
    set(log "${CASE_DIR}/terminal.log")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env ${ARGN}
            "${SCRIPT}" -qec "'${CMAKE_COMMAND}' --build '${build_dir}'" /dev/null
        RESULT_VARIABLE status
        OUTPUT_FILE "${log}"
        ERROR_FILE "${log}"
        TIMEOUT 300)
    file(READ "${log}" text)
    message(STATUS "e2e: build in a terminal, ${what}:\n${text}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "e2e: the build in a terminal, ${what}, failed (${status})")
    endif()
    set(output "${text}" PARENT_SCOPE)
endfunction()

# Builds with the output read through a pipe, with the environment settings in ARGN.
function(build_in_pipe what)
    edit_rust()
    set(edits ${edits} PARENT_SCOPE)
    run_step("build in a pipe, ${what}" 0 "${CMAKE_COMMAND}" -E env ${ARGN}
        "${CMAKE_COMMAND}" --build "${build_dir}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Fails unless `output` shows cargo compiling, in colour when `colours` is true, else plain.
function(expect_colours what output colours)
    if(NOT output MATCHES " Compiling")
        message(FATAL_ERROR "e2e: cargo compiled nothing in the build ${what}")
    endif()
    if(colours AND NOT output MATCHES "${coloured}")
        message(FATAL_ERROR "e2e: cargo printed no colours in the build ${what}")
    elseif(NOT colours AND output MATCHES "${coloured}")
        message(FATAL_ERROR "e2e: cargo printed colours in the build ${what}")
    endif()
endfunction()

build_in_terminal("as it is")
expect_colours("in a terminal" "${output}" TRUE)
build_in_terminal("with NO_COLOR" NO_COLOR=1)
expect_colours("in a terminal with NO_COLOR" "${output}" FALSE)
build_in_pipe("as it is")
expect_colours("in a pipe" "${output}" FALSE)
build_in_pipe("with CLICOLOR_FORCE" CLICOLOR_FORCE=1)
expect_colours("in a pipe with CLICOLOR_FORCE" "${output}" TRUE)
# CMAKE_COLOR_DIAGNOSTICS decides where the environment does not.
foreach(setting IN ITEMS ON OFF)
    run_step("configure with CMAKE_COLOR_DIAGNOSTICS ${setting}" 0 "${CMAKE_COMMAND}"
        "-DCMAKE_COLOR_DIAGNOSTICS=${setting}" "${build_dir}")
    build_in_pipe("with CMAKE_COLOR_DIAGNOSTICS ${setting}")
    expect_colours("in a pipe with CMAKE_COLOR_DIAGNOSTICS ${setting}" "${output}" ${setting})
    build_in_terminal("with CMAKE_COLOR_DIAGNOSTICS ${setting}")
    expect_colours("in a terminal with CMAKE_COLOR_DIAGNOSTICS ${setting}" "${output}" ${setting})
endforeach()
build_in_terminal("with CMAKE_COLOR_DIAGNOSTICS OFF and CLICOLOR_FORCE" CLICOLOR_FORCE=1)
expect_colours("in a terminal with CLICOLOR_FORCE over CMAKE_COLOR_DIAGNOSTICS" "${output}" TRUE)
