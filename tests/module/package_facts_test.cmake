# What the module reads of the tool's package facts, and which packages CRATE_TYPES applies to:
# cmake -DMODULE=<Vandrel.cmake> -DFACTS=<facts file> -P package_facts_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${MODULE}")

_vandrel_read_package_facts(facts "${FACTS}")
_vandrel_crate_types_packages(with_types facts "staticlib;cdylib")
_vandrel_crate_types_packages(without_types facts "")
set(cases
    "facts_packages|plain-lib,c-api,derive,rust-dylib"
    "facts_library_plain-lib|plain_lib"
    "facts_library_types_plain-lib|lib"
    "facts_library_c-api|c_api"
    "facts_library_types_c-api|staticlib,rlib"
    "facts_library_types_derive|proc-macro"
    "facts_library_types_rust-dylib|dylib"
    "with_types|plain-lib,c-api,rust-dylib"
    "without_types|")
set(failures "")
# Each case: a variable, then its value with "," between the items of a list.
foreach(case IN LISTS cases)
    string(REGEX MATCH "^([^|]*)[|](.*)$" case "${case}")
    list(JOIN ${CMAKE_MATCH_1} "," value)
    if(NOT value STREQUAL CMAKE_MATCH_2)
        string(APPEND failures "\n  ${CMAKE_MATCH_1}: '${value}', not '${CMAKE_MATCH_2}'")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Package facts:${failures}")
endif()
