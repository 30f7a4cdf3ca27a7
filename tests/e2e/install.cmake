# Installs Vandrel from its build tree into a fresh prefix for the end-to-end cases, and checks
# that the prefix holds the tool, the step program and the package that find_package(Vandrel)
# loads.
#
#   cmake -DSOURCE_DIR=<Vandrel source tree> -DBINARY_DIR=<its build tree> -DPREFIX=<prefix>
#         [-DCONFIG=<config>] -P install.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
set(config_args "")
if(CONFIG)
    set(config_args --config "${CONFIG}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${PREFIX}" ${config_args}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "e2e: cmake --install failed (${status})")
endif()

# Every part of the module in the source tree, which the module includes from its own folder.
file(GLOB module_files RELATIVE "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/cmake/Vandrel*.cmake")
list(TRANSFORM module_files PREPEND share/cmake/Vandrel/)
foreach(file IN ITEMS bin/vandrel bin/vandrel-step ${module_files}
        share/cmake/Vandrel/VandrelConfig.cmake share/cmake/Vandrel/VandrelConfigVersion.cmake
        share/cmake/Vandrel/VandrelTargets.cmake)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "e2e: the install prefix lacks ${file}")
    endif()
endforeach()
