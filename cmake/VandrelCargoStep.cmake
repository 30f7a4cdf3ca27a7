# The cargo step of one import in one configuration, run by the build:
#
#   cmake -DPLAN=<config state>/cargo-step.cmake -P VandrelCargoStep.cmake
#
# Runs cargo, whose progress and diagnostics go straight to the terminal while its JSON messages
# go to a file; places every artifact at the destination as a hard link, so that an unchanged
# library relinks nothing; exposes each imported package's build-script output at a stable path
# and writes the native libraries that the build scripts link into a linker script per static
# library; merges cargo's dep-info files of the imported targets and the other inputs
# into the depfile `<stamp>.d`; then touches the stamp.  Where a target's dep-info is missing
# the stamp is removed instead, so that cargo runs again.
#
# PLAN sets `root` (where cargo runs), `command` (cargo's arguments, one to a line; empty lines
# are left out), `environment` (NAME=value lines), `artifact_dir` (where cargo leaves the
# artifacts), `destination` (where they are copied), `config_state` (the stamp's folder),
# `artifacts` (a list of records `<rust target>|<static, shared or executable>|<package>|<file>`),
# `inputs` (files that decide what cargo builds besides the sources, one to a line) and, for
# Makefiles, `copies_are_inputs`, and for Ninja `depfile_target`, the stamp as build.ninja names
# it.  Values that may hold paths are lines rather than lists, since
# a list cannot hold a path with a semicolon or a bracket.  The link plan beside it, which
# vandrel_link_libraries() fills, names the Rust targets that link CMake libraries (see
# VandrelLinkLibraries.cmake).
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PLAN)
    message(FATAL_ERROR "Vandrel: VandrelCargoStep.cmake needs -DPLAN=...")
endif()
include("${PLAN}")
set(stamp "${config_state}/cargo.stamp")
set(messages "${config_state}/cargo-messages.json")
set(link_plan "${config_state}/link-plan.cmake")
set(linked_targets "")
include("${link_plan}" OPTIONAL)
include("${CMAKE_CURRENT_LIST_DIR}/VandrelStepFunctions.cmake")

# Runs cargo with the plan's environment; a failure ends the step after cargo's own messages.
function(run_cargo)
    set_cargo_environment()
    if(linked_targets)
        run_cargo_with_links()
    else()
        run_lines("cargo build" "${command}" "${messages}")
    endif()
endfunction()

# Runs one cargo command of several, whose arguments are the lines of `command_lines`; its
# messages are added to the messages file.
function(run_cargo_part command_lines)
    run_lines("cargo" "${command_lines}" "${messages}.part")
    file(READ "${messages}.part" part)
    file(APPEND "${messages}" "${part}")
    file(REMOVE "${messages}.part")
endfunction()

# Sets `out_var` to a digest of the files that the Rust target `target` links, which changes
# when one of them does.
function(link_digest out_var target)
    set(text "")
    split_lines(file "${link_inputs_of_${target}}")
    foreach(index RANGE 1 ${file_count})
        if(EXISTS "${file_${index}}")
            file(SHA256 "${file_${index}}" hash)
            string(APPEND text "${file_${index}} ${hash}\n")
        endif()
    endforeach()
    string(SHA256 digest "${text}")
    string(SUBSTRING "${digest}" 0 16 digest)
    set(${out_var} "${digest}" PARENT_SCOPE)
endfunction()

