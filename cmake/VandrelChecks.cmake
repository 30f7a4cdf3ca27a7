# Internal part of the Vandrel module: the checks that tell a user's mistake at configure time,
# and what makes a change of a manifest run the configure step again.  Included by
# Vandrel.cmake.

include_guard(GLOBAL)

# Fails when `path`, the import's `what` ("build folder", "source folder" or "workspace"), holds
# a character that the build cannot name, naming the path and the character: a line break in
# any of them, since the plans of the build steps hold a path a line; in a build folder also
# what CMake refuses in the output of a build step (`#`, `<`, `>`) or reads otherwise (a
# backslash as a folder separator, `;` as a list separator), what Ninja and Make read as a
# variable (`$(`), and what cargo cannot build in, as its target folder lies there (`:`, which
# it joins the library search path with, and `%`, on which the link of a build script fails).
function(_vandrel_check_path what path)
    set(found "")
    if(path MATCHES "[\n\r]")
        set(found "a line break, which the plans of the build steps cannot hold")
    elseif(NOT what STREQUAL "build folder")
    elseif(path MATCHES "[#<>]")
        set(found "'${CMAKE_MATCH_0}', which CMake refuses in the output of a build step")
    elseif(path MATCHES "[\\]")
        set(found "a backslash, which CMake takes for a folder separator")
    elseif(path MATCHES ";")
        set(found "';', which CMake takes for a list separator")
    elseif(path MATCHES "[$][(]")
        set(found "'$(', which Ninja and Make read as a variable")
    elseif(path MATCHES "[:%]")
        set(found "'${CMAKE_MATCH_0}', which cargo cannot build in")
    endif()
    if(found)
        message(FATAL_ERROR "Vandrel: the ${what} ${path} holds ${found}; use a path "
            "without it.")
    endif()
endfunction()

# Fails when a value in ARGN, given to `keyword` of `command`, holds a line break, which the plans
# of the build steps cannot hold.
function(_vandrel_check_values command keyword)
    foreach(value IN LISTS ARGN)
        if(value MATCHES "[\n\r]")
            message(FATAL_ERROR "Vandrel: ${command}: ${keyword} holds a line break in "
                "'${value}', which the plans of the build steps cannot hold.")
        endif()
    endforeach()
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
# left to the cargo step's own dependencies, as is, with Makefiles, one with a `${`, which CMake
# writes into its own script of the build's inputs as a variable reference.
function(_vandrel_add_configure_depends files more_files)
    string(REGEX REPLACE "[^\n]*[][;][^\n]*\n" "" files "${files}${more_files}")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        string(REGEX REPLACE "[^\n]*[$][{][^\n]*\n" "" files "${files}")
    endif()
    string(REPLACE "\n" ";" files "${files}")
    list(REMOVE_DUPLICATES files)
    foreach(file IN LISTS files)
        if(EXISTS "${file}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
    endforeach()
endfunction()
