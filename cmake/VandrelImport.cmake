# Internal part of the Vandrel module: one vandrel_import_crate() call, in the phases it runs in,
# and the record of the import that the commands after it read (vandrel_link_libraries(),
# vandrel_add_tests(), vandrel_install(), vandrel_cbindgen()).  Included by Vandrel.cmake.
#
# The phases, in the order they run, and the files that own what they call:
#   _vandrel_begin_import     creates the import's driver target, the one that runs its cargo
#                             step; the driver keeps everything the import knows as `_VANDREL_*`
#                             properties, its record, and the arguments as `_VANDREL_ARG_<KEYWORD>`
#   _vandrel_check_import     the checks of the arguments (VandrelChecks.cmake)
#   _vandrel_resolve_import   cargo, the tool, the toolchain facts and Rust triple
#                             (VandrelToolchain.cmake, VandrelTool.cmake), the workspace root
#                             and the state folder, from the last run's results where nothing
#                             Rust-side changed (VandrelConfigureCache.cmake)
#   _vandrel_declare_import   runs the tool (VandrelTool.cmake) unless those results are
#                             reused, and includes its script: `_add_cargo_build` (Vandrel.cmake)
#                             adds each Rust target to the record, and _vandrel_complete_targets
#                             completes them all at once
#   _vandrel_add_cargo_step   the plan and build command of the cargo step (VandrelBuildStep.cmake,
#                             with the plan's text in VandrelPlanText.cmake)
#   _vandrel_watch_import     what makes the configure step run again, and the results for the
#                             next run (VandrelConfigureCache.cmake)
# At the end of the top-level directory, _vandrel_finish_imports completes what the later
# commands added to the imports.
#
# A Rust target is known by its `cargo-build_<name>` interface library, whose properties name its
# driver, kind (static, shared or executable, as in the cargo plan's records), package, the
# package's manifest, the files of its artifacts, and cargo's name of it.
include_guard(GLOBAL)

# Sets, in the caller, the variable `<property>` in lower case to the record's `_VANDREL_<PROPERTY>`
# of the import of `driver`, for each property in ARGN.
macro(_vandrel_import_get driver)
    foreach(_vandrel_property IN ITEMS ${ARGN})
        string(TOLOWER "${_vandrel_property}" _vandrel_variable)
        get_property(${_vandrel_variable} TARGET "${driver}"
            PROPERTY "_VANDREL_${_vandrel_property}")
    endforeach()
endmacro()

# Sets `driver_var` to the driver target of a new import of the manifest `manifest_path`, for the
# Rust target `target` (its TARGET), part of `all` unless `exclude_from_all`; starts its record.
function(_vandrel_begin_import driver_var manifest_path target exclude_from_all)
    _vandrel_absolute_manifest(manifest "${manifest_path}")
    string(SHA1 hash "${CMAKE_CURRENT_BINARY_DIR}|${manifest}|${target}")
    string(SUBSTRING "${hash}" 0 10 hash)
    cmake_path(GET manifest PARENT_PATH folder)
    cmake_path(GET folder FILENAME name)
    string(MAKE_C_IDENTIFIER "${name}" name)
    # Unique in the build, as the folder, manifest and target of an import are.
    set(driver "vandrel-cargo_${name}-${hash}")
    set(all ALL)
    if(exclude_from_all)
        set(all "")
    endif()
    # The cargo step's command joins it in _vandrel_add_cargo_step.  Without ALL, CMake marks it
    # EXCLUDE_FROM_ALL, which the later commands read.
    add_custom_target("${driver}" ${all})
    set_property(TARGET "${driver}" PROPERTY _VANDREL_MANIFEST "${manifest}")
    set_property(GLOBAL APPEND PROPERTY _VANDREL_DRIVERS "${driver}")
    # Once, at the end of the top-level directory, after every call that adds to an import.
    get_property(scheduled GLOBAL PROPERTY _VANDREL_FINISH_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY _VANDREL_FINISH_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vandrel_finish_imports)
    endif()
    set(${driver_var} "${driver}" PARENT_SCOPE)