# Builds what `command` builds when some Rust targets link CMake libraries: each of those with
# `cargo rustc`, which passes the link arguments to that target's final link alone, and the
# others with `cargo build`.  No target is built both ways: each way would rebuild what the other
# built.  A `--cfg` with the digest of the linked files makes cargo link again when one changed.
function(run_cargo_with_links)
    # The command without its package selection, as `cargo build` and as `cargo rustc`.
    set(build "")
    set(rustc "")
    set(packages "")
    set(package_follows FALSE)
    split_lines(argument "${command}")
    foreach(index RANGE 1 ${argument_count})
        set(argument "${argument_${index}}")
        if(package_follows)
            list(APPEND packages "${argument}")
            set(package_follows FALSE)
            continue()
        elseif(argument STREQUAL "--package")
            set(package_follows TRUE)
            continue()
        endif()
        string(APPEND build "${argument}\n")
        if(index EQUAL 2 AND argument STREQUAL "build")
            set(argument rustc)
        endif()
        string(APPEND rustc "${argument}\n")
    endforeach()
    set(linked_packages "")
    foreach(target IN LISTS linked_targets)
        list(APPEND linked_packages "${link_package_of_${target}}")
    endforeach()
    list(REMOVE_DUPLICATES linked_packages)
    # The other Rust targets of the packages with a linked one.
    foreach(record IN LISTS artifacts)
        string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([^|]*)[|]" record "${record}")
        if(CMAKE_MATCH_3 IN_LIST linked_packages AND NOT CMAKE_MATCH_1 IN_LIST linked_targets)
            if(CMAKE_MATCH_2 STREQUAL "executable")
                string(APPEND "selection_of_${CMAKE_MATCH_3}" "--bin\n${CMAKE_MATCH_1}\n")
            elseif(NOT "${selection_of_${CMAKE_MATCH_3}}" MATCHES "--lib")
                string(APPEND "selection_of_${CMAKE_MATCH_3}" "--lib\n")
            endif()
        endif()
    endforeach()

    file(WRITE "${messages}" "")
    list(REMOVE_ITEM packages ${linked_packages})
    if(packages)
        list(TRANSFORM packages PREPEND "--package\n")
        list(JOIN packages "\n" packages)
        run_cargo_part("${build}${packages}")
    endif()
    foreach(package IN LISTS linked_packages)
        if(DEFINED "selection_of_${package}")
            run_cargo_part("${build}--package\n${package}\n${selection_of_${package}}")
        endif()
    endforeach()
    foreach(target IN LISTS linked_targets)
        link_digest(digest "${target}")
        run_cargo_part("${rustc}--package\n${link_package_of_${target}}\n\
${link_selection_of_${target}}\n--\n${link_args_of_${target}}\n\
--cfg\nvandrel_link_inputs=\"${digest}\"")
    endforeach()
endfunction()

