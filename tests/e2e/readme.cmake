# Runs the CMake recipes of README.md, so that the documentation cannot drift from the module:
# every ```cmake block becomes part of one project, in the order of the file, after a prologue
# of its own (cmake_minimum_required, project, find_package(Vandrel)).  The project's other
# files come from the fixture PROJECT_DIR, which provides the names the recipes use (the
# workspace rust/ with my_crate, my_lib and my-tool, tools/ with make-version, main.cpp,
# wrapper.cpp, fast_math.c, checks.c).  The project is configured, built, its program app run,
# its tests run with CTest, and it is installed; when it exports a package (install(EXPORT)),
# the project DOWNSTREAM_DIR is built against the installed package alone and run.  The
# configure step must name its cargo once.
#
# A block is left out of the project only when the line before its fence says so:
#   <!-- not run: ... -->   a signature, with brackets for what is optional: not CMake to run;
#   <!-- file: <path> -->    the block is the file <path> of the repository (relative to
#                            README.md), which a case of its own runs: the two must be equal.
# A new recipe block joins the project by itself; the fixture must then provide what it names.
#
#   cmake -DREADME=<README.md> -DPROJECT_DIR=<fixture> -DDOWNSTREAM_DIR=<downstream project>
#         -DCASE_DIR=<work folder> -DPREFIX=<Vandrel's prefix> -DGENERATOR=<generator>
#         -DCONFIGS=<config> -DEXPECT=<regex>|... -DDOWNSTREAM_EXPECT=<regex> -P readme.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/case_functions.cmake")
string(REPLACE "|" ";" EXPECT "${EXPECT}")
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
set(source_dir "${CASE_DIR}/source tree")
set(build_dir "${CASE_DIR}/build tree")
set(package_prefix "${CASE_DIR}/installed package")

# Sets `out_var` to the CMake code of README's recipe blocks, each after a comment that says
# where it comes from, and `count_var` to their number; checks the file blocks against their
# files.  String operations only: the text holds brackets and semicolons, which lists break on.
function(readme_recipes out_var count_var readme)
    file(READ "${readme}" text)
    cmake_path(GET readme PARENT_PATH readme_dir)
    set(fence "\n```cmake\n")
    string(LENGTH "${fence}" fence_length)
    set(code "")
    set(count 0)
    set(line 1)
    while(TRUE)
        string(FIND "${text}" "${fence}" start)
        if(start LESS 0)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${start} before)
        string(REGEX MATCHALL "\n" breaks "${before}\n\n")
        list(LENGTH breaks breaks)
        math(EXPR line "${line} + ${breaks}")
        math(EXPR body "${start} + ${fence_length}")
        string(SUBSTRING "${text}" ${body} -1 text)
        string(FIND "${text}" "\n```" end)
        if(end LESS 0)
            message(FATAL_ERROR "e2e: the cmake block at README.md:${line} has no end")
        endif()
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${text}" 0 ${end} block)
        string(SUBSTRING "${text}" ${end} -1 text)
        string(REGEX MATCHALL "\n" breaks "${block}")
        list(LENGTH breaks breaks)
        string(FIND "${before}" "\n" marker_start REVERSE)
        math(EXPR marker_start "${marker_start} + 1")
        string(SUBSTRING "${before}" ${marker_start} -1 marker)
        if(marker MATCHES "^<!-- file: (.+) -->$")
            file(READ "${readme_dir}/${CMAKE_MATCH_1}" file_text)
            if(NOT file_text STREQUAL block)
                message(FATAL_ERROR "e2e: the block at README.md:${line} is not "
                    "${CMAKE_MATCH_1} as it is")
            endif()
        elseif(NOT marker MATCHES "^<!-- not run")
            string(APPEND code "\n# README.md:${line}\n${block}")
            math(EXPR count "${count} + 1")
        endif()
        math(EXPR line "${line} + ${breaks}")
    endwhile()
    set(${out_var} "${code}" PARENT_SCOPE)
    set(${count_var} ${count} PARENT_SCOPE)
endfunction()

readme_recipes(recipes count "${README}")
if(count EQUAL 0)
    message(FATAL_ERROR "e2e: README.md holds no cmake block to run")
endif()
message(STATUS "e2e: ${count} cmake blocks of README.md")
# Programs that a recipe runs during the build, which a machine may lack.
find_program(CBINDGEN cbindgen)
if(recipes MATCHES "vandrel_cbindgen[(]" AND NOT CBINDGEN)
    message(STATUS "e2e: skipped: a recipe runs cbindgen, which is not installed (Debian's cbindgen)")
    return()
endif()
file(REMOVE_RECURSE "${CASE_DIR}")
file(COPY "${PROJECT_DIR}/" DESTINATION "${source_dir}")
file(WRITE "${source_dir}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(vandrel_e2e_readme LANGUAGES C CXX)
find_package(Vandrel 0.1 REQUIRED)
${recipes}")

file(WRITE "${CASE_DIR}/settings.cmake" "set(CMAKE_BUILD_TYPE [==[${CONFIGS}]==] CACHE STRING \"\")
set(CMAKE_PREFIX_PATH [==[${PREFIX}]==] CACHE PATH \"\")\n")
run_step("configure" 0 "${CMAKE_COMMAND}" -C "${CASE_DIR}/settings.cmake" -S "${source_dir}"
    -B "${build_dir}" -G "${GENERATOR}")
# However many imports the recipes make, the configure step names its cargo once.
string(REGEX MATCHALL "Vandrel: cargo [^\n]*" cargo_lines "${output}")
list(LENGTH cargo_lines cargo_lines)
if(NOT cargo_lines EQUAL 1)
    message(FATAL_ERROR "e2e: the configure step named its cargo ${cargo_lines} times, not once")
endif()
run_step("build" 0 "${CMAKE_COMMAND}" --build "${build_dir}")
if(EXISTS "${build_dir}/app")
    run_step("run app" 0 "${build_dir}/app")
    foreach(pattern IN LISTS EXPECT)
        expect_match("the output of app" "${output}" "${pattern}")
    endforeach()
endif()
if(recipes MATCHES "enable_testing[(]")
    run_step("test" 0 "${CMAKE_CTEST_COMMAND}" --test-dir "${build_dir}" --output-on-failure
        --no-tests=error)
endif()
run_step("install" 0 "${CMAKE_COMMAND}" --install "${build_dir}" --prefix "${package_prefix}")

if(recipes MATCHES "install[(]EXPORT")
    # What is installed must not need the build tree.
    file(REMOVE_RECURSE "${build_dir}")
    set(downstream_build "${CASE_DIR}/downstream build")
    run_step("configure downstream" 0 "${CMAKE_COMMAND}" -S "${DOWNSTREAM_DIR}"
        -B "${downstream_build}" -G "${GENERATOR}" "-DCMAKE_BUILD_TYPE=${CONFIGS}"
        "-DCMAKE_PREFIX_PATH=${package_prefix}")
    run_step("build downstream" 0 "${CMAKE_COMMAND}" --build "${downstream_build}")
    run_step("run downstream" 0 "${downstream_build}/downstream")
    expect_match("the output of downstream" "${output}" "${DOWNSTREAM_EXPECT}")
endif()
