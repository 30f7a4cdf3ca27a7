# The Rust target that the module takes from a C compiler's triple, for the toolchains that
# CMake cross builds use: cmake -DMODULE=<Vandrel.cmake> -P rust_triple_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${MODULE}")

set(cases
    "x86_64-w64-mingw32|x86_64-pc-windows-gnu"
    "i686-w64-mingw32|i686-pc-windows-gnu"
    "aarch64-w64-mingw32|aarch64-pc-windows-gnullvm"
    "aarch64-linux-gnu|aarch64-unknown-linux-gnu"
    "x86_64-linux-gnu|x86_64-unknown-linux-gnu"
    "x86_64-pc-linux-gnu|x86_64-unknown-linux-gnu"
    "x86_64-redhat-linux|x86_64-unknown-linux-gnu"
    "i386-linux-gnu|i686-unknown-linux-gnu"
    "arm-linux-gnueabihf|armv7-unknown-linux-gnueabihf"
    "arm-linux-gnueabi|arm-unknown-linux-gnueabi"
    "riscv64-linux-gnu|riscv64gc-unknown-linux-gnu"
    "powerpc64le-linux-gnu|powerpc64le-unknown-linux-gnu"
    "s390x-linux-gnu|s390x-unknown-linux-gnu"
    "x86_64-linux-musl|x86_64-unknown-linux-musl"
    "aarch64-alpine-linux-musl|aarch64-unknown-linux-musl"
    "arm64-apple-darwin23.1.0|aarch64-apple-darwin"
    "x86_64-apple-darwin21|x86_64-apple-darwin"
    "x86_64-unknown-freebsd13.2|x86_64-unknown-freebsd"
    "avr|"
    "xtensa-esp32-elf|")
set(failures "")
foreach(case IN LISTS cases)
    string(REGEX MATCH "^([^|]*)[|](.*)$" case "${case}")
    _vandrel_rust_triple(rust "${CMAKE_MATCH_1}")
    if(NOT rust STREQUAL CMAKE_MATCH_2)
        string(APPEND failures "\n  ${CMAKE_MATCH_1}: '${rust}', not '${CMAKE_MATCH_2}'")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Rust triples:${failures}")
endif()
