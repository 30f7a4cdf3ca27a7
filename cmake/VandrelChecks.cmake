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

# Fails unless every item of ARGN, the CRATE_TYPES of vandrel_import_crate(), is staticlib or
# cdylib.
function(_vandrel_check_crate_types)
    foreach(type IN LISTS ARGN)
        if(NOT type MATCHES "^(staticlib|cdylib)$")
            message(FATAL_ERROR "Vandrel: CRATE_TYPES takes staticlib and cdylib, not "
                "'${type}'.")
        endif()
    endforeach()
endfunction()

# Fails when `crate_types` are given and the toolchain of `version` is older than 1.64, whose
# cargo is the first to build a library as other crate types than its manifest's.
function(_vandrel_check_crate_types_toolchain version crate_types)
    string(REGEX REPLACE "[-+].*$" "" release "${version}")
    if(crate_types AND release VERSION_LESS 1.64)
        message(FATAL_ERROR "Vandrel: CRATE_TYPES needs cargo 1.64 or newer (`cargo rustc "
            "--crate-type`); ${VANDREL_CARGO} is ${version}.")
    endif()
endfunction()

# Reads the package facts that the tool wrote to `file` (one `<key> <value>` entry a line):
# sets `<prefix>_packages` to the selected packages, `<prefix>_features_<package>` to the
# features each declares (cargo's feature names hold no `;`) and, for each with a library,
# `<prefix>_library_<package>` to its name and `<prefix>_library_types_<package>` to the list
# of its crate types.
function(_vandrel_read_package_facts prefix file)
    file(STRINGS "${file}" entries ENCODING UTF-8
        REGEX "^(package|package_feature|library|library_types) ")
    set(packages "")
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "^([a-z_]+) (.*)$" entry "${entry}")
        set(value "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "package")
            set(package "${value}")
            list(APPEND packages "${package}")
            set(${prefix}_library_${package} "" PARENT_SCOPE)
            set(${prefix}_library_types_${package} "" PARENT_SCOPE)
            set(features_${package} "")
        elseif(CMAKE_MATCH_1 STREQUAL "package_feature")
            list(APPEND features_${package} "${value}")
            set(${prefix}_features_${package} "${features_${package}}" PARENT_SCOPE)
        elseif(CMAKE_MATCH_1 STREQUAL "library")
            set(${prefix}_library_${package} "${value}" PARENT_SCOPE)
        else()
            string(REPLACE "," ";" value "${value}")
            set(${prefix}_library_types_${package} "${value}" PARENT_SCOPE)
        endif()
    endforeach()
    set(${prefix}_packages "${packages}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the packages of the facts `prefix` whose library the `crate_types` of the
# import apply to: with crate types, every library but a procedural macro; else none.
function(_vandrel_crate_types_packages out_var prefix crate_types)
    set(packages "")
    if(crate_types)
        foreach(package IN LISTS ${prefix}_packages)
            set(types "${${prefix}_library_types_${package}}")
            if(types AND NOT "proc-macro" IN_LIST types)
                list(APPEND packages "${package}")
            endif()
        endforeach()
    endif()
    set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# Warns that `package` of the facts `prefix` imports nothing, as its library is only a Rust
# library, when it is; returns whether it warned in `warned_var`.
function(_vandrel_warn_rust_only_library warned_var prefix package)
    set(types "${${prefix}_library_types_${package}}")
    set(rust_only FALSE)
    if(types)
        set(rust_only TRUE)
        foreach(type IN LISTS types)
            if(NOT type MATCHES "^r?lib$")
                set(rust_only FALSE)
            endif()
        endforeach()
    endif()
    if(rust_only)
        message(WARNING "Vandrel: the package ${package} has the library "
            "${${prefix}_library_${package}}, which cargo builds only as an rlib, so nothing of "
            "it is imported; add crate-type = [\"staticlib\"] (or \"cdylib\") to its [lib] "
            "section, or import it with CRATE_TYPES staticlib.")
    endif()
    set(${warned_var} ${rust_only} PARENT_SCOPE)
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
# a member that has nothing to import, and without CRATES, when nothing at all is imported, of
# each member whose library is only a Rust library.  `facts` is the prefix of the package facts
# (_vandrel_read_package_facts), which tell the members that `crates` selected; cargo is asked
# only about an entry that is not one of them.
function(_vandrel_check_crates manifest root crates imported facts crate_types)
    if(NOT crates AND NOT imported AND NOT crate_types)
        foreach(package IN LISTS ${facts}_packages)
            _vandrel_warn_rust_only_library(warned ${facts} "${package}")
        endforeach()
    endif()
    set(unused "")
    foreach(crate IN LISTS crates)
        if(crate IN_LIST imported)
            continue()
        elseif(NOT crate IN_LIST ${facts}_packages)
            list(APPEND unused "${crate}")
            continue()
        endif()
        set(warned FALSE)
        if(NOT crate_types)
            _vandrel_warn_rust_only_library(warned ${facts} "${crate}")
        endif()
        if(NOT warned)
            message(WARNING "Vandrel: CRATES names ${crate}, which has no library "
                "built as staticlib or cdylib and no bin: nothing of it is imported.")
        endif()
    endforeach()
    if(NOT unused)
        return()
    endif()
    message(STATUS "Vandrel: asking cargo about the members of the workspace in ${root}")
    _vandrel_begin_cargo_environment()
    execute_process(
        COMMAND "${VANDREL_CARGO}" metadata --no-deps --format-version 1
            --manifest-path "${manifest}"
        WORKING_DIRECTORY "${root}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE metadata
        ERROR_QUIET)
    _vandrel_end_cargo_environment()
    if(NOT status EQUAL 0)
        return()
    endif()
    _vandrel_members(members importable "${metadata}")
    list(SORT importable)
    list(JOIN importable ", " importable_text)
    foreach(crate IN LISTS unused)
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
    set_property(DIRECTORY APPEND PROPERTY _VANDREL_COPIES ${ARGN})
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
            _vandrel_artifact_fields(copy "${copy}")
            if(folder STREQUAL "${CMAKE_CURRENT_BINARY_DIR}/${copy_file}")
                message(FATAL_ERROR "Vandrel: the Rust target ${copy_target} is "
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

# Makes a change of the files in the lines of `files`, where they exist, and of the manifests in
# the lines of `manifests`, which cargo read for the import, run the configure step again.  A path
# that a list cannot hold (see VandrelPlanText.cmake) is left to the cargo step's own
# dependencies, as is, with Makefiles, one with a `${`, which CMake writes into its own script of
# the build's inputs as a variable reference.
function(_vandrel_add_configure_depends files manifests)
    set(unnamed "[^\n]*[][;][^\n]*\n")
    set(unnamed_character "[][;]")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(unnamed "[^\n]*([][;]|[$][{])[^\n]*\n")
        set(unnamed_character "[][;]|[$][{]")
    endif()
    # The line-by-line match costs a scan of each line from every position: only where needed.
    if("${files}${manifests}" MATCHES "${unnamed_character}")
        string(REGEX REPLACE "${unnamed}" "" files "${files}")
        string(REGEX REPLACE "${unnamed}" "" manifests "${manifests}")
    endif()
    string(REPLACE "\n" ";" files "${files}")
    set(depends "")
    foreach(file IN LISTS files)
        if(EXISTS "${file}")
            list(APPEND depends "${file}")
        endif()
    endforeach()
    string(REPLACE "\n" ";" manifests "${manifests}")
    list(APPEND depends ${manifests})
    list(REMOVE_DUPLICATES depends)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
endfunction()
