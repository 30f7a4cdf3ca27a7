# vandrel_cbindgen(), documented in Vandrel.cmake, which includes this file.
#
# cbindgen writes the header of an imported Rust library during the build, after the import's
# cargo step.  Its command depends on that step's stamp, which the step touches exactly when a
# Rust input changed, and on the package's manifest and cbindgen's configuration; the header is
# replaced only when its text changed, so that nothing that includes it compiles again for
# nothing.  The header's folder joins the library's usage requirements, and the header is made
# before the targets that link the library compile.
include_guard(GLOBAL)

function(vandrel_cbindgen library)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;CONFIG" "ARGS")
    _vandrel_check_arguments("HEADER, CONFIG and ARGS" "${arg_UNPARSED_ARGUMENTS}"
        "${arg_KEYWORDS_MISSING_VALUES}")
    _vandrel_check_values(vandrel_cbindgen ARGS ${arg_ARGS})
    if(CMAKE_CURRENT_BINARY_DIR MATCHES "[][]")
        message(FATAL_ERROR "Vandrel: vandrel_cbindgen: the build folder "
            "${CMAKE_CURRENT_BINARY_DIR} holds '${CMAKE_MATCH_0}', with which CMake 3.25 cannot "
            "list the include folders of a target; use a path without it.")
    endif()
    _vandrel_cbindgen_library(name "${library}")
    _vandrel_find_cbindgen()
    _vandrel_rust_target(rust "${name}" vandrel_cbindgen)
    cmake_path(GET rust_manifest PARENT_PATH package_dir)
    _vandrel_cbindgen_config(config "${arg_CONFIG}" "${package_dir}")
    _vandrel_cbindgen_header(include_dir header "${library}" "${arg_HEADER}")
    _vandrel_cbindgen_target_name(target "${library}")
    _vandrel_add_cbindgen_step("${target}" "${name}" "${header}" "${config}" ${arg_ARGS})
    # Whatever links the library is built after cargo-build_<name>, compiles included.
    add_dependencies("cargo-build_${name}" "${target}")
    # A folder of the build tree only: vandrel_install() may export `<name>`.
    set(include_dir "$<BUILD_INTERFACE:${include_dir}>")
    foreach(suffix IN ITEMS "" "-static" "-shared")
        if(TARGET "${name}${suffix}")
            get_target_property(folders "${name}${suffix}" INTERFACE_INCLUDE_DIRECTORIES)
            if(NOT include_dir IN_LIST folders)
                set_property(TARGET "${name}${suffix}" APPEND PROPERTY
                    INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
            endif()
        endif()
    endforeach()
endfunction()

# Sets `out_var` to the name of the Rust library `library` as the import declared it: the other
# cargo spelling of a library's name is an alias of the targets of the first.  Fails when
# `library` is no library of an import.
function(_vandrel_cbindgen_library out_var library)
    set(name "${library}")
    if(TARGET "${library}")
        get_target_property(aliased "${library}" ALIASED_TARGET)
        if(aliased)
            set(name "${aliased}")
        endif()
    endif()
    _vandrel_rust_target(rust "${name}" vandrel_cbindgen)
    if(rust_kind STREQUAL "executable")
        message(FATAL_ERROR "Vandrel: vandrel_cbindgen: ${library} is a Rust program; name a "
            "library that Cargo builds as staticlib or cdylib.")
    endif()
    set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# Creates `target`, which writes `header` of the Rust library `name` with cbindgen, its
# configuration `config` (or none) and the arguments in ARGN, after the library's cargo step: in
# the builds where that step ran, or the package's manifest or the configuration changed; or in
# every build where cargo runs in every build.  It is part of `all` unless the import is not.
# The commands' arguments are bracket arguments of code.
function(_vandrel_add_cbindgen_step target name header config)
    _vandrel_rust_target(rust "${name}" vandrel_cbindgen)
    cmake_path(GET rust_manifest PARENT_PATH package_dir)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/_vandrel/cbindgen/${target}")
    set(state "${folder}")
    if(multi_config)
        string(APPEND state "/$<CONFIG>")
    endif()
    cmake_path(GET header FILENAME header_name)
    set(written "${state}/${header_name}")
    _vandrel_cbindgen_command(arguments "${rust_package}" "${package_dir}" "${config}"
        "${written}" ${ARGN})
    # The command as a file that changes with it, so that Makefiles too run cbindgen again after
    # a change of ARGS.
    set(_vandrel_cbindgen_arguments "${arguments}")
    file(CONFIGURE OUTPUT "${folder}/command" CONTENT "@_vandrel_cbindgen_arguments@" @ONLY)
    _vandrel_bracket_arguments(cbindgen "${arguments}")
    _vandrel_bracket_arguments(copy
        "${CMAKE_COMMAND}\n-E\ncopy_if_different\n${written}\n${header}\n")
    # cbindgen asks `cargo metadata` about the workspace: in the workspace root, as the cargo
    # step runs.
    get_target_property(root "${rust_driver}" _VANDREL_ROOT)
    set(directory "")
    _vandrel_append_path(directory "${root}")
    _vandrel_bracket_arguments(directory "${directory}")
    _vandrel_bracket_arguments(byproducts "${header}\n${written}\n")
    _vandrel_bracket_arguments(comment "Generating ${header_name} of ${name} with cbindgen\n")
    set(options "COMMAND${cbindgen} COMMAND${copy} WORKING_DIRECTORY${directory}")
    string(APPEND options " BYPRODUCTS${byproducts} COMMENT${comment} VERBATIM")
    get_target_property(excluded "${rust_driver}" EXCLUDE_FROM_ALL)
    set(all ALL)
    if(excluded)
        set(all "")
    endif()
    _vandrel_generator_reads_depfile(follows_stamp)
    if(follows_stamp AND NOT VANDREL_ALWAYS_RUN_CARGO)
        set(stamp "${state}/cbindgen.stamp")
        get_target_property(config_state "${rust_driver}" _VANDREL_CONFIG_STATE)
        set(inputs "${config_state}/cargo.stamp\n${folder}/command\n")
        _vandrel_append_path(inputs "${rust_manifest}")
        if(config)
            _vandrel_append_path(inputs "${config}")
        endif()
        # A dependency is split at semicolons when the build system is generated, unless escaped.
        string(REPLACE ";" "\\;" inputs "${inputs}")
        _vandrel_bracket_arguments(depends "${inputs}")
        _vandrel_bracket_arguments(touch "${CMAKE_COMMAND}\n-E\ntouch\n${stamp}\n")
        cmake_language(EVAL CODE "add_custom_command(OUTPUT [=====[${stamp}]=====] ${options}
            COMMAND${touch} DEPENDS${depends})")
        add_custom_target("${target}" ${all} DEPENDS "${stamp}")
    else()
        cmake_language(EVAL CODE "add_custom_target([=====[${target}]=====] ${all} ${options})")
    endif()
    add_dependencies("${target}" "${rust_driver}")
endfunction()

# Sets `out_var` to the arguments, one to a line, of the command that runs cbindgen on `package`
# in `package_dir`, with the configuration `config` (or none) and the arguments in ARGN, into the
# file `output`; and with VANDREL_CARGO and the rustc beside it for its `cargo metadata`.
function(_vandrel_cbindgen_command out_var package package_dir config output)
    set(arguments "${CMAKE_COMMAND}\n-E\nenv\n")
    _vandrel_append_path(arguments "CARGO=${VANDREL_CARGO}")
    _vandrel_rustc_setting(rustc)
    if(rustc)
        _vandrel_append_path(arguments "${rustc}")
    endif()
    _vandrel_append_path(arguments "${VANDREL_CBINDGEN}")
    string(APPEND arguments "--crate\n${package}\n")
    if(config)
        string(APPEND arguments "--config\n")
        _vandrel_append_path(arguments "${config}")
    endif()
    string(APPEND arguments "--output\n${output}\n")
    foreach(argument IN LISTS ARGN)
        string(APPEND arguments "${argument}\n")
    endforeach()
    _vandrel_append_path(arguments "${package_dir}")
    set(${out_var} "${arguments}" PARENT_SCOPE)
endfunction()

# Sets VANDREL_CBINDGEN to cbindgen, from the PATH or where `cargo install` puts it; fails,
# naming both ways to install it, when there is none or the one it names does not exist.
function(_vandrel_find_cbindgen)
    _vandrel_cargo_bin_dirs(cargo_dirs)
    find_program(VANDREL_CBINDGEN NAMES cbindgen PATHS ${cargo_dirs}
        DOC "The cbindgen program that writes the headers of vandrel_cbindgen()")
    if(NOT VANDREL_CBINDGEN OR NOT EXISTS "${VANDREL_CBINDGEN}")
        set(problem "cbindgen was not found on the PATH nor in ~/.cargo/bin")
        if(VANDREL_CBINDGEN)
            set(problem "VANDREL_CBINDGEN is ${VANDREL_CBINDGEN}, which does not exist")
        endif()
        message(FATAL_ERROR "Vandrel: vandrel_cbindgen: ${problem}; install cbindgen with "
            "`apt-get install cbindgen` (Debian's package) or `cargo install cbindgen`, or set "
            "VANDREL_CBINDGEN to the program.")
    endif()
endfunction()

# Sets `out_var` to cbindgen's configuration file: `config`, taken from the current source
# folder when relative, else the package's own cbindgen.toml where there is one (which cbindgen
# would read itself), else nothing.
function(_vandrel_cbindgen_config out_var config package_dir)
    if(config STREQUAL "")
        set(config "${package_dir}/cbindgen.toml")
        if(NOT EXISTS "${config}")
            set(config "")
        endif()
    else()
        cmake_path(ABSOLUTE_PATH config BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT EXISTS "${config}")
            message(FATAL_ERROR "Vandrel: vandrel_cbindgen: CONFIG ${config} does not exist.")
        endif()
    endif()
    set(${out_var} "${config}" PARENT_SCOPE)
endfunction()

# Sets `include_var` to the folder that joins the usage requirements of `library` and
# `header_var` to the header below it: `header`, or `<library>.h`, below
# `vandrel-include/<library>` of the current build folder (and the configuration's folder below
# that in a multi-configuration tree); an absolute `header` in the folder that holds it.  Creates
# both folders of every configuration, since CMake wants an imported target's include folders to
# exist.  Fails when another call writes that header.
function(_vandrel_cbindgen_header include_var header_var library header)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(IS_ABSOLUTE "${header}")
        if(multi_config AND NOT header MATCHES [[\$<CONFIG>]])
            message(FATAL_ERROR "Vandrel: vandrel_cbindgen: HEADER ${header} needs $<CONFIG> "
                "in its path, since every configuration has a header of its own.")
        endif()
        cmake_path(GET header PARENT_PATH include_dir)
    else()
        set(include_dir "${CMAKE_CURRENT_BINARY_DIR}/vandrel-include/${library}")
        if(multi_config)
            string(APPEND include_dir "/$<CONFIG>")
        endif()
        if(header STREQUAL "")
            set(header "${library}.h")
        endif()
        set(header "${include_dir}/${header}")
    endif()
    _vandrel_configuration_folders(configs)
    if(NOT configs)
        # One pass, also without a build type: these folders then hold no $<CONFIG>.
        set(configs single)
    endif()
    cmake_path(GET header PARENT_PATH header_dir)
    foreach(config IN LISTS configs)
        foreach(folder IN ITEMS "${include_dir}" "${header_dir}")
            string(REPLACE "$<CONFIG>" "${config}" folder "${folder}")
            file(MAKE_DIRECTORY "${folder}")
        endforeach()
    endforeach()
    get_property(headers GLOBAL PROPERTY _VANDREL_CBINDGEN_HEADERS)
    if(header IN_LIST headers)
        message(FATAL_ERROR "Vandrel: vandrel_cbindgen: another call writes ${header} "
            "already; give each header a HEADER of its own.")
    endif()
    set_property(GLOBAL APPEND PROPERTY _VANDREL_CBINDGEN_HEADERS "${header}")
    set(${include_var} "${include_dir}" PARENT_SCOPE)
    set(${header_var} "${header}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the name of a new target for a header of `library`:
# `vandrel-cbindgen_<library>`, numbered from the second header of the library on.
function(_vandrel_cbindgen_target_name out_var library)
    set(target "vandrel-cbindgen_${library}")
    set(number 1)
    while(TARGET "${target}")
        math(EXPR number "${number} + 1")
        set(target "vandrel-cbindgen_${library}-${number}")
    endwhile()
    set(${out_var} "${target}" PARENT_SCOPE)
endfunction()

# Appends `path` to the lines in the variable `lines_var`, as a line that a generator-expression
# context reads as it is.  Fails when it holds `$(`, which Ninja and Make would read as a
# variable in cbindgen's command line, and the shell as a command.
function(_vandrel_append_path lines_var path)
    if(path MATCHES [[\$\(]])
        message(FATAL_ERROR "Vandrel: vandrel_cbindgen: ${path} holds '$(', which the build "
            "tool would read as a variable in cbindgen's command; use a path without it.")
    endif()
    _vandrel_genex_literal(path "${path}")
    set(${lines_var} "${${lines_var}}${path}\n" PARENT_SCOPE)
endfunction()
