# The compile cache case: builds a project whose compiler launcher is sccache in two fresh build
# trees, with a local disk cache of its own, and expects the second build to take Rust
# compilations from the cache (VANDREL_RUSTC_WRAPPER has followed the launcher) and to yield the
# same artifacts and output as the first.  No server runs before the first build, as on a
# machine where nobody started one: the build starts it, and must still end.
#
#   cmake -DPROJECT_DIR=<project> -DCASE_DIR=<work folder> -DPREFIX=<install prefix>
#         -DPROGRAM=<program> -DCOMPARE=<file>|... -P compile_cache.cmake
#
# COMPARE names files below each build tree that must be the same in both.  Without sccache on
# the PATH the case prints "e2e: skipped" and ends.
cmake_minimum_required(VERSION 3.21)

find_program(SCCACHE sccache)
if(NOT SCCACHE)
    message(STATUS "e2e: skipped: sccache is not installed (Debian's package sccache)")
    return()
endif()
string(REPLACE "|" ";" COMPARE "${COMPARE}")
include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)

set(source_dir "${CASE_DIR}/source tree")
file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")

# A server and a cache of this case's own: a port from the case folder, so that other runs and
# the user's own server are left alone, and a short idle time, should the case stop early.
string(SHA1 hash "${CASE_DIR}")
string(SUBSTRING "${hash}" 0 4 hash)
math(EXPR port "20000 + 0x${hash} % 20000")
set(ENV{SCCACHE_SERVER_PORT} ${port})
set(ENV{SCCACHE_DIR} "${CASE_DIR}/cache")
set(ENV{SCCACHE_IDLE_TIMEOUT} 120)
unset(ENV{RUSTC_WRAPPER})

# Configures and builds the tree `name` in Release, with sccache as launcher of both compilers,
# and sets `output` in the caller to what the program printed.
function(build_tree name)
    set(build_dir "${CASE_DIR}/${name}")
    run_step("configure ${name}" 0 "${CMAKE_COMMAND}" -S "${source_dir}" -B "${build_dir}"
        -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${PREFIX}"
        "-DCMAKE_C_COMPILER_LAUNCHER=${SCCACHE}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${SCCACHE}")
    file(STRINGS "${build_dir}/CMakeCache.txt" wrapper REGEX "^VANDREL_RUSTC_WRAPPER:")
    expect_match("VANDREL_RUSTC_WRAPPER in ${name}" "${wrapper}" "=${SCCACHE}$")
    build_with_time_limit("${name}" "${build_dir}")
    run_step("run ${PROGRAM} of ${name}" 0 "${build_dir}/${PROGRAM}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Builds `build_dir` within a time limit, its output read through a pipe, as a CI log reads it.
# A server that the build starts and that keeps that pipe open would keep the reader waiting
# after the build ended; the limit ends the wait, and the case fails.
function(build_with_time_limit name build_dir)
    message(STATUS "e2e: build ${name}")
    set(log "${CASE_DIR}/build of ${name}.log")
    execute_process(
        COMMAND sh -c "{ \"$0\" --build \"$1\" 2>&1; echo \"e2e: build status $?\"; } | cat"
            "${CMAKE_COMMAND}" "${build_dir}"
        RESULT_VARIABLE status
        OUTPUT_FILE "${log}"
        ERROR_FILE "${log}"
        TIMEOUT 300)
    file(READ "${log}" build_output)
    message("${build_output}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "e2e: the output of build ${name} did not end within 300 s: a "
            "process that the build started holds its pipe (${status})")
    elseif(NOT build_output MATCHES "e2e: build status 0\n")
        message(FATAL_ERROR "e2e: build ${name} failed")
    endif()
endfunction()

function(sccache)
    run_step("sccache ${ARGN}" 0 "${SCCACHE}" ${ARGN})
    set(output "${output}" PARENT_SCOPE)
endfunction()

# No server of this port from an earlier run: the first build starts it.
execute_process(COMMAND "${SCCACHE}" --stop-server OUTPUT_QUIET ERROR_QUIET)
build_tree("first build tree")
set(first_output "${output}")
sccache(--zero-stats)
build_tree("second build tree")
set(second_output "${output}")
sccache(--show-stats)
set(stats "${output}")
sccache(--stop-server)

if(NOT stats MATCHES "Cache hits \\(Rust\\) +([0-9]+)" OR CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "e2e: the second build took no Rust compilation from the cache")
endif()
message(STATUS "e2e: the second build took ${CMAKE_MATCH_1} Rust compilations from the cache")
if(NOT first_output STREQUAL second_output)
    message(FATAL_ERROR "e2e: the programs of the two build trees print different things")
endif()
foreach(file IN LISTS COMPARE)
    file(SHA256 "${CASE_DIR}/first build tree/${file}" first)
    file(SHA256 "${CASE_DIR}/second build tree/${file}" second)
    if(NOT first STREQUAL second)
        message(FATAL_ERROR "e2e: ${file} differs between the two build trees")
    endif()
endforeach()
