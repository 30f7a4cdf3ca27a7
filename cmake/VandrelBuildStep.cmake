# Internal part of the Vandrel module: the configure side of an import's cargo step (the one
# build command per configuration, which runs `vandrel-step cargo` with the plan written here,
# its stamp and depfile, the cargo configuration the module writes), and what the imported
# targets need around it: the other spelling of each library's name and its include folders.
# Included by Vandrel.cmake.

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
            if(type MATCHES "_LIBRARY$")
                add_library("${other}${suffix}" ALIAS "${name}${suffix}")
            endif()
        endif()
    endforeach()
endfunction()

# Creates, for each configuration, the include folder of each package of the libraries in ARGN
# (`<name>|<package>` records) below the import's state folder `state`: the libraries' targets
# name it in their usage requirements, which CMake checks at generate time, before the cargo
# step fills it with links to the entries of the folders that the build script reports.
function(_vandrel_make_include_folders state)
    _vandrel_configuration_folders(configs)
    foreach(library IN LISTS ARGN)
        string(REGEX REPLACE "^[^|]*[|]" "" package "${library}")
        if(configs)
            foreach(config IN LISTS configs)
                file(MAKE_DIRECTORY "${state}/${config}/include/${package}")
            endforeach()
        else()
            file(MAKE_DIRECTORY "${state}/include/${package}")
        endif()
    endforeach()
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

