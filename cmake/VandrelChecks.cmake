# Internal part of the Vandrel module: the checks that tell a user's mistake at configure time,
# and what makes a change of a manifest run the configure step again.  Included by
# Vandrel.cmake.

include_guard(GLOBAL)

# Fails when the current build folder holds a character that CMake cannot name in a build step.
function(_vandrel_check_build_folder)
    if(CMAKE_CURRENT_BINARY_DIR MATCHES "[#\n\\]")
        message(FATAL_ERROR "Vandrel: the build folder ${CMAKE_CURRENT_BINARY_DIR} "
            "holds a '#', a backslash or a line break, which CMake cannot name in a build step; "
            "build in a folder without them.")
    endif()
endfunction()

# Fails when a command's parsed arguments hold `unparsed` ones, which it does not take (it takes
# `keywords`, a phrase such as "A, B and C"), or `missing`, keywords without a value.
function(_vandrel_check_arguments keywords unparsed missing)
    if(unparsed)
        message(FATAL_ERROR "Vandrel: unknown arguments: ${unparsed}; it takes ${keywords}.")
    endif()
    if(missing)
        message(FATAL_ERROR "Vandrel: ${missing} needs a value.")
    endif()
endfunction()

# Fails when a CRATES entry names no workspace member, naming the entry, the packages that can be
# imported and, for a spelling with `_` for `-` or the other way round, the right one; warns of
# a member that has nothing to import.  Asks cargo only when an entry imported nothing.
function(_vandrel_check_crates manifest root crates imported)
    set(unused "")
    foreach(crate IN LISTS crates)
        if(NOT crate IN_LIST imported)
            list(APPEND unused "${crate}")
        endif()
    endforeach()
    if(NOT unused)
        return()
    endif()
    message(STATUS "Vandrel: asking cargo about the members of the workspace in ${root}")
    execute_process(
        COMMAND "${VANDREL_CARGO}" metadata --no-deps --format-version 1
            --manifest-path "${manifest}"
        WORKING_DIRECTORY "${root}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE metadata
        ERROR_QUIET)
    if(NOT status EQUAL 0)
        return()
    endif()
    _vandrel_members(members importable "${metadata}")
    list(SORT importable)
    list(JOIN importable ", " importable_text)
    foreach(crate IN LISTS unused)
        if(crate IN_LIST members)
            message(WARNING "Vandrel: CRATES names ${crate}, which has no library "
                "built as staticlib or cdylib and no bin: nothing of it is imported.")
            continue()
        endif()
        set(hint "")
        foreach(spelling IN ITEMS "-" "_")
            string(REGEX REPLACE "[-_]" "${spelling}" respelled "${crate}")
            if(respelled IN_LIST members)
                set(hint " Did you mean ${respelled}?")
            endif()
        endforeach()
        message(FATAL_ERROR "Vandrel: CRATES names ${crate}, which is not a member "
            "of the workspace.${hint} The packages that can be imported: ${importable_text}.")
    endforeach()
endfunction()

# Sets `members_var` to the package names of the workspace members in cargo's `metadata`
# (--no-deps) and `importable_var` to those with a staticlib, cdylib or bin target.
function(_vandrel_members members_var importable_var metadata)
    set(members "")
    set(importable "")
    string(JSON count LENGTH "${metadata}" packages)
    foreach(index RANGE ${count})
        if(index LESS count)
            string(JSON package GET "${metadata}" packages ${index})
            string(JSON name GET "${package}" name)
            list(APPEND members "${name}")
            string(JSON targets GET "${package}" targets)
            if(targets MATCHES "\"(staticlib|cdylib|bin)\"")
                list(APPEND importable "${name}")
            endif()
        endif()
    endforeach()
    set(${members_var} "${members}" PARENT_SCOPE)
    set(${importable_var} "${importable}" PARENT_SCOPE)
endfunction()

# Fails when a copy of an artifact of `artifacts` (records `<target>|<kind>|<package>|<file>`)
# would land on the build folder of a subdirectory of the current directory, checked when the
# directory has been read, so that subdirectories added after the import count too.
function(_vandrel_check_copy_collisions)
    foreach(artifact IN LISTS ARGN)
        string(REGEX MATCH "^([^|]*)[|][^|]*[|][^|]*[|](.*)$" artifact "${artifact}")
        set_property(DIRECTORY APPEND PROPERTY _VANDREL_COPIES "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endforeach()
    get_property(deferred DIRECTORY PROPERTY _VANDREL_COPIES_CHECK_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY _VANDREL_COPIES_CHECK_DEFERRED TRUE)
        cmake_language(DEFER CALL _vandrel_report_copy_collisions)
    endif()
endfunction()

function(_vandrel_report_copy_collisions)
    get_property(copies DIRECTORY PROPERTY _VANDREL_COPIES)
    get_property(subdirectories DIRECTORY PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        get_property(folder DIRECTORY "${subdirectory}" PROPERTY BINARY_DIR)
        foreach(copy IN LISTS copies)
            string(REGEX MATCH "^([^|]*)[|](.*)$" copy "${copy}")
            if(folder STREQUAL "${CMAKE_CURRENT_BINARY_DIR}/${CMAKE_MATCH_2}")
                message(FATAL_ERROR "Vandrel: the Rust target ${CMAKE_MATCH_1} is "
                    "copied to ${folder}, the build folder of the subdirectory ${subdirectory}. "
                    "Rename the Rust target, or give the subdirectory another binary folder in "
                    "add_subdirectory(${subdirectory} <folder>).")
            endif()
        endforeach()
    endforeach()
endfunction()

# Sets `out_var` to `path` made absolute from the current source directory; fails when there
# is no such file.
function(_vandrel_absolute_manifest out_var path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
        OUTPUT_VARIABLE manifest)
    if(NOT EXISTS "${manifest}")
        message(FATAL_ERROR "Vandrel: MANIFEST_PATH ${manifest} does not exist.")
    endif()
    set(${out_var} "${manifest}" PARENT_SCOPE)
endfunction()

# Makes a change of the files in the lines of `files` and `more_files`, where they exist, run the
# configure step again.  A path that CMake's lists cannot hold (with a semicolon or a bracket) is
# left to the cargo step's own dependencies.
function(_vandrel_add_configure_depends files more_files)
    string(REGEX REPLACE "[^\n]*[][;][^\n]*\n" "" files "${files}${more_files}")
    string(REPLACE "\n" ";" files "${files}")
    list(REMOVE_DUPLICATES files)
    foreach(file IN LISTS files)
        if(EXISTS "${file}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
    endforeach()
endfunction()
