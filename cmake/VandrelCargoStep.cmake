# The end of an import's cargo step, run after `cargo build` succeeded:
#
#   cmake -DPLAN=<cargo-step.cmake> -DARTIFACT_DIR=<dir> -DDESTINATION=<dir>
#         -DCONFIG_STATE=<dir> -DSTAMP=<file> [-DCOPIES_ARE_INPUTS=ON] -P VandrelCargoStep.cmake
#
# Copies every artifact that cargo left in ARTIFACT_DIR to DESTINATION where it differs, so that
# an unchanged library relinks nothing; merges cargo's dep-info files of the imported targets and
# the files that decide what cargo builds into the depfile `<STAMP>.d`; then touches STAMP.
# With COPIES_ARE_INPUTS the copies are prerequisites of the stamp as well.
# Where a target's dep-info is missing, STAMP is removed instead, so that cargo runs again.
# PLAN sets `artifacts` (records `<rust target>|<file>`) and `inputs` (manifests, lock file,
# cargo's configuration and toolchain files of the workspace).
cmake_minimum_required(VERSION 3.21)

foreach(required IN ITEMS PLAN ARTIFACT_DIR DESTINATION CONFIG_STATE STAMP)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "VandrelCargoStep.cmake: -D${required}=... is required")
    endif()
endforeach()
include("${PLAN}")

# Sets `out_var` to `path` written in the depfile grammar of custom commands.
function(depfile_path out_var path)
    string(REPLACE "$" "$$" path "${path}")
    string(REPLACE "#" "\\#" path "${path}")
    string(REPLACE " " "\\ " path "${path}")
    set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the prerequisites of the dep-info file `file` in the depfile grammar, or to
# nothing when cargo wrote none.  Cargo writes one rule, `<artifact>: <source>...`, with a blank
# in a path as `\ `; on Windows its paths hold backslashes and a drive letter's colon.
function(read_dep_info out_var file)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT EXISTS "${file}")
        return()
    endif()
    file(READ "${file}" text)
    string(FIND "${text}" ": " separator)
    if(separator LESS 0)
        return()
    endif()
    math(EXPR separator "${separator} + 2")
    string(SUBSTRING "${text}" ${separator} -1 text)
    string(REGEX REPLACE "[\r\n]+" " " text "${text}")
    string(REPLACE "\\ " "\n" text "${text}")
    if(CMAKE_HOST_WIN32)
        string(REPLACE "\\" "/" text "${text}")
    endif()
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "#" "\\#" text "${text}")
    string(REPLACE "\n" "\\ " text "${text}")
    set(${out_var} "${text} " PARENT_SCOPE)
endfunction()

set(targets "")
foreach(record IN LISTS artifacts)
    string(REGEX MATCH "^([^|]*)[|](.*)$" record "${record}")
    set(target "${CMAKE_MATCH_1}")
    set(file "${CMAKE_MATCH_2}")
    if(NOT EXISTS "${ARTIFACT_DIR}/${file}")
        message(FATAL_ERROR "vandrel: cargo succeeded but did not build ${ARTIFACT_DIR}/${file}, "
            "the file of the Rust target ${target}.")
    endif()
    file(COPY_FILE "${ARTIFACT_DIR}/${file}" "${DESTINATION}/${file}" ONLY_IF_DIFFERENT)
    if(COPIES_ARE_INPUTS)
        list(APPEND inputs "${DESTINATION}/${file}")
    endif()
    # Cargo names the dep-info file after the artifact, without its extension.
    string(REGEX REPLACE "[.](dll[.]a|dll[.]lib|a|so|dylib|dll|lib|exe|pdb)$" "" stem "${file}")
    list(APPEND targets "${target}")
    list(APPEND "dep_info_of_${target}" "${ARTIFACT_DIR}/${stem}.d")
endforeach()

set(prerequisites "")
set(complete TRUE)
list(REMOVE_DUPLICATES targets)
foreach(target IN LISTS targets)
    set(found FALSE)
    list(REMOVE_DUPLICATES "dep_info_of_${target}")
    foreach(dep_info IN LISTS "dep_info_of_${target}")
        read_dep_info(sources "${dep_info}")
        if(NOT sources STREQUAL "")
            string(APPEND prerequisites "${sources}")
            set(found TRUE)
        endif()
    endforeach()
    if(NOT found)
        set(complete FALSE)
        message(STATUS "vandrel: cargo wrote no dep-info for the Rust target ${target}; "
            "cargo will run again in the next build.")
    endif()
endforeach()

foreach(input IN LISTS inputs ITEMS "${CONFIG_STATE}/.cargo/config")
    depfile_path(input "${input}")
    string(APPEND prerequisites "${input} ")
endforeach()
if(complete)
    depfile_path(target "${STAMP}")
    file(WRITE "${STAMP}.d" "${target}: ${prerequisites}\n")
    file(TOUCH "${STAMP}")
else()
    file(REMOVE "${STAMP}")
endif()