endfunction()

function(_vandrel_check_import driver)
    _vandrel_import_get("${driver}" ARG_CRATE_TYPES ARG_FEATURES ARG_CARGO_ARGS ARG_RUSTFLAGS
        ARG_ENVIRONMENT)
    _vandrel_check_crate_types(${arg_crate_types})
    foreach(variable IN LISTS arg_environment)
        if(NOT variable MATCHES "^[^=]+=")
            message(FATAL_ERROR "Vandrel: ENVIRONMENT takes NAME=value, not "
                "'${variable}'.")
        endif()
    endforeach()
    foreach(keyword IN ITEMS FEATURES CARGO_ARGS RUSTFLAGS ENVIRONMENT)
        string(TOLOWER "arg_${keyword}" variable)
        _vandrel_check_values(vandrel_import_crate ${keyword} ${${variable}})
    endforeach()
    _vandrel_check_path("build folder" "${CMAKE_CURRENT_BINARY_DIR}")
    _vandrel_check_path("source folder" "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# Records the toolchain version, workspace root, Rust triple and state folder of the import of
# `driver`: the last run's where it may reuse them, else from cargo.
function(_vandrel_resolve_import driver)
    _vandrel_import_get("${driver}" MANIFEST ARG_TARGET ARG_CRATE_TYPES)
    _vandrel_find_cargo()
    _vandrel_find_tool()
    option(VANDREL_ALWAYS_RUN_CARGO
        "Run cargo in every build, for build scripts with inputs that cargo's dep-info omits" OFF)
    _vandrel_reuse_import(reused root tool_output "${driver}")
    if(NOT reused)
        _vandrel_workspace_root(root "${manifest}")
        _vandrel_check_path("workspace" "${root}")
    endif()
    _vandrel_toolchain_facts(toolchain "${root}")
    _vandrel_check_crate_types_toolchain("${toolchain_version}" "${arg_crate_types}")
    _vandrel_import_triple(triple "${arg_target}" "${toolchain_host}")
    if(NOT reused)
        _vandrel_check_rust_target("${root}" "${triple}" "${toolchain_host}")
    endif()
    # An import for a triple of its own keeps its state apart from the same workspace's others.
    _vandrel_state_folder(state "${root}" "${manifest}${arg_target}")
    _vandrel_config_state(config_state "${state}")
    set_target_properties("${driver}" PROPERTIES _VANDREL_REUSED ${reused}
        _VANDREL_ROOT "${root}" _VANDREL_TOOLCHAIN_VERSION "${toolchain_version}"
        _VANDREL_HOST "${toolchain_host}" _VANDREL_TOOL_OUTPUT "${tool_output}"
        _VANDREL_TRIPLE "${triple}"
        _VANDREL_STATE "${state}" _VANDREL_CONFIG_STATE "${config_state}"
        _VANDREL_SCRIPT "${state}/targets.cmake"
        _VANDREL_PACKAGE_FACTS "${state}/package-facts.txt")
endfunction()

# Declares the imported targets of the import of `driver`: writes its cargo configurations, runs
# the tool unless the import reuses its script, includes the script and checks what it declared.
function(_vandrel_declare_import driver)
    _vandrel_import_get("${driver}" MANIFEST ROOT STATE TRIPLE HOST TOOLCHAIN_VERSION REUSED
        TOOL_OUTPUT SCRIPT PACKAGE_FACTS ARG_CRATES ARG_CRATE_TYPES ARG_PROFILE
        ARG_NO_DEFAULT_LIBRARIES)
    _vandrel_cross_settings(cross_settings "${triple}" "${host}" "${root}")
    _vandrel_write_cargo_configs(configuration_options "${state}" "${toolchain_version}"
        "${cross_settings}")
    if(reused)
        message(STATUS "Vandrel: reusing the import of ${root}: nothing Rust-side changed")
    else()
        _vandrel_import_options(import_options "${arg_crates}" "${arg_profile}"
            "${arg_no_default_libraries}")
        if(arg_crate_types)
            list(JOIN arg_crate_types "," crate_types)
            list(APPEND import_options --crate-types "${crate_types}")
        endif()
        message(STATUS "Vandrel: asking cargo about the workspace in ${root}")
        _vandrel_run_tool(tool_output "${manifest}" "${root}"
            "--configuration-root\n${state}\n-o\n${script}\n--package-facts\n${package_facts}\n"
            gen-cmake --target "${triple}" --cargo-version "${toolchain_version}"
            ${configuration_options} ${import_options})
        set_property(TARGET "${driver}" PROPERTY _VANDREL_TOOL_OUTPUT "${tool_output}")
    endif()
    if(tool_output MATCHES "WARNING: ")
        message(WARNING "Vandrel: the Rust target ${triple} was not recognized; "
            "its static libraries get no default system libraries.")
    endif()

    # What the checks below and the completion of the targets need of each selected package.
    _vandrel_read_package_facts(facts "${package_facts}")
    set(_vandrel_import_driver "${driver}")
    include("${script}")
    _vandrel_complete_targets("${driver}" facts)
    _vandrel_import_get("${driver}" LIBRARIES PACKAGES ARTIFACTS)
    # After every target of the script, so that an alias never takes a name the script declares.
    foreach(library IN LISTS libraries)
        string(REGEX MATCH "^([^|]*)[|](.*)$" library "${library}")
        _vandrel_add_spelling_aliases("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endforeach()
    _vandrel_make_include_folders("${state}" ${libraries})
    _vandrel_check_crates("${manifest}" "${root}" "${arg_crates}" "${packages}" facts
        "${arg_crate_types}")
    _vandrel_check_copy_collisions(${artifacts})
endfunction()

# Completes the Rust targets that the script of the import of `driver` recorded, with the package
# facts `facts` (see _vandrel_read_package_facts), and adds to the record: LIBRARIES
# (`<name>|<package>`), PACKAGES, MANIFESTS (theirs, a line each), PACKAGE_ENTRIES (their plan
# records), ARTIFACTS (`<rust target>|<kind>|<package>|<file>`), and CRATE_TYPES with the
# CRATE_TYPES_PACKAGES it applies to (what the tests of crate types read).  One loop for all
# targets: the script may declare hundreds.
function(_vandrel_complete_targets driver facts)
    _vandrel_import_get("${driver}" RUST_TARGETS CONFIG_STATE ARG_CRATE_TYPES
        ARG_NO_DEFAULT_LIBRARIES)
    _vandrel_crate_types_packages(crate_types_packages ${facts} "${arg_crate_types}")
    list(JOIN arg_crate_types "," crate_types)
    _vandrel_linker_reads_scripts(native_libraries)
    if(arg_no_default_libraries)
        set(native_libraries FALSE)
    endif()
    foreach(record IN ITEMS libraries packages package_entries manifests artifacts)
        set(${record} "")
    endforeach()
    foreach(name IN LISTS rust_targets)
        get_target_property(package "cargo-build_${name}" _VANDREL_PACKAGE)
        get_target_property(files "cargo-build_${name}" _VANDREL_FILES)
        set(out_dir "${config_state}/out/${package}")
        set(kind executable)
        set(include_dir "${config_state}/include/${package}")
        if(TARGET "${name}-static")
            set(kind static)
            list(APPEND libraries "${name}|${package}")
            set_target_properties("${name}-static" PROPERTIES VANDREL_OUT_DIR "${out_dir}"
                INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
            if(native_libraries)
                # The native libraries that the workspace's build scripts link, through a linker
                # script of `INPUT(-l...)` lines that the cargo step writes; after the library on
                # the link line, as GNU ld needs it.
                set_property(TARGET "${name}-static" APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                    "${config_state}/native/${name}.ld")
            endif()
        elseif(TARGET "${name}-shared")
            set(kind shared)
            list(APPEND libraries "${name}|${package}")
        endif()
        # The stable path of the package's build-script output.
        set_property(TARGET "${name}" PROPERTY VANDREL_OUT_DIR "${out_dir}")
        if(TARGET "${name}-shared")
            # A cdylib has no SONAME: link it by name and search path, so that the program finds
            # it wherever the build tree puts the program.
            set_target_properties("${name}-shared" PROPERTIES IMPORTED_NO_SONAME TRUE
                VANDREL_OUT_DIR "${out_dir}" INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
        endif()
        if(NOT package IN_LIST packages)
            list(APPEND packages "${package}")
            get_target_property(manifest "cargo-build_${name}" _VANDREL_MANIFEST)
            string(APPEND manifests "${manifest}\n")
            cmake_path(GET manifest PARENT_PATH package_dir)
            _vandrel_plan_path(package_dir package_dir "${package_dir}")
            # The features it declares, so that the step gives each cargo command only its own.
            set(features "")
            foreach(feature IN LISTS "${facts}_features_${package}")
                string(APPEND features "package_feature ${feature}\n")
            endforeach()
            string(APPEND package_entries "package ${package}\n${package_dir}${features}")
            if(package IN_LIST crate_types_packages)
                string(APPEND package_entries "crate_types ${crate_types}\n")
            endif()
            # For the test step of the package.
            set_property(GLOBAL PROPERTY "_VANDREL_PACKAGE_ENTRIES_${package}"
                "package ${package}\n${package_dir}")
            set_property(GLOBAL PROPERTY "_VANDREL_DRIVER_OF_PACKAGE_${package}" "${driver}")
        endif()
        # Cargo's name of the Rust target: a program named like a library is imported as
        # `<name>-bin`, and its file keeps cargo's name.
        set(cargo_name "${name}")
        if(kind STREQUAL "executable" AND name MATCHES "^(.+)-bin$")
            list(GET files 0 file)
            string(FIND "${file}" "${name}" at)
            if(NOT at EQUAL 0)
                set(cargo_name "${CMAKE_MATCH_1}")
            endif()
        endif()
        # The static library comes first; the files of a cdylib follow it.
        set(file_kind "${kind}")
        foreach(file IN LISTS files)
            list(APPEND artifacts "${cargo_name}|${file_kind}|${package}|${file}")
            if(TARGET "${name}-shared")
                set(file_kind shared)
            endif()
        endforeach()
        set_target_properties("cargo-build_${name}" PROPERTIES _VANDREL_KIND "${kind}"
            _VANDREL_CARGO_NAME "${cargo_name}")
    endforeach()
    set_target_properties("${driver}" PROPERTIES _VANDREL_LIBRARIES "${libraries}"
        _VANDREL_PACKAGES "${packages}" _VANDREL_MANIFESTS "${manifests}"
        _VANDREL_PACKAGE_ENTRIES "${package_entries}" _VANDREL_ARTIFACTS "${artifacts}"
        _VANDREL_CRATE_TYPES "${arg_crate_types}"
        _VANDREL_CRATE_TYPES_PACKAGES "${crate_types_packages}")
endfunction()

# Makes a change of the import's manifests run the configure step again, and keeps its results
# for the next run where it asked cargo.
function(_vandrel_watch_import driver)
    _vandrel_import_get("${driver}" ROOT MANIFEST MANIFESTS REUSED SCRIPT PACKAGE_FACTS)
    _vandrel_package_manifests(package_manifests manifests_listed "${package_facts}")
    # Not Cargo.lock: it decides no imported target, and a build that cargo rewrites it in (after
    # a package's version changed) would make the next build configure again.
    _vandrel_add_configure_depends("${root}/Cargo.toml\n${manifest}\n"
        "${manifests}${package_manifests}")
    if(NOT reused AND manifests_listed)
        _vandrel_store_import("${driver}" "${script}\n${package_facts}"
            "${manifests}${package_manifests}")
    endif()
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

