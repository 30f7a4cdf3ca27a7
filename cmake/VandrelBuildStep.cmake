# Internal part of the Vandrel module: the configure side of an import's cargo step (the one
# build command per configuration, its plan, stamp and depfile, the cargo configuration the
# module writes) and the properties of the imported targets.  Included by Vandrel.cmake.

include_guard(GLOBAL)

# Defines the other spelling of library `name` of `package` as an ALIAS of each of its CMake
# targets: cargo before 1.66 names a library like its package (`fast-math`), later ones with
# underscores (`fast_math`), and a project should build with either.
function(_vandrel_add_spelling_aliases name package)
    if(NOT TARGET "${name}-static" AND NOT TARGET "${name}-shared")
        return()
    endif()
    string(REPLACE "-" "_" other "${name}")
    if(other STREQUAL name)
        string(REPLACE "_" "-" dashed "${name}")
        if(NOT dashed STREQUAL package)
            return()
        endif()
        set(other "${package}")
    endif()
    foreach(suffix IN ITEMS "" "-static" "-shared")
        if(TARGET "${name}${suffix}" AND NOT TARGET "${other}${suffix}")
            get_target_property(type "${name}${suffix}" TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY" OR type MATCHES "_LIBRARY$")
                add_library("${other}${suffix}" ALIAS "${name}${suffix}")
            endif()
        endif()
    endforeach()
endfunction()

# Sets properties of the CMake targets of Rust target `name` of `package`, a `kind` (static,
# shared or executable) of the import whose cargo step keeps its state for the configuration in
# `config_state`: VANDREL_OUT_DIR, the stable path of the package's build-script output; for a
# cdylib IMPORTED_NO_SONAME; and for a static library, when `native_libraries` is true, the
# native libraries that the workspace's build scripts link, through a linker script of
# `INPUT(-l...)` lines that the cargo step writes.
function(_vandrel_attach_build_outputs name kind package config_state native_libraries)
    set(out_dir "${config_state}/out/${package}")
    if(kind STREQUAL "executable")
        set_property(TARGET "${name}" PROPERTY VANDREL_OUT_DIR "${out_dir}")
        return()
    endif()
    set_property(TARGET "${name}" PROPERTY VANDREL_OUT_DIR "${out_dir}")
    if(TARGET "${name}-shared")
        # A cdylib has no SONAME: link it by name and search path, so that the program finds it
        # wherever the build tree puts the program.
        set_property(TARGET "${name}-shared" PROPERTY IMPORTED_NO_SONAME TRUE)
        set_property(TARGET "${name}-shared" PROPERTY VANDREL_OUT_DIR "${out_dir}")
    endif()
    if(kind STREQUAL "static")
        set_property(TARGET "${name}-static" PROPERTY VANDREL_OUT_DIR "${out_dir}")
        if(native_libraries)
            # After the library on the link line, as GNU ld needs it.
            set_property(TARGET "${name}-static" APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                "${config_state}/native/${name}.ld")
        endif()
    endif()
endfunction()

# Sets `out_var` to whether the C or C++ compiler of the project links with a GNU-compatible
# linker, which reads a file of unknown format on its command line as a linker script.
function(_vandrel_linker_reads_scripts out_var)
    set(result FALSE)
    foreach(language IN ITEMS CXX C)
        set(id "${CMAKE_${language}_COMPILER_ID}")
        if(id MATCHES "^(GNU|Clang)$" AND NOT APPLE
                AND NOT CMAKE_${language}_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
            set(result TRUE)
        endif()
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Sets `out_var` to the name of the target that runs the cargo step of the import whose state
# lies in `state`; unique in the build, since the state folder is.
function(_vandrel_driver_name out_var state)
    cmake_path(GET state FILENAME name)
    string(SHA1 hash "${state}")
    string(SUBSTRING "${hash}" 0 8 hash)
    set(${out_var} "vandrel-cargo_${name}-${hash}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the folder of the import's state for the configuration being built.
function(_vandrel_config_state out_var state)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        string(APPEND state "/$<CONFIG>")
    endif()
    set(${out_var} "${state}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the options of the import's `cargo build` after its package selection: the
# profile, the features, RUSTFLAGS added to the workspace's own `build.rustflags`, and ARGN.
function(_vandrel_cargo_options out_var profile features all_features no_default_features
        rustflags)
    _vandrel_profile_selection(options profile_dir "${profile}")
    if(features)
        list(JOIN features "," features)
        list(APPEND options --features "${features}")
    endif()
    if(all_features)
        list(APPEND options --all-features)
    endif()
    if(no_default_features)
        list(APPEND options --no-default-features)
    endif()
    if(rustflags)
        _vandrel_toml_array(array ${rustflags})
        # Arrays from several configuration sources are joined: these come after the workspace's.
        list(APPEND options --config "build.rustflags = ${array}")
    endif()
    list(APPEND options ${ARGN})
    set(${out_var} "${options}" PARENT_SCOPE)
endfunction()

# Creates the target DRIVER (part of ALL when ALL is given), which runs the import's one cargo
# build of PACKAGES with CARGO_OPTIONS and ENVIRONMENT and copies ARTIFACTS (records
# `<rust target>|<kind>|<package>|<file>`) next to the imported targets.  Where the generator
# reads a DEPFILE, the step runs only when a Rust input changed: its stamp depends on the
# sources in cargo's dep-info files, on the MANIFESTS and the files cargo reads besides them,
# and on the step's own plan, which holds every option.
function(_vandrel_add_cargo_step)
    cmake_parse_arguments(PARSE_ARGV 0 arg "ALL" "DRIVER;STATE;ROOT;MANIFEST;PROFILE;TRIPLE"
        "CARGO_OPTIONS;ENVIRONMENT;PACKAGES;MANIFESTS;ARTIFACTS")
    _vandrel_config_state(config_state "${arg_STATE}")
    set(destination "${CMAKE_CURRENT_BINARY_DIR}")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        string(APPEND destination "/$<CONFIG>")
    endif()
    set(byproducts "")
    foreach(artifact IN LISTS arg_ARTIFACTS)
        string(REGEX MATCH "^([^|]*)[|]([^|]*)[|][^|]*[|](.*)$" artifact "${artifact}")
        list(APPEND byproducts "${destination}/${CMAKE_MATCH_3}")
        if(CMAKE_MATCH_2 STREQUAL "static")
            list(APPEND byproducts "${config_state}/native/${CMAKE_MATCH_1}.ld")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES byproducts)
    set(packages ${arg_PACKAGES})
    list(REMOVE_DUPLICATES packages)
    list(TRANSFORM packages PREPEND "--package\n")
    list(JOIN packages "\n" packages)
    _vandrel_profile_selection(profile_options profile_dir "${arg_PROFILE}")
    _vandrel_lines(options ${arg_CARGO_OPTIONS})
    _vandrel_cross_environment(cross_environment "${arg_TRIPLE}" "${arg_ROOT}")
    _vandrel_cargo_environment(environment ${arg_ENVIRONMENT})
    string(PREPEND environment "${cross_environment}")
    _vandrel_step_inputs(inputs "${arg_ROOT}")
    set(plan "${config_state}/cargo-step.cmake")
    set(stamp "${config_state}/cargo.stamp")
    set(depfile "${stamp}.d")
    # Values one to a line, between brackets: paths may hold semicolons and brackets, and
    # file(GENERATE) evaluates the generator expressions in the options.
    string(CONCAT text
        "set(root [==[${arg_ROOT}]==])\n"
        "set(command [==[${VANDREL_CARGO}\nbuild\n--config\n${config_state}/.cargo/config\n"
        "--manifest-path\n${arg_MANIFEST}\n--target\n${arg_TRIPLE}\n"
        "--message-format\njson-render-diagnostics\n${packages}\n${options}]==])\n"
        "set(environment [==[${environment}]==])\n"
        "set(artifact_dir [==[${arg_STATE}/target/${arg_TRIPLE}/${profile_dir}]==])\n"
        "set(destination [==[${destination}]==])\n"
        "set(config_state [==[${config_state}]==])\n"
        "set(artifacts [==[${arg_ARTIFACTS}]==])\n"
        "set(inputs [==[${inputs}${arg_MANIFESTS}${plan}\n${config_state}/.cargo/config]==])\n")
    _vandrel_stamp_depfile(depfile depfile_line "${stamp}")
    string(APPEND text "${depfile_line}")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        # Makefiles know nothing of byproducts: there the copies are inputs of the stamp too, so
        # that a deleted copy is made again.
        string(APPEND text "set(copies_are_inputs TRUE)\n")
    endif()
    file(GENERATE OUTPUT "${plan}" CONTENT "${text}")

    cmake_path(GET arg_ROOT FILENAME workspace)
    _vandrel_add_step(DRIVER "${arg_DRIVER}" ALL "${arg_ALL}" STAMP "${stamp}" DEPFILE "${depfile}"
        PLAN "${plan}" SCRIPT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VandrelCargoStep.cmake"
        BYPRODUCTS ${byproducts} COMMENT "Building the Rust targets of ${workspace} with cargo")
    _vandrel_record_import("${arg_DRIVER}" ALL "${arg_ALL}" STATE "${arg_STATE}"
        CONFIG_STATE "${config_state}" ROOT "${arg_ROOT}" MANIFEST "${arg_MANIFEST}"
        TRIPLE "${arg_TRIPLE}" PROFILE "${arg_PROFILE}" CARGO_OPTIONS ${arg_CARGO_OPTIONS}
        ENVIRONMENT "${environment}"
        INPUTS "${inputs}${arg_MANIFESTS}${config_state}/.cargo/config\n")
endfunction()

# Sets `depfile_var` to the DEPFILE argument of the step whose stamp is `stamp`, and
# `plan_line_var` to the plan's line that tells the step how to name the stamp in it.  Ninja
# reads the depfile as the step writes it (see _vandrel_add_stamp_command), and expects it to
# name the stamp as build.ninja does.
function(_vandrel_stamp_depfile depfile_var plan_line_var stamp)
    set(${depfile_var} "${stamp}.d" PARENT_SCOPE)
    set(${plan_line_var} "" PARENT_SCOPE)
    if(CMAKE_GENERATOR MATCHES "Ninja")
        cmake_path(RELATIVE_PATH stamp BASE_DIRECTORY "${CMAKE_BINARY_DIR}"
            OUTPUT_VARIABLE depfile_target)
        set(${depfile_var} "${depfile_target}.d" PARENT_SCOPE)
        set(${plan_line_var} "set(depfile_target [==[${depfile_target}]==])\n" PARENT_SCOPE)
    endif()
endfunction()

# Creates the target DRIVER (part of `all` when ALL is true), which runs the build step SCRIPT
# with `-DPLAN=<PLAN>`.  Where the generator reads a DEPFILE, the step runs only when something
# in DEPFILE, which the step writes, has changed, or STAMP is missing.
function(_vandrel_add_step)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "DRIVER;ALL;STAMP;DEPFILE;PLAN;SCRIPT;COMMENT"
        "BYPRODUCTS")
    set(step_command COMMAND "${CMAKE_COMMAND}" "-DPLAN=${arg_PLAN}" -P "${arg_SCRIPT}")
    set(common_options
        BYPRODUCTS ${arg_BYPRODUCTS}
        # The console pool: cargo's progress and colours reach the terminal while other jobs run.
        USES_TERMINAL
        COMMENT "${arg_COMMENT}"
        VERBATIM)
    set(all "")
    if(arg_ALL)
        set(all ALL)
    endif()
    _vandrel_generator_reads_depfile(depfile_supported)
    if(depfile_supported AND NOT VANDREL_ALWAYS_RUN_CARGO)
        _vandrel_add_stamp_command("${arg_STAMP}" "${arg_DEPFILE}" ${step_command}
            ${common_options})
        add_custom_target("${arg_DRIVER}" ${all} DEPENDS "${arg_STAMP}")
    else()
        add_custom_target("${arg_DRIVER}" ${all} ${step_command} ${common_options})
    endif()
endfunction()

# Adds the custom command that makes `stamp`, with the command and options in ARGN and the
# depfile `depfile`.  CMake rewrites a depfile for Ninja in a way that loses a `$` in a path;
# Ninja reads the file as the cargo step writes it, which keeps it, so this command is created
# under the policy that leaves the depfile alone.  Ninja then takes a relative `depfile` from
# the top build folder, which keeps a `$` above it out of build.ninja.
cmake_policy(PUSH)
cmake_policy(SET CMP0116 OLD)
function(_vandrel_add_stamp_command stamp depfile)
    add_custom_command(OUTPUT "${stamp}" DEPFILE "${depfile}" ${ARGN})
endfunction()
cmake_policy(POP)

# Sets `out_var` to the arguments after it, one to a line.
function(_vandrel_lines out_var)
    set(text "")
    foreach(index RANGE 1 ${ARGC})
        if(index LESS ARGC)
            string(APPEND text "${ARGV${index}}\n")
        endif()
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the files, besides the sources and the imported packages' manifests, that
# decide what cargo builds, one to a line: the workspace's manifest and lock file, and its cargo
# configuration and toolchain files that exist.
function(_vandrel_step_inputs out_var root)
    set(inputs "${root}/Cargo.toml\n${root}/Cargo.lock\n")
    foreach(file IN ITEMS .cargo/config.toml .cargo/config rust-toolchain.toml rust-toolchain)
        if(EXISTS "${root}/${file}")
            string(APPEND inputs "${root}/${file}\n")
        endif()
    endforeach()
    set(${out_var} "${inputs}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the environment of the cargo step, NAME=value one to a line: the rustc beside
# cargo, VANDREL_RUSTC_WRAPPER as RUSTC_WRAPPER, then the import's ENVIRONMENT in ARGN.
function(_vandrel_cargo_environment out_var)
    _vandrel_rustc_setting(rustc)
    _vandrel_lines(rustc ${rustc})
    _vandrel_rustc_wrapper_environment(wrapper)
    _vandrel_lines(variables ${ARGN})
    set(${out_var} "${rustc}${wrapper}${variables}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to whether this generator takes a DEPFILE for custom commands.
function(_vandrel_generator_reads_depfile out_var)
    if(CMAKE_GENERATOR MATCHES "^(Ninja|Xcode)|Makefiles$|^Visual Studio ([1-9][1-9]|[2-9][0-9])")
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Sets `args_var` to cargo's profile options and `dir_var` to the folder below
# `<target-dir>/<triple>` that the profile writes to, as generator expressions when the
# profile depends on the configuration.
function(_vandrel_profile_selection args_var dir_var profile)
    if(profile STREQUAL "")
        set(${args_var} "$<$<NOT:$<CONFIG:Debug>>:--release>" PARENT_SCOPE)
        set(${dir_var} "$<IF:$<CONFIG:Debug>,debug,release>" PARENT_SCOPE)
        return()
    endif()
    set(${args_var} --profile "${profile}" PARENT_SCOPE)
    if(profile STREQUAL "dev" OR profile STREQUAL "test")
        set(${dir_var} debug PARENT_SCOPE)
    elseif(profile STREQUAL "bench")
        set(${dir_var} release PARENT_SCOPE)
    else()
        set(${dir_var} "${profile}" PARENT_SCOPE)
    endif()
endfunction()

# Writes `.cargo/config` into each configuration folder below `state` and sets `args_var` to
# the gen-cmake options that name those folders.
function(_vandrel_write_cargo_configs args_var state toolchain_version cross_settings)
    _vandrel_toml_string(target_dir_toml "${state}/target")
    set(settings "target-dir = ${target_dir_toml}\n")
    # A workspace that sets build.build-dir would otherwise put cargo's intermediate files
    # wherever it says, possibly into the source tree.  Cargo knows the key from 1.91 on and
    # warns about it before.  It reads braces in the value as a template, so a folder with
    # braces is named relative to the configuration folder, which cargo resolves itself (not as
    # `../target`, which cargo would lock as a second folder beside the target directory).
    set(build_dir "")
    if(toolchain_version VERSION_GREATER_EQUAL 1.91.0)
        set(build_dir "build-dir = ${target_dir_toml}\n")
        if(state MATCHES "[{}]")
            set(build_dir "build-dir = \"target\"\n")
        endif()
    endif()

    set(args --configuration-root "${state}")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        if(NOT CMAKE_CONFIGURATION_TYPES)
            message(FATAL_ERROR "Vandrel: CMAKE_CONFIGURATION_TYPES is empty.")
        endif()
        foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES)
            _vandrel_write_cargo_config("${state}/${config}" "${config}"
                "${settings}${build_dir}${cross_settings}")
            # The artifacts of each configuration are copied here.
            file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${config}")
            list(APPEND args --configuration-types "${config}")
        endforeach()
    else()
        _vandrel_write_cargo_config("${state}" "${CMAKE_BUILD_TYPE}"
            "${settings}${build_dir}${cross_settings}")
        if(NOT "${CMAKE_BUILD_TYPE}" STREQUAL "")
            list(APPEND args --configuration-type "${CMAKE_BUILD_TYPE}")
        endif()
    endif()
    set(${args_var} "${args}" PARENT_SCOPE)
endfunction()

function(_vandrel_write_cargo_config folder config settings)
    if(config STREQUAL "")
        set(config "default")
    endif()
    string(CONCAT _vandrel_cargo_config
        "# Written by Vandrel's CMake module for the ${config} configuration. Cargo builds\n"
        "# read it through `--config`, on top of the workspace's own configuration.\n"
        "[build]\n"
        "${settings}")
    # Rewritten only when it changes.
    file(CONFIGURE OUTPUT "${folder}/.cargo/config" CONTENT "@_vandrel_cargo_config@" @ONLY)
endfunction()

# Sets `out_var` to the arguments after it as a TOML array of strings.
function(_vandrel_toml_array out_var)
    set(array "")
    foreach(index RANGE 1 ${ARGC})
        if(index LESS ARGC)
            _vandrel_toml_string(item "${ARGV${index}}")
            list(APPEND array "${item}")
        endif()
    endforeach()
    list(JOIN array ", " array)
    set(${out_var} "[${array}]" PARENT_SCOPE)
endfunction()

# Sets `out_var` to `text` as a TOML basic string.
function(_vandrel_toml_string out_var text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()
