# The installable package case: an upstream project that exports a C++ library implemented in
# Rust is built and installed into a fresh prefix in each configuration, and its build tree
# removed; a downstream project that finds only that prefix is then configured, built and run in
# each configuration in a fresh build tree, and so is the installed Rust program.
#
#   cmake -DPROJECT_DIR=<upstream project> -DDOWNSTREAM_DIR=<downstream project>
#         -DCASE_DIR=<work folder> -DPREFIX=<Vandrel's prefix> -DGENERATOR=<generator>
#         -DCONFIGS=Debug,Release -DBUILD_SHARED_LIBS=ON|OFF -P package.cmake
cmake_minimum_required(VERSION 3.21)

include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
string(REPLACE "," ";" CONFIGS "${CONFIGS}")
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
    -DE2E_INSTALL=ON "-DBUILD_SHARED_LIBS=${BUILD_SHARED_LIBS}")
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
run_step("run the installed Rust program" 0 "${package_prefix}/bin/mathprog")
expect_match("the installed Rust program's output" "${output}" "program product: 6\n")

set(downstream_build "${CASE_DIR}/downstream build")
configure_project(downstream "${CASE_DIR}/downstream source" "${downstream_build}"
    "-DCMAKE_PREFIX_PATH=${package_prefix}")
foreach(config IN LISTS CONFIGS)
    run_step("build downstream ${config}" 0
        "${CMAKE_COMMAND}" --build "${downstream_build}" --config "${config}")
    set(program "${downstream_build}/downstream")
    if(GENERATOR MATCHES "Multi-Config")
        set(program "${downstream_build}/${config}/downstream")
    endif()
    run_step("run downstream ${config}" 0 "${program}")
    expect_match("the output of downstream (${config})" "${output}"
        "wrapper product: 42\nwrapper sum: 13\n")
endforeach()