# Sets `out_var` to the folder `state` (the import's state, or the current build folder) for the
# configuration being built, as text for generator-expression contexts (plans, commands,
# properties).
function(_vandrel_config_state out_var state)
    _vandrel_genex_literal(state "${state}")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        string(APPEND state "/$<CONFIG>")
    endif()
    set(${out_var} "${state}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entries of the import's cargo command after its package selection:
# `feature` for each of `features`, and `option` for --all-features, --no-default-features,
# RUSTFLAGS (added to the workspace's own `build.rustflags`) and ARGN.
function(_vandrel_option_entries out_var features all_features no_default_features rustflags)
    set(options "")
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
    set(text "")
    foreach(feature IN LISTS features)
        _vandrel_plan_entry(entry feature "${feature}")
        string(APPEND text "${entry}")
    endforeach()
    foreach(option IN LISTS options ARGN)
        _vandrel_plan_entry(entry option "${option}")
        string(APPEND text "${entry}")
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Adds the cargo step of the import of `driver` to its driver: `vandrel-step cargo` with the plan
# written here for each configuration, from the import's record.  Where the generator reads a
# DEPFILE, the step runs only when one of its inputs changed.  Records on the driver what the
# import's test steps share with it: the plan entries of every step (COMMON), those of its
# profile (PROFILE_ENTRIES), which a test build may replace, the `input` entries (INPUTS) of the
# files that decide what cargo builds, and the step's STAMP.
function(_vandrel_add_cargo_step driver)
    _vandrel_import_get("${driver}" MANIFEST ROOT CONFIG_STATE TRIPLE HOST PACKAGE_ENTRIES MANIFESTS
        ARTIFACTS ARG_CRATES ARG_TARGET ARG_PROFILE ARG_FEATURES ARG_ALL_FEATURES
        ARG_NO_DEFAULT_FEATURES ARG_RUSTFLAGS ARG_CARGO_ARGS ARG_ENVIRONMENT)
    _vandrel_option_entries(options "${arg_features}" "${arg_all_features}"
        "${arg_no_default_features}" "${arg_rustflags}" ${arg_cargo_args})
    _vandrel_common_entries(common "${root}" "${manifest}" "${config_state}" "${triple}"
        "${host}" "${options}" ${arg_environment})
    _vandrel_config_state(destination "${CMAKE_CURRENT_BINARY_DIR}")
    _vandrel_artifact_entries(artifact_entries byproducts "${destination}" "${config_state}"
        ${artifacts})
    set(plan "${config_state}/cargo-step.plan")
    set(stamp "${config_state}/cargo.stamp")
    _vandrel_profile_entries(profile "${arg_profile}")
    _vandrel_step_inputs(inputs "${root}" "${manifests}")
    string(APPEND inputs "input ${config_state}/.cargo/config\n")
    _vandrel_stamp_depfile(depfile depfile_entries "${stamp}")
    string(CONCAT text
        "# The cargo step of one import in one configuration, which `vandrel-step cargo` reads.\n"
        "${common}${profile}state ${config_state}\n${depfile_entries}"
        "${inputs}input ${plan}\ndestination ${destination}\n")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        # Makefiles know nothing of byproducts: there the placed files are inputs of the stamp
        # too, so that a deleted one is made again.
        string(APPEND text "makefile 1\n")
    endif()
    _vandrel_stale_depends_entry(stale "${driver}")
    string(APPEND text "${stale}")
    if(NOT VANDREL_RUSTC_WRAPPER STREQUAL "")
        _vandrel_plan_path(wrapper rustc_wrapper "${VANDREL_RUSTC_WRAPPER}")
        string(APPEND text "${wrapper}")
    endif()
    file(GENERATE OUTPUT "${plan}" CONTENT "${text}${package_entries}${artifact_entries}")

    _vandrel_import_name(name "${manifest}" "${arg_crates}" "${arg_target}" "${triple}")
    _vandrel_add_step(DRIVER "${driver}" STAMP "${stamp}" DEPFILE "${depfile}"
        COMMAND cargo PLAN "${plan}" BYPRODUCTS "${byproducts}"
        COMMENT "Building the Rust targets of ${name} with cargo")
    set_target_properties("${driver}" PROPERTIES _VANDREL_COMMON "${common}"
        _VANDREL_PROFILE_ENTRIES "${profile}" _VANDREL_STAMP "${stamp}"
        _VANDREL_INPUTS "${inputs}")
endfunction()

# Sets `entries_var` to the plan records of the artifacts in ARGN (records
# `<rust target>|<kind>|<package>|<file>`) and `byproducts_var` to what the step writes for them,
# a path a line: the placed files in
# `destination` and, for a static library, its linker script in `config_state`.
function(_vandrel_artifact_entries entries_var byproducts_var destination config_state)
    set(entries "")
    set(byproducts "")
    foreach(artifact IN LISTS ARGN)
        _vandrel_artifact_fields(artifact "${artifact}")
        string(APPEND entries "artifact ${artifact_target}\nkind ${artifact_kind}\n"
            "artifact_package ${artifact_package}\nfile ${artifact_file}\n")
        string(APPEND byproducts "${destination}/${artifact_file}\n")
        if(artifact_kind STREQUAL "static")
            string(APPEND byproducts "${config_state}/native/${artifact_target}.ld\n")
        endif()
    endforeach()
    set(${entries_var} "${entries}" PARENT_SCOPE)
    set(${byproducts_var} "${byproducts}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the name of an import in its step's message, which tells two imports of one
# workspace apart: its CRATES, else the folder name of its `manifest`; with the Rust target when
# its TARGET chose one.
function(_vandrel_import_name out_var manifest crates target triple)
    if(crates)
        list(JOIN crates ", " name)
    else()
        cmake_path(GET manifest PARENT_PATH folder)
        cmake_path(GET folder FILENAME name)
    endif()
    if(NOT target STREQUAL "")
        string(APPEND name " for ${triple}")
    endif()
    set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entries that every step of an import shares: where and which cargo
# runs, for which manifest, configuration and target (`host` being the build machine's), then
# OPTIONS (from _vandrel_option_entries) and the environment: the rustc beside cargo (a cargo that
# is not the first on the PATH would otherwise run whichever rustc is), VANDREL_RUSTC_WRAPPER as
# RUSTC_WRAPPER, what a cross build gives the build scripts, then the import's ENVIRONMENT in ARGN.
function(_vandrel_common_entries out_var root manifest config_state triple host options)
    _vandrel_plan_path(paths root "${root}")
    _vandrel_plan_path(cargo cargo "${VANDREL_CARGO}")
    _vandrel_plan_path(manifest manifest "${manifest}")
    set(environment "")
    _vandrel_rustc_setting(rustc)
    if(rustc)
        _vandrel_plan_path(environment env "${rustc}")
    endif()
    _vandrel_rustc_wrapper_environment(wrapper)
    _vandrel_cross_environment(cross "${triple}" "${host}")
    _vandrel_genex_literal(variables "${wrapper}${cross}")
    string(REGEX REPLACE "([^\n]+)\n" "env \\1\n" variables "${variables}")
    string(APPEND environment "${variables}")
    # Cargo's colours follow CMAKE_COLOR_DIAGNOSTICS, as the compilers' do; NO_COLOR and
    # CLICOLOR_FORCE in the environment of the build still decide over it.
    if(DEFINED CMAKE_COLOR_DIAGNOSTICS)
        set(color never)
        if(CMAKE_COLOR_DIAGNOSTICS)
            set(color always)
        endif()
        string(APPEND environment "env CARGO_TERM_COLOR=${color}\n")
    endif()
    foreach(variable IN LISTS ARGN)
        _vandrel_plan_entry(entry env "${variable}")
        string(APPEND environment "${entry}")
    endforeach()
    string(CONCAT text "${paths}${cargo}${manifest}cargo_config ${config_state}/.cargo/config\n"
        "target ${triple}\n${options}${environment}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entry that names, under Makefiles, where CMake keeps the
# dependencies it read from the depfiles of the step of `driver`, or to nothing.  CMake adds what
# each new depfile names to what it kept, so a file that a depfile named once (an `OUT_DIR` file
# of a deleted target folder, a deleted source) would stay a missing prerequisite, and the step
# would run in every build; the step removes that record whenever it writes the depfile, and CMake
# then reads the depfile alone.
function(_vandrel_stale_depends_entry out_var driver)
    set(${out_var} "" PARENT_SCOPE)
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        _vandrel_plan_path(entry stale_depends
            "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${driver}.dir/compiler_depend.internal")
        set(${out_var} "${entry}" PARENT_SCOPE)
    endif()
endfunction()

# Sets `depfile_var` to the DEPFILE argument of the step whose stamp is `stamp`, and
# `entries_var` to the plan entries that tell the step how to name the stamp and its inputs in
# it.  Ninja reads the depfile as the step writes it (see _vandrel_add_stamp_command), and
# expects it to name the stamp, and the files below the top build folder, as build.ninja does.
function(_vandrel_stamp_depfile depfile_var entries_var stamp)
    set(${depfile_var} "${stamp}.d" PARENT_SCOPE)
    set(${entries_var} "depfile_target ${stamp}\n" PARENT_SCOPE)
    if(CMAKE_GENERATOR MATCHES "Ninja")
        _vandrel_genex_literal(top "${CMAKE_BINARY_DIR}")
        set(depfile_target "${stamp}")
        string(LENGTH "${top}/" top_length)
        string(SUBSTRING "${stamp}" 0 ${top_length} stamp_start)
        # A binary folder outside the top one keeps its absolute name.
        if(stamp_start STREQUAL "${top}/")
            string(SUBSTRING "${stamp}" ${top_length} -1 depfile_target)
        endif()
        set(${depfile_var} "${depfile_target}.d" PARENT_SCOPE)
        set(${entries_var} "depfile_target ${depfile_target}\ntop_build_dir ${top}\n"
            PARENT_SCOPE)
    endif()
endfunction()

# Adds to the custom target DRIVER the step that runs `vandrel-step <COMMAND> <PLAN>` with the
# BYPRODUCTS, paths one to a line.  Where the generator reads a DEPFILE, the step runs only when
# something in DEPFILE, which the step writes, has changed, or STAMP is missing; otherwise in
# every build, as the command of a target `<DRIVER>-run` of its own.  The command's arguments are
# bracket arguments of code.
function(_vandrel_add_step)
    cmake_parse_arguments(PARSE_ARGV 0 arg ""
        "DRIVER;STAMP;DEPFILE;COMMAND;PLAN;COMMENT;BYPRODUCTS" "")
    foreach(value IN ITEMS STAMP DEPFILE PLAN BYPRODUCTS)
        string(REPLACE "\\;" ";" arg_${value} "${arg_${value}}")
    endforeach()
    _vandrel_genex_literal(program "${VANDREL_STEP_EXECUTABLE}")
    _vandrel_bracket_arguments(command "${program}\n${arg_COMMAND}\n${arg_PLAN}\n")
    _vandrel_bracket_arguments(byproducts "${arg_BYPRODUCTS}")
    if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.26)
        # Where COMMENT takes generator expressions: a workspace may be named like one.
        _vandrel_genex_literal(arg_COMMENT "${arg_COMMENT}")
    endif()
    _vandrel_bracket_arguments(comment "${arg_COMMENT}\n")
    # The console pool: cargo's progress and colours reach the terminal while other jobs run.
    set(options "COMMAND${command} BYPRODUCTS${byproducts} USES_TERMINAL COMMENT${comment} VERBATIM")
    _vandrel_generator_reads_depfile(depfile_supported)
    if(depfile_supported AND NOT VANDREL_ALWAYS_RUN_CARGO)
        _vandrel_bracket_arguments(stamp "${arg_STAMP}\n")
        _vandrel_bracket_arguments(depfile "${arg_DEPFILE}\n")
        _vandrel_add_stamp_command("OUTPUT${stamp} DEPFILE${depfile} ${options}")
        # The stamp as a source, not in DEPENDS: CMake 3.25 cannot generate a custom target that
        # depends on a command's output in a build folder with an unbalanced bracket.
        target_sources("${arg_DRIVER}" PRIVATE "${arg_STAMP}")
    else()
        cmake_language(EVAL CODE "add_custom_target([==[${arg_DRIVER}-run]==] ${options})")
        add_dependencies("${arg_DRIVER}" "${arg_DRIVER}-run")
    endif()
endfunction()

# Adds the custom command with `arguments`, CMake code that names its stamp and its depfile.
# CMake rewrites a depfile for Ninja in a way that loses a `$` in a path; Ninja reads the file as
# `vandrel-step` writes it, which keeps it, so this command is created under the policy that
# leaves the depfile alone.  Ninja then takes a relative depfile from the top build folder, which
# keeps a `$` above it out of build.ninja.
cmake_policy(PUSH)
cmake_policy(SET CMP0116 OLD)
function(_vandrel_add_stamp_command arguments)
    cmake_language(EVAL CODE "add_custom_command(${arguments})")
endfunction()
cmake_policy(POP)

# Sets `out_var` to the `input` entries of the files that decide what cargo builds and that the
# module knows (`vandrel-step` adds the sources, cargo's configuration and toolchain files and the
# manifests of the path packages that cargo built): the workspace's manifest and lock file and
# the imported packages' manifests, the lines of `manifests`.
function(_vandrel_step_inputs out_var root manifests)
    _vandrel_plan_path(manifest input "${root}/Cargo.toml")
    _vandrel_plan_path(lock input "${root}/Cargo.lock")
    _vandrel_genex_literal(manifests "${manifests}")
    string(REGEX REPLACE "([^\n]+)\n" "input \\1\n" manifests "${manifests}")
    set(${out_var} "${manifest}${lock}${manifests}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to whether this generator takes a DEPFILE for custom commands.
function(_vandrel_generator_reads_depfile out_var)
    if(CMAKE_GENERATOR MATCHES "^(Ninja|Xcode)|Makefiles$|^Visual Studio ([1-9][1-9]|[2-9][0-9])")
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to the plan entries of the cargo profile: `profile_option` for cargo's profile
# options and `profile_dir` for the folder below `<target-dir>/<triple>` that the profile writes
# to, as generator expressions when the profile depends on the configuration.
function(_vandrel_profile_entries out_var profile)
    if(profile STREQUAL "")
        set(${out_var} "$<$<NOT:$<CONFIG:Debug>>:profile_option --release\n>\
profile_dir $<IF:$<CONFIG:Debug>,debug,release>\n" PARENT_SCOPE)
        return()
    endif()
    set(dir "${profile}")
    if(profile STREQUAL "dev" OR profile STREQUAL "test")
        set(dir debug)
    elseif(profile STREQUAL "bench")
        set(dir release)
    endif()
    set(${out_var} "profile_option --profile\nprofile_option ${profile}\nprofile_dir ${dir}\n"
        PARENT_SCOPE)
endfunction()

# Writes `.cargo/config` into each configuration folder below `state` and sets `args_var` to
# the gen-cmake options that name those folders below the configuration root `state`.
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

    # Options without a path, a list.
    set(args "")
    _vandrel_configuration_folders(configs)
    if(configs)
        foreach(config IN LISTS configs)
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
