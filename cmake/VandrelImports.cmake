# What the module knows about each import and each imported Rust target, for the commands that
# come after vandrel_import_crate(): vandrel_link_libraries(), vandrel_add_tests(),
# vandrel_install() and vandrel_cbindgen().  Included by Vandrel.cmake.
#
# An import is known by its driver target, the one that runs its cargo step; the driver carries
# the import's settings as properties, and the global property _VANDREL_DRIVERS lists every
# driver.  A Rust target is known by its `cargo-build_<name>` interface library, whose properties
# name its driver, kind (static, shared or executable, as in the cargo plan's records), package
# and the package's manifest.
include_guard(GLOBAL)

# Called by _add_cargo_build for each Rust target of the import being declared.
function(_vandrel_record_rust_target name kind package manifest driver cargo_name)
    set_target_properties("cargo-build_${name}" PROPERTIES _VANDREL_DRIVER "${driver}"
        _VANDREL_KIND "${kind}" _VANDREL_PACKAGE "${package}" _VANDREL_MANIFEST "${manifest}"
        _VANDREL_CARGO_NAME "${cargo_name}")
    set_property(GLOBAL PROPERTY "_VANDREL_DRIVER_OF_PACKAGE_${package}" "${driver}")
endfunction()

# Sets `<prefix>_name` to the CMake name of the Rust target `name` (a library's own spelling where
# `name` is its other one, as target_link_libraries() takes either), and `<prefix>_driver`,
# `<prefix>_kind`, `<prefix>_package`, `<prefix>_manifest` and `<prefix>_cargo_name` (cargo's
# name of a program imported as `<name>-bin`) to what the import recorded of it; fails with a
# message for `command` when `name` is none.
function(_vandrel_rust_target prefix name command)
    set(own_name "${name}")
    if(NOT TARGET "cargo-build_${name}" AND TARGET "${name}")
        get_target_property(aliased "${name}" ALIASED_TARGET)
        if(aliased)
            set(own_name "${aliased}")
        endif()
    endif()
    if(NOT TARGET "cargo-build_${own_name}")
        message(FATAL_ERROR "Vandrel: ${command}: ${name} is not a Rust target that "
            "vandrel_import_crate() declared; name a library by its Cargo target name (without "
            "-static or -shared) or a program by its name.")
    endif()
    set(${prefix}_name "${own_name}" PARENT_SCOPE)
    foreach(field IN ITEMS driver kind package manifest cargo_name)
        string(TOUPPER "${field}" property)
        get_target_property(value "cargo-build_${own_name}" "_VANDREL_${property}")
        set(${prefix}_${field} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

# Sets `out_var` to the property of an import's driver that holds the build tree's run-time search
# path of the Rust target `name`.  A generator expression reads it, and takes only letters,
# digits and `_` in a property name, where a Rust target's name may hold `-`, `.` or `+`.
function(_vandrel_build_rpath_property out_var name)
    string(SHA1 key "${name}")
    set(${out_var} "_VANDREL_BUILD_RPATH_${key}" PARENT_SCOPE)
endfunction()

# Called by _vandrel_add_cargo_step once the driver exists: keeps the import's settings on the
# driver, for the test step: the plan entries that its steps share (COMMON), those of its
# profile (PROFILE_ENTRIES), which a test build may replace, and the `input` entries (INPUTS) of
# the files that decide what cargo builds; STAMP is its cargo step's stamp.
function(_vandrel_record_import driver)
    set(values ALL STATE CONFIG_STATE ROOT COMMON PROFILE_ENTRIES STAMP INPUTS)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "${values}" "")
    foreach(value IN LISTS values)
        # The parsed value keeps a semicolon of a path escaped.
        string(REPLACE "\\;" ";" arg_${value} "${arg_${value}}")
        set_property(TARGET "${driver}" PROPERTY "_VANDREL_${value}" "${arg_${value}}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY _VANDREL_DRIVERS "${driver}")
    # Once, at the end of the top-level directory, after every call that adds to an import.
    get_property(scheduled GLOBAL PROPERTY _VANDREL_FINISH_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY _VANDREL_FINISH_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vandrel_finish_imports)
    endif()
endfunction()

# Runs at the end of the top-level directory: completes what later commands added to the imports.
function(_vandrel_finish_imports)
    get_property(drivers GLOBAL PROPERTY _VANDREL_DRIVERS)
    foreach(driver IN LISTS drivers)
        _vandrel_finish_links("${driver}")
        _vandrel_finish_tests("${driver}")
    endforeach()
    _vandrel_finish_installs()
endfunction()

# Sets `out_var` to the import's driver of `package`, or to the one import of the project when
# none imported a target of `package` (a library that Cargo builds only for Rust, say); fails with
# a message for `command` when that leaves it open.
function(_vandrel_driver_of_package out_var package command)
    get_property(driver GLOBAL PROPERTY "_VANDREL_DRIVER_OF_PACKAGE_${package}")
    if(NOT driver)
        get_property(drivers GLOBAL PROPERTY _VANDREL_DRIVERS)
        list(LENGTH drivers count)
        if(NOT count EQUAL 1)
            message(FATAL_ERROR "Vandrel: ${command}: no imported Rust target belongs to the "
                "package ${package}, and the project has ${count} imports to choose from; import "
                "one of its targets with vandrel_import_crate(), or name a package that has one.")
        endif()
        set(driver "${drivers}")
    endif()
    set(${out_var} "${driver}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the NAME=value line for cargo's RUSTC_WRAPPER, or to nothing.  Gives
# VANDREL_RUSTC_WRAPPER its default on the first run: the C++ or else the C compiler launcher
# when that is sccache, which caches rustc's work as it does the compilers'.
function(_vandrel_rustc_wrapper_environment out_var)
    if(NOT DEFINED VANDREL_RUSTC_WRAPPER)
        set(wrapper "")
        foreach(language IN ITEMS CXX C)
            set(launcher "${CMAKE_${language}_COMPILER_LAUNCHER}")
            if(wrapper STREQUAL "" AND launcher)
                list(GET launcher 0 launcher)
                cmake_path(GET launcher STEM program)
                string(TOLOWER "${program}" program)
                if(program STREQUAL "sccache")
                    set(wrapper "${launcher}")
                endif()
            endif()
        endforeach()
        set(VANDREL_RUSTC_WRAPPER "${wrapper}" CACHE STRING
            "The program that cargo runs rustc through (RUSTC_WRAPPER), such as sccache")
    endif()
    set(${out_var} "" PARENT_SCOPE)
    if(NOT VANDREL_RUSTC_WRAPPER STREQUAL "")
        set(${out_var} "RUSTC_WRAPPER=${VANDREL_RUSTC_WRAPPER}\n" PARENT_SCOPE)
    endif()
endfunction()

