# Internal part of the Vandrel module: what lets a configure run reuse an import's results of the
# last run (the toolchain and cargo versions and host triple, the workspace root, and the tool's
# script and package facts) when nothing Rust-side changed since, so that it starts no cargo and
# no tool.  Included by Vandrel.cmake.
#
# An import's record, configure-cache.cmake in its state folder, holds those results and the
# hash of everything that decided them: the import's arguments and settings, the files of cargo,
# rustc, rustup and the tool, the environment variables that cargo and rustup read, and the
# contents of the workspace's manifests, lock file, cargo configuration and toolchain files.  A
# cache variable per import names the state folder, whose name depends on the workspace root.

include_guard(GLOBAL)

# Sets `found_var` to whether the import of `driver` may reuse its last results.  When it may,
# sets `root_var` to the workspace root and `tool_output_var` to what the tool printed, gives
# _vandrel_toolchain_facts its answers, and prints the cargo line that the toolchain query prints.
# Either way records on the driver what _vandrel_store_import compares with later: when this run
# began (CACHE_STARTED) and what decided the last results (CACHE_BEFORE).
function(_vandrel_reuse_import found_var root_var tool_output_var driver)
    option(VANDREL_CONFIGURE_CACHE
        "Reuse an import's cargo queries when nothing Rust-side changed since the last run" ON)
    set(${found_var} FALSE PARENT_SCOPE)
    string(TIMESTAMP started "%s" UTC)
    set_target_properties("${driver}" PROPERTIES _VANDREL_CACHE_STARTED "${started}"
        _VANDREL_CACHE_BEFORE "")
    _vandrel_import_get("${driver}" MANIFEST ARG_TARGET)
    _vandrel_import_cache_variable(pointer "${manifest}" "${arg_target}")
    set(record "${${pointer}}/configure-cache.cmake")
    if(NOT DEFINED ${pointer} OR NOT EXISTS "${record}")
        return()
    endif()
    if(NOT VANDREL_CONFIGURE_CACHE)
        file(REMOVE "${record}")
        return()
    endif()
    include("${record}")
    _vandrel_configure_inputs(inputs cacheable "${driver}" "${cached_root}" "${cached_files}")
    set_property(TARGET "${driver}" PROPERTY _VANDREL_CACHE_BEFORE "${inputs}")
    string(SHA256 key "${inputs}")
    if(NOT cacheable OR NOT key STREQUAL cached_key)
        return()
    endif()
    _vandrel_output_hashes(outputs_hash "${cached_outputs}")
    if(outputs_hash STREQUAL "" OR NOT outputs_hash STREQUAL cached_outputs_hash)
        return()
    endif()
    _vandrel_remember_toolchain("${cached_root}" "${cached_version}" "${cached_host}"
        "${cached_cargo}")
    # The same output as a run that asks cargo.
    _vandrel_report_cargo("${cached_cargo}")
    set(${found_var} TRUE PARENT_SCOPE)
    set(${root_var} "${cached_root}" PARENT_SCOPE)
    set(${tool_output_var} "${cached_tool_output}" PARENT_SCOPE)
endfunction()

# Writes the record of the import of `driver`, which asked cargo and the tool; `outputs` are the
# lines of the files that the tool wrote (the script, the package facts) and `files` the lines
# of the manifests besides the import's own and the workspace's.  No record is written when a
# path cannot be tracked, and one that no run reuses when a file that decides the results changed
# while cargo and the tool ran.
function(_vandrel_store_import driver outputs files)
    if(NOT VANDREL_CONFIGURE_CACHE)
        return()
    endif()
    _vandrel_import_get("${driver}" MANIFEST ROOT STATE TOOL_OUTPUT CACHE_BEFORE CACHE_STARTED
        ARG_TARGET)
    _vandrel_toolchain_facts(toolchain "${root}")
    set(version "${toolchain_version}")
    set(host "${toolchain_host}")
    set(cargo "${toolchain_cargo}")
    set(files "${manifest}\n${root}/Cargo.toml\n${root}/Cargo.lock\n${files}")
    _vandrel_configure_inputs(inputs cacheable "${driver}" "${root}" "${files}")
    if(NOT cacheable)
        return()
    endif()
    _vandrel_steady_inputs(steady "${inputs}" "${cache_before}" "${cache_started}")
    string(SHA256 key "${inputs}")
    if(NOT steady)
        # A record that matches no run: the next one asks cargo again, and finds in it what to
        # hash before it does.
        message(VERBOSE "Vandrel: the next configure run asks cargo again about ${root}")
        set(key "")
    endif()
    # Each once: every target of a package names its manifest.
    string(REPLACE "\n" ";" files "${files}")
    list(REMOVE_DUPLICATES files)
    list(JOIN files "\n" files)
    _vandrel_output_hashes(outputs_hash "${outputs}")
    if(outputs_hash STREQUAL "")
        return()
    endif()
    set(text "")
    foreach(value IN ITEMS key root version host cargo tool_output outputs outputs_hash files)
        _vandrel_bracket_argument(quoted "${${value}}")
        string(APPEND text "set(cached_${value} ${quoted})\n")
    endforeach()
    # Whole or not at all: the next run includes it.
    file(WRITE "${state}/configure-cache.cmake.new" "${text}")
    file(RENAME "${state}/configure-cache.cmake.new" "${state}/configure-cache.cmake")
    _vandrel_import_cache_variable(pointer "${manifest}" "${arg_target}")
    set(${pointer} "${state}" CACHE INTERNAL "")
