# Internal part of the Vandrel module: the vandrel tool, found (or built from a source tree) and
# run at configure time for the workspace root and the script of an import, and the folder that
# keeps an import's state.  Included by Vandrel.cmake.

include_guard(GLOBAL)

# Sets `out_var` to the root of the workspace of `manifest`.  `cargo locate-project` finds it
# without resolving the workspace's dependencies; a cargo without its `--workspace` option, or
# one that fails, leaves it to the tool, whose `cargo metadata` reports what went wrong.
function(_vandrel_workspace_root out_var manifest)
    cmake_path(GET manifest PARENT_PATH manifest_dir)
    # The manifest of a workspace's root names it so; then no cargo needs to be asked.
    file(READ "${manifest}" text)
    if(text MATCHES "(^|\n)[ \t]*\\[workspace\\][ \t]*(#[^\n]*)?(\r?\n|$)")
        set(${out_var} "${manifest_dir}" PARENT_SCOPE)
        return()
    endif()
    _vandrel_begin_cargo_environment()
    execute_process(
        COMMAND "${VANDREL_CARGO}" locate-project --workspace --message-format plain
            --manifest-path "${manifest}"
        WORKING_DIRECTORY "${manifest_dir}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE root_manifest
        ERROR_QUIET)
    _vandrel_end_cargo_environment()
    # Only the line end goes: a root may end in a blank.
    string(REGEX REPLACE "\r?\n$" "" root_manifest "${root_manifest}")
    if(status EQUAL 0 AND root_manifest MATCHES "Cargo[.]toml$")
        cmake_path(GET root_manifest PARENT_PATH root)
    else()
        _vandrel_run_tool(root "${manifest}" "${manifest_dir}" "" print-root)
        string(REGEX REPLACE "\r?\n$" "" root "${root}")
    endif()
    set(${out_var} "${root}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the folder below the current binary directory that holds the
# configuration folders, cargo's target directory and the script for `manifest`.
function(_vandrel_state_folder out_var workspace_root manifest)
    cmake_path(GET workspace_root FILENAME name)
    string(MAKE_C_IDENTIFIER "${name}" name)
    string(SHA1 hash "${manifest}")
    string(SUBSTRING "${hash}" 0 10 hash)
    set(${out_var} "${CMAKE_CURRENT_BINARY_DIR}/_vandrel/${name}-${hash}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the gen-cmake options for the CRATES, PROFILE and NO_DEFAULT_LIBRARIES of
# vandrel_import_crate().
function(_vandrel_import_options out_var crates profile no_default_libraries)
    set(options "")
    foreach(crate IN LISTS crates)
        list(APPEND options --crates "${crate}")
    endforeach()
    if(NOT profile STREQUAL "")
        list(APPEND options --profile "${profile}")
    endif()
    if(no_default_libraries)
        list(APPEND options --no-default-libraries)
    endif()
    set(${out_var} "${options}" PARENT_SCOPE)
endfunction()

# Runs the tool for `manifest` in `working_dir` with the arguments in ARGN, which hold no path,
# followed by those in the lines of `path_arguments`; sets `out_var` to its standard output.  A
# failure of the tool fails the configure step with the tool's own message.
function(_vandrel_run_tool out_var manifest working_dir path_arguments)
    string(REPLACE "\n" "' '" logged "${path_arguments}")
    list(JOIN ARGN "' '" arguments)
    message(VERBOSE "Vandrel: running '${VANDREL_EXECUTABLE}' --manifest-path '${manifest}' "
        "--cargo '${VANDREL_CARGO}' '${arguments}' '${logged}' in ${working_dir}")
    _vandrel_bracket_arguments(paths "${path_arguments}")
    _vandrel_begin_cargo_environment()
    cmake_language(EVAL CODE "execute_process(
        COMMAND \"\${VANDREL_EXECUTABLE}\" --manifest-path \"\${manifest}\"
            --cargo \"\${VANDREL_CARGO}\" \${ARGN}${paths}
        WORKING_DIRECTORY \"\${working_dir}\"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error)")
    _vandrel_end_cargo_environment()
    _vandrel_check_tool_status("${manifest}" "${status}" "${error}")
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# Fails the configure step with the tool's `error` when its exit `status` is not 0.
function(_vandrel_check_tool_status manifest status error)
    if(NOT status EQUAL 0)
        _vandrel_readable_error(error "${error}")
        message(FATAL_ERROR "Vandrel: the tool failed for ${manifest} (${status}):\n${error}")
    endif()
endfunction()

# Sets `out_var` to the tool's error `text`, with the standard error of a failed cargo, which the
# tool reports as a quoted string, shown as cargo printed it.
function(_vandrel_readable_error out_var text)
    string(STRIP "${text}" text)
    if(text MATCHES "^Error: CargoMetadata { stderr: \"(.*)\" }$")
        set(text "${CMAKE_MATCH_1}")
        string(ASCII 1 backslash)
        string(REPLACE "\\\\" "${backslash}" text "${text}")
        string(REPLACE "\\n" "\n" text "${text}")
        string(REPLACE "\\t" "\t" text "${text}")
        string(REPLACE "\\r" "" text "${text}")
        string(REPLACE "\\\"" "\"" text "${text}")
        string(REPLACE "\\'" "'" text "${text}")
        string(REPLACE "${backslash}" "\\" text "${text}")
        string(STRIP "cargo metadata failed:\n${text}" text)
    endif()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Gives VANDREL_EXECUTABLE and VANDREL_STEP_EXECUTABLE their defaults unless the user set them:
# the installed package's programs, else those built from this source tree (brought up to date
# once in each configure run), else `vandrel` and `vandrel-step` from the PATH.
function(_vandrel_find_tool)
    get_property(built_in_this_run GLOBAL PROPERTY _VANDREL_TOOL_BUILT)
    if(built_in_this_run)
        return()
    endif()
    # Set by the CMakeLists of a Vandrel source tree that the project added.
    get_property(source_dir GLOBAL PROPERTY VANDREL_SOURCE_DIR)
    set(binary_dir "${CMAKE_BINARY_DIR}/_vandrel/tool")
    set(build FALSE)
    foreach(program IN ITEMS vandrel vandrel-step)
        set(variable VANDREL_EXECUTABLE)
        set(doc "The vandrel tool that writes the CMake script of a Cargo workspace")
        if(program STREQUAL "vandrel-step")
            set(variable VANDREL_STEP_EXECUTABLE)
            set(doc "The vandrel-step program that runs the cargo and test steps of the build")
        endif()
        set(bootstrapped "${binary_dir}/bin/${program}")
        if(CMAKE_HOST_WIN32)
            string(APPEND bootstrapped ".exe")
        endif()
        if(${variable} AND NOT ${variable} STREQUAL bootstrapped)
            continue()
        elseif(TARGET Vandrel::${program})
            get_target_property(installed Vandrel::${program} LOCATION)
            set(${variable} "${installed}" CACHE FILEPATH "${doc}" FORCE)
        elseif(source_dir)
            set(build TRUE)
            set(${variable} "${bootstrapped}" CACHE FILEPATH "${doc}" FORCE)
        else()
            find_program(${variable} NAMES ${program} DOC "${doc}")
            if(NOT ${variable})
                message(FATAL_ERROR "Vandrel: the ${program} program was not found; install "
                    "Vandrel and use find_package(Vandrel), or set ${variable}.")
            endif()
        endif()
    endforeach()
    if(build)
        _vandrel_build_tool("${source_dir}" "${binary_dir}")
        set_property(GLOBAL PROPERTY _VANDREL_TOOL_BUILT TRUE)
    endif()
endfunction()

# Configures and builds the tool and the step program from `source_dir` in `binary_dir` for the
# host, with this build's generator; on later configure runs only brings that build up to date.
function(_vandrel_build_tool source_dir binary_dir)
    if(NOT EXISTS "${binary_dir}/CMakeCache.txt")
        message(STATUS "Vandrel: building the vandrel tool in ${binary_dir}")
        set(args -S "${source_dir}" -B "${binary_dir}" -G "${CMAKE_GENERATOR}"
            -DCMAKE_BUILD_TYPE=Release -DVANDREL_BUILD_TESTS=OFF -DVANDREL_INSTALL=OFF
            "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${binary_dir}/bin"
            "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY_RELEASE=${binary_dir}/bin")
        foreach(variable IN ITEMS CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET)
            if(${variable})
                list(APPEND args "-D${variable}=${${variable}}")
            endif()
        endforeach()
        # The tool runs on the build machine: a cross compiler and toolchain file do not fit.
        set(forwarded CMAKE_MAKE_PROGRAM CMAKE_PREFIX_PATH)
        if(NOT CMAKE_CROSSCOMPILING)
            list(APPEND forwarded CMAKE_CXX_COMPILER)
        endif()
        foreach(variable IN LISTS forwarded)
            if(${variable})
                list(APPEND args "-D${variable}=${${variable}}")
            endif()
        endforeach()
        execute_process(COMMAND "${CMAKE_COMMAND}" ${args}
            RESULT_VARIABLE status
            OUTPUT_VARIABLE log
            ERROR_VARIABLE log)
        if(NOT status EQUAL 0)
            _vandrel_missing_packages_hint(hint "${log}")
            file(REMOVE "${binary_dir}/CMakeCache.txt")
            message(FATAL_ERROR "Vandrel: configuring the vandrel tool in ${binary_dir} "
                "failed:\n${log}${hint}")
        endif()
    endif()
    # Its progress shows, and it builds on every core, as a build of the project would.
    execute_process(
        COMMAND "${CMAKE_COMMAND}" --build "${binary_dir}" --config Release
            --target vandrel vandrel-step --parallel
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Vandrel: building the vandrel tool and vandrel-step in "
            "${binary_dir} failed; the build's messages are above.")
    endif()
endfunction()

# Sets `out_var` to a line that names the Debian and Ubuntu packages of the libraries that the
# tool's configure `log` did not find, or to nothing.
function(_vandrel_missing_packages_hint out_var log)
    set(missing "")
    foreach(library IN ITEMS CLI11 simdjson fmt)
        if(log MATCHES "\"${library}\"")
            string(TOLOWER "lib${library}-dev" package)
            list(APPEND missing "${package}")
        endif()
    endforeach()
    set(hint "")
    if(missing)
        list(JOIN missing " " missing)
        set(hint "\nThe tool needs CLI11, simdjson and fmt; on Debian or Ubuntu: "
            "apt-get install ${missing}")
        string(CONCAT hint ${hint})
    endif()
    set(${out_var} "${hint}" PARENT_SCOPE)
endfunction()