# Sets `out_var` to the linker-script line for one `linked_libs` item of a build script, or to
# nothing for a static native library, which rustc bundles into the Rust static library, and
# for a framework, which only Apple's linker knows.
function(linker_script_line_of_library out_var item)
    set(${out_var} "" PARENT_SCOPE)
    set(kind "dylib")
    set(modifiers "")
    if(item MATCHES "^([a-z-]+)(:([^=]*))?=(.*)$")
        set(kind "${CMAKE_MATCH_1}")
        set(modifiers "${CMAKE_MATCH_3}")
        set(item "${CMAKE_MATCH_4}")
    endif()
    if(kind STREQUAL "static" OR kind STREQUAL "framework" OR NOT item MATCHES "^[^ \t()\"]+$")
        return()
    endif()
    if(modifiers MATCHES "[+]verbatim")
        set(${out_var} "INPUT(-l:${item})\n" PARENT_SCOPE)
    else()
        set(${out_var} "INPUT(-l${item})\n" PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to the linker-script line for one `linked_paths` item of a build script.
function(linker_script_line_of_path out_var item)
    set(${out_var} "" PARENT_SCOPE)
    if(item MATCHES "^(native|all|dependency|crate)=(.*)$")
        set(item "${CMAKE_MATCH_2}")
    elseif(item MATCHES "^framework=")
        return()
    endif()
    if(NOT item MATCHES "\"")
        set(${out_var} "SEARCH_DIR(\"${item}\")\n" PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to the linker-script lines that the function `line_of` makes of the items of the
# array `field` of the JSON `message`.
function(linker_script_lines out_var message field line_of)
    set(text "")
    string(JSON count LENGTH "${message}" ${field})
    foreach(index RANGE ${count})
        if(index LESS count)
            string(JSON item GET "${message}" ${field} ${index})
            cmake_language(CALL ${line_of} line "${item}")
            string(APPEND text "${line}")
        endif()
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Reads the `build-script-executed` messages of cargo: sets `linker_script` in the caller to a
# linker script for the native libraries that the build scripts link (search folders first),
# and `out_dir_of_<package>` to the output folder of each package's build script.
function(read_build_script_messages)
    cargo_messages(lines build-script-executed)
    string(ASCII 31 separator)
    set(search_dirs "")
    set(libraries "")
    foreach(line IN LISTS lines)
        string(REPLACE "${separator}" ";" line "${line}")
        linker_script_lines(lines_of_paths "${line}" linked_paths linker_script_line_of_path)
        string(APPEND search_dirs "${lines_of_paths}")
        linker_script_lines(lines_of_libraries "${line}" linked_libs linker_script_line_of_library)
        string(APPEND libraries "${lines_of_libraries}")
        # Cargo keeps a build script's output in `<profile dir>/build/<package>-<hash>/out`.
        string(JSON out_dir GET "${line}" out_dir)
        if(out_dir MATCHES "[/\\\\]build[/\\\\]([^/\\\\]+)-[0-9a-f]+[/\\\\]out$")
            set("out_dir_of_${CMAKE_MATCH_1}" "${out_dir}" PARENT_SCOPE)
        endif()
    endforeach()
    set(linker_script "/* What the build scripts of the workspace link. */\n")
    string(APPEND linker_script "${search_dirs}${libraries}")
    set(linker_script "${linker_script}" PARENT_SCOPE)
endfunction()

# Puts the artifact `source` at `destination` as a hard link, made anew in every run: no data is
# copied, and the link carries the artifact's own time stamp, which changes only when cargo
# writes the artifact again, so an unchanged library relinks nothing.  Where no hard link can be
# made, a copy written only when the content differs does the same.
function(place_artifact source destination)
    file(REMOVE "${destination}")
    file(CREATE_LINK "${source}" "${destination}" RESULT failed)
    if(failed)
        file(COPY_FILE "${source}" "${destination}" ONLY_IF_DIFFERENT)
    endif()
endfunction()

# Points `<config_state>/out/<package>` at the package's build-script output, or removes it
# when the package has no build script.
function(expose_out_dir package out_dir)
    set(stable "${config_state}/out/${package}")
    if(IS_SYMLINK "${stable}")
        file(READ_SYMLINK "${stable}" current)
        if(current STREQUAL out_dir)
            return()
        endif()
        file(REMOVE "${stable}")
    elseif(EXISTS "${stable}")
        file(REMOVE_RECURSE "${stable}")
    endif()
    if(out_dir STREQUAL "")
        return()
    endif()
    file(MAKE_DIRECTORY "${config_state}/out")
    file(CREATE_LINK "${out_dir}" "${stable}" SYMBOLIC RESULT failed)
    if(failed)
        # Where symbolic links need privileges: a copy, renewed after each cargo run.
        file(COPY "${out_dir}/" DESTINATION "${stable}")
    endif()
endfunction()

run_cargo()
read_build_script_messages()

set(targets "")
set(complete TRUE)
foreach(record IN LISTS artifacts)
    string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([^|]*)[|](.*)$" record "${record}")
    set(target "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_2}")
    set(package "${CMAKE_MATCH_3}")
    set(file "${CMAKE_MATCH_4}")
    if(NOT EXISTS "${artifact_dir}/${file}")
        if(kind STREQUAL "executable")
            # Cargo leaves out a program whose required features are not enabled.
            message(STATUS "Vandrel: cargo did not build the Rust program ${target}; its "
                "required features may not be enabled.  ${destination}/${file} is left out.")
            file(REMOVE "${destination}/${file}")
            continue()
        endif()
        message(FATAL_ERROR "Vandrel: cargo succeeded but did not build ${artifact_dir}/${file}, "
            "the file of the Rust target ${target}.")
    endif()
    place_artifact("${artifact_dir}/${file}" "${destination}/${file}")
    if(copies_are_inputs)
        string(APPEND inputs "\n${destination}/${file}")
    endif()
    if(kind STREQUAL "static")
        write_if_different("${config_state}/native/${target}.ld" "${linker_script}")
    endif()
    list(APPEND packages "${package}")
    # Cargo names the dep-info file after the artifact, without its extension.
    string(REGEX REPLACE "[.](dll[.]a|dll[.]lib|a|so|dylib|dll|lib|exe|pdb)$" "" stem "${file}")
    list(APPEND targets "${target}")
    list(APPEND "dep_info_of_${target}" "${artifact_dir}/${stem}.d")
endforeach()

list(REMOVE_DUPLICATES packages)
foreach(package IN LISTS packages)
    expose_out_dir("${package}" "${out_dir_of_${package}}")
endforeach()

set(prerequisites "")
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
        message(STATUS "Vandrel: cargo wrote no dep-info for the Rust target ${target}; "
            "cargo will run again in the next build.")
    endif()
endforeach()

# A change of the link plan, or of a library that a Rust target links, runs the step again.
foreach(target IN LISTS linked_targets)
    string(APPEND inputs "\n${link_inputs_of_${target}}")
endforeach()
if(EXISTS "${link_plan}")
    string(APPEND inputs "\n${link_plan}")
endif()
finish_step("${complete}" "${prerequisites}" "${inputs}")
