# The installable package case: an upstream project that exports a C++ library implemented in
# Rust is built and installed into a fresh prefix in each configuration, and its build tree
# removed; a downstream project that finds only that prefix is then configured, built and run in
# each configuration in a fresh build tree, and so is the installed Rust program.
#
#   cmake -DPROJECT_DIR=<upstream project> -DDOWNSTREAM_DIR=<downstream project>
#         -DCASE_DIR=<work folder> -DPREFIX=<Vandrel's prefix> -DGENERATOR=<generator>
#         -DCONFIGS=Debug,Release -DBUILD_SHARED_LIBS=ON|OFF
#         [-DUPSTREAM_OPTIONS=NAME=VALUE|...] [-DINSTALLED_RUN=<program>|<regex>]
#         [-DDOWNSTREAM_EXPECT=<program>|<regex>|...] [-DREQUIRE=<path>|...] -P package.cmake
#
# UPSTREAM_OPTIONS are more -D options of the upstream project; INSTALLED_RUN names an installed
# program and what it must print (default: the both_ways project's Rust program, "none" for
# none); DOWNSTREAM_EXPECT pairs the downstream project's programs with what they must print
# (default: the downstream project of both_ways).  REQUIRE lists paths without which the case
# is skipped.
cmake_minimum_required(VERSION 3.21)

include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
string(REPLACE "|" ";" REQUIRE "${REQUIRE}")
skip_without("${REQUIRE}")
string(REPLACE "," ";" CONFIGS "${CONFIGS}")
if(NOT DEFINED INSTALLED_RUN)
    set(INSTALLED_RUN "bin/mathprog|program product: 6\n")
endif()
if(NOT DEFINED DOWNSTREAM_EXPECT)
    set(DOWNSTREAM_EXPECT "downstream|wrapper product: 42\nwrapper sum: 13\n")
endif()
foreach(list_argument IN ITEMS UPSTREAM_OPTIONS INSTALLED_RUN DOWNSTREAM_EXPECT)
    string(REPLACE "|" ";" ${list_argument} "${${list_argument}}")
endforeach()
list(TRANSFORM UPSTREAM_OPTIONS PREPEND "-D")
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
set(source_dir "${CASE_DIR}/upstream source")
set(package_prefix "${CASE_DIR}/installed package")
file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
file(COPY "${DOWNSTREAM_DIR}/" DESTINATION "${CASE_DIR}/downstream source")

# Configures the project in `source` into `build` with the CMake options in ARGN; the
# configurations go through an initial-cache file, which keeps a list whole.
function(configure_project what source build)
    set(variable CMAKE_BUILD_TYPE)
    if(GENERATOR MATCHES "Multi-Config")
        set(variable CMAKE_CONFIGURATION_TYPES)
    endif()
    file(WRITE "${CASE_DIR}/${what}.cmake"
        "set(${variable} [==[${CONFIGS}]==] CACHE STRING \"\")\n")
    run_step("configure ${what}" 0 "${CMAKE_COMMAND}" -C "${CASE_DIR}/${what}.cmake"
        -S "${source}" -B "${build}" -G "${GENERATOR}" ${ARGN})
endfunction()

set(upstream_build "${CASE_DIR}/upstream build")
configure_project(upstream "${source_dir}" "${upstream_build}" "-DCMAKE_PREFIX_PATH=${PREFIX}"
    -DE2E_INSTALL=ON "-DBUILD_SHARED_LIBS=${BUILD_SHARED_LIBS}" ${UPSTREAM_OPTIONS})
foreach(config IN LISTS CONFIGS)
    run_step("build upstream ${config}" 0
        "${CMAKE_COMMAND}" --build "${upstream_build}" --config "${config}")
    run_step("install upstream ${config}" 0 "${CMAKE_COMMAND}" --install "${upstream_build}"
        --config "${config}" --prefix "${package_prefix}")
endforeach()
# What is installed must not need the build tree.
file(REMOVE_RECURSE "${upstream_build}")
file(GLOB_RECURSE vandrel_files "${package_prefix}/*andrel*")
if(vandrel_files)
    message(FATAL_ERROR "e2e: the package holds files of Vandrel: ${vandrel_files}")
endif()
if(NOT INSTALLED_RUN STREQUAL "none")
    list(GET INSTALLED_RUN 0 program)
    list(GET INSTALLED_RUN 1 pattern)
    run_step("run the installed Rust program" 0 "${package_prefix}/${program}")
    expect_match("the installed Rust program's output" "${output}" "${pattern}")
endif()

set(downstream_build "${CASE_DIR}/downstream build")
configure_project(downstream "${CASE_DIR}/downstream source" "${downstream_build}"
    "-DCMAKE_PREFIX_PATH=${package_prefix}")
foreach(config IN LISTS CONFIGS)
    run_step("build downstream ${config}" 0
        "${CMAKE_COMMAND}" --build "${downstream_build}" --config "${config}")
    set(expected ${DOWNSTREAM_EXPECT})
    while(expected)
        list(POP_FRONT expected name pattern)
        set(program "${downstream_build}/${name}")
        if(GENERATOR MATCHES "Multi-Config")
            set(program "${downstream_build}/${config}/${name}")
        endif()
        run_step("run ${name} ${config}" 0 "${program}")
        expect_match("the output of ${name} (${config})" "${output}" "${pattern}")
    endwhile()
endforeach()