endfunction()

# Sets `out_var` to the lines of the manifests that the package facts in `file` name, those of
# every package that cargo reads from a folder, and `listed_var` to whether they name each one.
function(_vandrel_package_manifests out_var listed_var file)
    file(STRINGS "${file}" manifests ENCODING UTF-8 REGEX "^(unlisted_)?manifest ")
    set(listed TRUE)
    if(manifests MATCHES "(^|;)unlisted_manifest ")
        set(listed FALSE)
    endif()
    list(FILTER manifests INCLUDE REGEX "^manifest ")
    list(TRANSFORM manifests REPLACE "^manifest " "")
    list(JOIN manifests "\n" manifests)
    if(NOT manifests STREQUAL "")
        string(APPEND manifests "\n")
    endif()
    set(${out_var} "${manifests}" PARENT_SCOPE)
    set(${listed_var} ${listed} PARENT_SCOPE)
endfunction()

# Sets `out_var` to the hashes of the contents of the files in the lines of `outputs`, or to
# nothing when one is missing.
function(_vandrel_output_hashes out_var outputs)
    string(REPLACE "\n" ";" outputs "${outputs}")
    set(hashes "")
    foreach(output IN LISTS outputs)
        if(NOT EXISTS "${output}")
            set(${out_var} "" PARENT_SCOPE)
            return()
        endif()
        file(SHA256 "${output}" hash)
        string(APPEND hashes "${hash}\n")
    endforeach()
    set(${out_var} "${hashes}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the name of the cache variable that names the state folder of the import of
# `manifest` for `target` in the current binary directory.
function(_vandrel_import_cache_variable out_var manifest target)
    string(SHA1 hash "${CMAKE_CURRENT_BINARY_DIR}|${manifest}|${target}")
    set(${out_var} "_VANDREL_IMPORT_STATE_${hash}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to `text` as a bracket argument of CMake.
function(_vandrel_bracket_argument out_var text)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    # CMake drops the line break that follows the opening bracket.
    set(${out_var} "[${equals}[\n${text}]${equals}]" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the text that names everything that decides the configure-time results of
# the import of `driver` in the workspace `root`, the manifests in the lines of `files` among
# them, and `cacheable_var` to whether it could name all of it.
function(_vandrel_configure_inputs out_var cacheable_var driver root files)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    _vandrel_import_get("${driver}" MANIFEST ARGUMENTS ARG_TARGET)
    # VANDREL_RUST_TARGET is the triple of an import without TARGET only.
    set(rust_target "${arg_target}")
    if(rust_target STREQUAL "")
        set(rust_target "${VANDREL_RUST_TARGET}")
    endif()
    string(CONCAT text "Vandrel configure cache 1\n"
        "binary folder ${CMAKE_CURRENT_BINARY_DIR}\nsource folder ${CMAKE_CURRENT_SOURCE_DIR}\n"
        "generator ${CMAKE_GENERATOR}|${multi_config}|${CMAKE_CONFIGURATION_TYPES}|"
        "${CMAKE_BUILD_TYPE}\nrust target ${rust_target}\n"
        "cargo ${VANDREL_CARGO}\ntool ${VANDREL_EXECUTABLE}\n")
    foreach(keyword IN LISTS arguments)
        get_property(value TARGET "${driver}" PROPERTY "_VANDREL_ARG_${keyword}")
        string(APPEND text "argument ${keyword} ${value}\n")
    endforeach()
    _vandrel_cargo_environment_text(environment)
    _vandrel_rustup_home(rustup_home)
    _vandrel_toolchain_programs(programs "${rustup_home}")
    _vandrel_cargo_setting_files(settings "${manifest}" "${root}" "${rustup_home}")
    _vandrel_fingerprints(fingerprints cacheable "${programs}" "${settings}${files}")
    _vandrel_member_globs(members members_cacheable "${root}")
    if("${root}${rustup_home}" MATCHES "[][*?]" OR NOT members_cacheable)
        # A folder that file(GLOB) would read as a pattern.
        set(cacheable FALSE)
    endif()
    set(${out_var} "${text}${environment}${members}${fingerprints}" PARENT_SCOPE)
    set(${cacheable_var} ${cacheable} PARENT_SCOPE)
endfunction()

# Sets `out_var` to a line for each glob pattern among the members of the workspace in `root`
# with the folders that it matches now: a new folder there is a new member, whose manifest no
# record names yet.  Sets `cacheable_var` to false for a pattern that file(GLOB) does not read
# as cargo does (`**`).
function(_vandrel_member_globs out_var cacheable_var root)
    set(${out_var} "" PARENT_SCOPE)
    set(${cacheable_var} TRUE PARENT_SCOPE)
    file(READ "${root}/Cargo.toml" manifest)
    string(REGEX MATCHALL "members[ \t]*=[ \t]*\\[[^]]*\\]" arrays "${manifest}")
    # The quoted entries that hold a glob character.
    string(REGEX MATCHALL "\"[^\"]*[*?[][^\"]*\"|'[^']*[*?[][^']*'" patterns "${arrays}")
    set(text "")
    foreach(pattern IN LISTS patterns)
        string(REGEX REPLACE "^.(.*).$" "\\1" pattern "${pattern}")
        if(pattern MATCHES "[*][*]")
            set(${cacheable_var} FALSE PARENT_SCOPE)
            return()
        endif()
        file(GLOB matches LIST_DIRECTORIES true "${root}/${pattern}")
        list(JOIN matches "|" matches)
        string(APPEND text "members ${pattern}\n${matches}\n")
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to NAME=value lines of the environment variables that decide which cargo and
# rustc run and what they report: those of the configure run's environment named CARGO_*,
# RUSTC*, RUSTUP_*, RUSTFLAGS, RUSTDOCFLAGS and PATH, and those that a project may set for its
# configure step, with the values they have now.
function(_vandrel_cargo_environment_text out_var)
    set(pattern "CARGO_[^=]*|RUSTC[^=]*|RUSTUP_[^=]*|RUSTFLAGS|RUSTDOCFLAGS|PATH|Path")
    set(names CARGO_HOME CARGO_TARGET_DIR CARGO_BUILD_TARGET CARGO_BUILD_RUSTFLAGS
        CARGO_ENCODED_RUSTFLAGS CARGO_NET_OFFLINE RUSTC RUSTC_WRAPPER RUSTC_WORKSPACE_WRAPPER
        RUSTFLAGS RUSTDOCFLAGS RUSTUP_HOME RUSTUP_TOOLCHAIN PATH)
    if(EXISTS /proc/self/environ)
        file(STRINGS /proc/self/environ found LENGTH_MINIMUM 1 ENCODING UTF-8
            REGEX "^(${pattern})=")
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E environment OUTPUT_VARIABLE found)
        string(REGEX MATCHALL "(^|\n)(${pattern})=" found "${found}")
    endif()
    list(TRANSFORM found REPLACE "^\n?([^=]*)=.*$" "\\1")
    list(APPEND names ${found})
    list(REMOVE_DUPLICATES names)
    list(SORT names)
    set(text "")
    foreach(name IN LISTS names)
        if(DEFINED ENV{${name}})
            string(APPEND text "environment ${name}=$ENV{${name}}\n")
        endif()
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the lines of the programs whose change changes what the configure step
# learns: cargo, the tool, the module, the rustc beside cargo, and the cargo and rustc of every
# toolchain in `rustup_home`.
function(_vandrel_toolchain_programs out_var rustup_home)
    set(programs "${VANDREL_CARGO}\n${VANDREL_EXECUTABLE}\n")
    # The module's files, which decide what it asks and how it reads the answers.
    get_property(parts GLOBAL PROPERTY _VANDREL_MODULE_PARTS)
    foreach(part IN LISTS parts ITEMS Vandrel)
        string(APPEND programs "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${part}.cmake\n")
    endforeach()
    _vandrel_rustc_beside_cargo(rustc)
    if(rustc)
        string(APPEND programs "${rustc}\n")
    endif()
    if(NOT rustup_home STREQUAL "")
        set(bin "${rustup_home}/toolchains/*/bin")
        file(GLOB toolchain_programs "${bin}/cargo" "${bin}/rustc" "${bin}/cargo.exe"
            "${bin}/rustc.exe")
        list(JOIN toolchain_programs "\n" toolchain_programs)
        string(APPEND programs "${toolchain_programs}\n")
    endif()
    set(${out_var} "${programs}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the lines of the files besides the manifests that cargo and rustup read for
# the workspace: the cargo configuration and toolchain files of every folder from the manifest's
# and from the root's up, the manifests between the manifest and the root, through which cargo
# finds the root, the configuration of CARGO_HOME and rustup's settings in `rustup_home`.
function(_vandrel_cargo_setting_files out_var manifest root rustup_home)
    cmake_path(GET manifest PARENT_PATH folder)
    set(files "")
    set(below_root TRUE)
    # Up from the manifest's folder, then from the root's when that is not one of them.
    foreach(start IN ITEMS "${folder}" "${root}")
        if(NOT below_root)
            break()
        endif()
        set(folder "${start}")
        while(TRUE)
            string(APPEND files "${folder}/.cargo/config\n${folder}/.cargo/config.toml\n"
                "${folder}/rust-toolchain\n${folder}/rust-toolchain.toml\n")
            if(below_root)
                string(APPEND files "${folder}/Cargo.toml\n")
                if(folder STREQUAL root)
                    set(below_root FALSE)
                endif()
            endif()
            cmake_path(GET folder PARENT_PATH parent)
            if(parent STREQUAL folder)
                break()
            endif()
            set(folder "${parent}")
        endwhile()
    endforeach()
    _vandrel_cargo_home(cargo_home)
    string(APPEND files "${cargo_home}/config\n${cargo_home}/config.toml\n")
    if(NOT rustup_home STREQUAL "")
        string(APPEND files "${rustup_home}/settings.toml\n")
    endif()
    set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to two lines for each of the `programs` (lines), its path and its size and
# modification time, and two for each of the `files` (lines), its path and the hash of its
# content; `cacheable_var` to false when a path holds what a list cannot (see
# VandrelPlanText.cmake).
function(_vandrel_fingerprints out_var cacheable_var programs files)
    set(${out_var} "" PARENT_SCOPE)
    set(${cacheable_var} FALSE PARENT_SCOPE)
    if("${programs}${files}" MATCHES "[][;]")
        return()
    endif()
    string(REGEX REPLACE "\n$" "" programs "${programs}")
    string(REPLACE "\n" ";" programs "${programs}")
    set(text "")
    foreach(program IN LISTS programs)
        set(fingerprint -)
        if(EXISTS "${program}")
            file(SIZE "${program}" size)
            file(TIMESTAMP "${program}" fingerprint "%s.%f" UTC)
            string(APPEND fingerprint " ${size}")
        endif()
        string(APPEND text "program ${program}\n${fingerprint}\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" files "${files}")
    string(REPLACE "\n" ";" files "${files}")
    list(REMOVE_DUPLICATES files)
    # Once for every manifest of the workspace: it keeps to a few commands, and adds to a
    # property, which grows in place where a variable would be copied.
    set_property(GLOBAL PROPERTY _VANDREL_FINGERPRINTS "${text}")
    foreach(file IN LISTS files)
        if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
            file(SHA256 "${file}" hash)
            set_property(GLOBAL APPEND_STRING PROPERTY _VANDREL_FINGERPRINTS
                "file ${file}\n${hash}\n")
        else()
            set_property(GLOBAL APPEND_STRING PROPERTY _VANDREL_FINGERPRINTS "file ${file}\n-\n")
        endif()
    endforeach()
    get_property(text GLOBAL PROPERTY _VANDREL_FINGERPRINTS)
    set(${out_var} "${text}" PARENT_SCOPE)
    set(${cacheable_var} TRUE PARENT_SCOPE)
endfunction()

# Sets `out_var` to whether every program and file that the text `inputs` names (as
# _vandrel_fingerprints writes them) has the same fingerprint in the text `before`, or, when
# `before` does not name it, was not changed at `since` (seconds) or later; else it may have
# changed while cargo ran.
function(_vandrel_steady_inputs out_var inputs before since)
    set(${out_var} FALSE PARENT_SCOPE)
    string(REGEX MATCHALL "\n(program|file) [^\n]*\n[^\n]*" entries "\n${inputs}")
    foreach(entry IN LISTS entries)
        string(FIND "${before}" "${entry}\n" same)
        if(same GREATER_EQUAL 0)
            continue()
        endif()
        string(REGEX MATCH "^\n[a-z]+ ([^\n]*)\n" named "${entry}")
        set(path "${CMAKE_MATCH_1}")
        string(FIND "${before}" "${named}" named)
        if(named GREATER_EQUAL 0)
            return()
        endif()
        if(EXISTS "${path}")
            file(TIMESTAMP "${path}" changed "%s" UTC)
            if(NOT changed LESS since)
                return()
            endif()
        endif()
    endforeach()
    set(${out_var} TRUE PARENT_SCOPE)
endfunction()
