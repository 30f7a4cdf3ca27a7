# vandrel_install(), documented in Vandrel.cmake, which includes this file.
#
# Imported targets cannot be installed or exported, but the interface target `<name>` of a Rust
# library can: vandrel_install() puts it into the export set and installs the artifact it links.
# At the end of the top-level directory, when everything that the library links is known,
# _vandrel_finish_installs splits the interface target's link interface into the build tree's
# (the imported library) and the installed one (the installed files, as paths below the
# installation prefix, and what the library links).
include_guard(GLOBAL)

function(vandrel_install)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXPORT;COMPONENT" "TARGETS")
    _vandrel_check_arguments("TARGETS, EXPORT and COMPONENT" "${arg_UNPARSED_ARGUMENTS}"
        "${arg_KEYWORDS_MISSING_VALUES}")
    if(NOT arg_TARGETS)
        message(FATAL_ERROR "Vandrel: vandrel_install: give TARGETS <rust-target>..., and "
            "EXPORT <export-set> for a library.")
    endif()
    include(GNUInstallDirs)
    set(component "")
    if(DEFINED arg_COMPONENT)
        set(component COMPONENT "${arg_COMPONENT}")
    endif()
    foreach(given IN LISTS arg_TARGETS)
        _vandrel_rust_target(rust "${given}" vandrel_install)
        set(name "${rust_name}")
        if(rust_kind STREQUAL "executable")
            install(IMPORTED_RUNTIME_ARTIFACTS "${name}"
                RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" ${component})
            _vandrel_install_rpath("${name}" "${name}" "${CMAKE_INSTALL_BINDIR}" ${component})
            continue()
        endif()
        if(NOT DEFINED arg_EXPORT)
            message(FATAL_ERROR "Vandrel: vandrel_install: ${given} is a library: give EXPORT "
                "<export-set>, the export set of the targets that link it, so that their "
                "installed package links the installed library; a program needs none.")
        endif()
        get_property(installed GLOBAL PROPERTY _VANDREL_INSTALLED)
        if(name IN_LIST installed)
            message(FATAL_ERROR "Vandrel: ${name} is installed already.")
        endif()
        _vandrel_linked_flavour(flavour "${name}")
        if(flavour STREQUAL "shared")
            install(IMPORTED_RUNTIME_ARTIFACTS "${name}-shared"
                LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
                RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" ${component})
            if(WIN32)
                install(FILES "$<TARGET_LINKER_FILE:${name}-shared>"
                    DESTINATION "${CMAKE_INSTALL_LIBDIR}" ${component})
            endif()
            _vandrel_install_rpath("${name}" "${name}-shared" "${CMAKE_INSTALL_LIBDIR}"
                ${component})
        else()
            install(FILES "$<TARGET_FILE:${name}-static>"
                DESTINATION "${CMAKE_INSTALL_LIBDIR}" ${component})
            _vandrel_native_script("${name}" script)
            if(script)
                install(FILES "${script}" DESTINATION "${CMAKE_INSTALL_LIBDIR}"
                    RENAME "${name}-native.ld" ${component})
            endif()
        endif()
        _vandrel_install_includes("${name}" ${component})
        install(TARGETS "${name}" EXPORT "${arg_EXPORT}" ${component})
        set_property(GLOBAL APPEND PROPERTY _VANDREL_INSTALLED "${name}")
    endforeach()
endfunction()

# Installs the headers of the include folder of the Rust library `name` (the files of the
# folders that its package's build script reported, their links followed) to
# `CMAKE_INSTALL_INCLUDEDIR/<package>`, and names that folder in the installed package's
# include directories of `name`.  The folder is made even when there are none, since the
# installed package names it.
function(_vandrel_install_includes name)
    _vandrel_rust_target(rust "${name}" vandrel_install)
    get_target_property(config_state "${rust_driver}" _VANDREL_CONFIG_STATE)
    set(destination "${CMAKE_INSTALL_INCLUDEDIR}/${rust_package}")
    set(patterns "")
    foreach(extension IN ITEMS h hh hpp hxx h++ inc ipp tcc)
        string(APPEND patterns " \"\${from}/*.${extension}\"")
    endforeach()
    install(CODE "
        set(from [==[${config_state}/include/${rust_package}]==])
        set(to \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
        file(MAKE_DIRECTORY \"\${to}\")
        file(GLOB_RECURSE headers FOLLOW_SYMLINKS RELATIVE \"\${from}\"${patterns})
        foreach(header IN LISTS headers)
            cmake_path(GET header PARENT_PATH folder)
            file(MAKE_DIRECTORY \"\${to}/\${folder}\")
            message(STATUS \"Installing: \${to}/\${header}\")
            file(COPY_FILE \"\${from}/\${header}\" \"\${to}/\${header}\" ONLY_IF_DIFFERENT)
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${to}/\${header}\")
        endforeach()" ${ARGN})
    set_property(TARGET "${name}" APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
        "$<INSTALL_INTERFACE:${destination}>")
endfunction()

# Installs code that replaces, in the installed file of `target` in `destination`, the run-time
# search path that vandrel_link_libraries() gave the Rust target `name` with
# CMAKE_INSTALL_RPATH, as CMake does for its own targets (on ELF platforms).
function(_vandrel_install_rpath name target destination)
    if(WIN32 OR APPLE)
        return()
    endif()
    _vandrel_rust_target(rust "${name}" vandrel_install)
    list(JOIN CMAKE_INSTALL_RPATH ":" install_rpath)
    set(installed "${destination}/$<TARGET_FILE_NAME:${target}>")
    _vandrel_build_rpath_property(property "${name}")
    set(build_rpath "$<TARGET_PROPERTY:${rust_driver},${property}>")
    install(CODE "
        set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\")
        set(build_rpath [==[$<TARGET_GENEX_EVAL:${rust_driver},${build_rpath}>]==])
        if(NOT build_rpath STREQUAL \"\")
            file(RPATH_CHANGE FILE \"\${file}\" OLD_RPATH \"\${build_rpath}\"
                NEW_RPATH [==[${install_rpath}]==])
        endif()" ${ARGN})
endfunction()

# Sets `out_var` to `shared` when the interface target `name` links `<name>-shared` (with
# BUILD_SHARED_LIBS, or as the only flavour), else to `static`.
function(_vandrel_linked_flavour out_var name)
    get_target_property(linked "${name}" INTERFACE_LINK_LIBRARIES)
    if("${name}-shared" IN_LIST linked)
        set(${out_var} shared PARENT_SCOPE)
    else()
        set(${out_var} static PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to the linker script of the native libraries in the link interface of
# `<name>-static`, or to nothing.
function(_vandrel_native_script name out_var)
    get_target_property(linked "${name}-static" INTERFACE_LINK_LIBRARIES)
    list(FILTER linked INCLUDE REGEX "/native/${name}[.]ld$")
    set(${out_var} "${linked}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the file name of the imported library `target`, the same in every
# configuration; of its import library when `property` is IMPORTED_IMPLIB.
function(_vandrel_imported_file_name out_var target property)
    set(file "")
    foreach(config IN ITEMS "" ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
        string(TOUPPER "_${config}" suffix)
        if(suffix STREQUAL "_")
            set(suffix "")
        endif()
        get_target_property(location "${target}" "${property}${suffix}")
        if(location AND file STREQUAL "")
            cmake_path(GET location FILENAME file)
        endif()
    endforeach()
    set(${out_var} "${file}" PARENT_SCOPE)
endfunction()

# Gives every installed Rust library its link interface below the installation prefix.
function(_vandrel_finish_installs)
    get_property(installed GLOBAL PROPERTY _VANDREL_INSTALLED)
    foreach(name IN LISTS installed)
        _vandrel_linked_flavour(flavour "${name}")
        set(libdir "$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}")
        if(flavour STREQUAL "static")
            _vandrel_imported_file_name(file "${name}-static" IMPORTED_LOCATION)
            set(items "${libdir}/${file}")
            get_target_property(linked "${name}-static" INTERFACE_LINK_LIBRARIES)
            _vandrel_native_script("${name}" script)
            foreach(item IN LISTS linked)
                if(item STREQUAL script)
                    set(item "${libdir}/${name}-native.ld")
                endif()
                list(APPEND items "${item}")
            endforeach()
        elseif(WIN32)
            _vandrel_imported_file_name(file "${name}-shared" IMPORTED_IMPLIB)
            set(items "${libdir}/${file}")
        else()
            # A cdylib has no SONAME: linked by name and search path, as in the build tree, so
            # that its users record its name, not its path.
            _vandrel_imported_file_name(file "${name}-shared" IMPORTED_LOCATION)
            string(REGEX REPLACE "^${CMAKE_SHARED_LIBRARY_PREFIX}|[.][^.]*$" "" base "${file}")
            set(items "-l${base}")
            set_property(TARGET "${name}" APPEND PROPERTY INTERFACE_LINK_DIRECTORIES
                "$<INSTALL_INTERFACE:${libdir}>")
            set_property(TARGET "${name}" APPEND PROPERTY INTERFACE_LINK_OPTIONS
                "$<INSTALL_INTERFACE:LINKER:-rpath,${libdir}>")
        endif()
        list(TRANSFORM items REPLACE "^(.+)$" "$<INSTALL_INTERFACE:\\1>")
        set_property(TARGET "${name}" PROPERTY INTERFACE_LINK_LIBRARIES
            "$<BUILD_INTERFACE:${name}-${flavour}>" ${items})
    endforeach()
endfunction()
