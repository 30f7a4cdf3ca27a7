# Runs `vandrel gen-cmake` with the fake cargo on a workspace whose manifest paths hold blanks,
# double quotes, "$", "${HOME}" and a backslash, configures a tiny project that includes the
# script, and compares what CMake read back with the expected record.
#   VANDREL, FAKE_CARGO, GENERATOR  the built tool, the fake cargo, the CMake generator to use
#   SOURCE_DIR                      this directory
#   METADATA                        the metadata fixture (pretty-printed JSON)
#   WORK                            a scratch directory of this test
#   CASE                            "multi" or "single": the options of the run, and the record
cmake_minimum_required(VERSION 3.25)

if(CASE STREQUAL "multi")
    set(types "Debug" "Odd+Type.1-@" "Straße")
    list(JOIN types "," joined)
    set(options --target x86_64-pc-windows-msvc --configuration-types "${joined}")
    set(properties IMPORTED_LOCATION_DEBUG "IMPORTED_LOCATION_ODD+TYPE.1-@"
        IMPORTED_LOCATION_STRASSE IMPORTED_IMPLIB_DEBUG "IMPORTED_IMPLIB_ODD+TYPE.1-@"
        IMPORTED_IMPLIB_STRASSE INTERFACE_LINK_LIBRARIES_DEBUG)
else()
    set(types ".")
    set(options --target x86_64-unknown-linux-gnu --profile release-lto)
    set(properties IMPORTED_LOCATION INTERFACE_LINK_LIBRARIES)
endif()

file(REMOVE_RECURSE "${WORK}")
foreach(type IN LISTS types)
    file(WRITE "${WORK}/${type}/.cargo/config" "")
endforeach()

# cargo prints the metadata as one line.
file(READ "${METADATA}" metadata)
string(REPLACE "\n" "" metadata "${metadata}")
file(WRITE "${WORK}/metadata.stdout" "${metadata}\n")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "FAKE_CARGO_STDOUT=${WORK}/metadata.stdout"
        "${VANDREL}" --manifest-path /w/Cargo.toml --cargo "${FAKE_CARGO}"
        gen-cmake ${options} --cargo-version 1.95.0 -o "${WORK}/deps.cmake"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gen-cmake failed (${status}): ${errors}")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/project" -B "${WORK}/build" -G "${GENERATOR}"
        "-DSCRIPT=${WORK}/deps.cmake" "-DRECORD=${WORK}/record.txt" "-DPROPERTIES=${properties}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the project that includes the script failed:\n${output}${errors}")
endif()

set(expected_file "${SOURCE_DIR}/expected/${CASE}.txt")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/record.txt" "${expected_file}"
    RESULT_VARIABLE different)
if(different)
    file(READ "${WORK}/record.txt" actual)
    file(READ "${expected_file}" expected)
    message(FATAL_ERROR "CMake read back\n${actual}\ninstead of\n${expected}")
endif()
