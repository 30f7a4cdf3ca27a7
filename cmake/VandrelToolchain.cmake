# Internal part of the Vandrel module: the toolchain an import builds with, found and asked once
# in a configure run: cargo, the rustc beside it, the toolchain version and host triple
# (_vandrel_toolchain_facts), the Rust target an import builds for, and how cargo links for a
# target other than the build machine.  Included by Vandrel.cmake.

include_guard(GLOBAL)

# Sets `out_var` to the folders where rustup and `cargo install` put programs.
function(_vandrel_cargo_bin_dirs out_var)
    set(dirs "")
    if(DEFINED ENV{CARGO_HOME})
        list(APPEND dirs "$ENV{CARGO_HOME}/bin")
    endif()
    foreach(home IN ITEMS HOME USERPROFILE)
        if(DEFINED ENV{${home}})
            list(APPEND dirs "$ENV{${home}}/.cargo/bin")
        endif()
    endforeach()
    set(${out_var} "${dirs}" PARENT_SCOPE)
endfunction()

function(_vandrel_find_cargo)
    _vandrel_cargo_bin_dirs(rustup_dirs)
    find_program(VANDREL_CARGO NAMES cargo PATHS ${rustup_dirs}
        DOC "The cargo program that builds the imported Rust targets")
    if(VANDREL_CARGO AND NOT EXISTS "${VANDREL_CARGO}")
        message(FATAL_ERROR "Vandrel: VANDREL_CARGO is ${VANDREL_CARGO}, which does "
            "not exist; set it to the cargo program.")
    endif()
    if(NOT VANDREL_CARGO)
        message(FATAL_ERROR "Vandrel: cargo was not found on the PATH nor in "
            "~/.cargo/bin; install Rust or set VANDREL_CARGO to the cargo program.")
    endif()
endfunction()

# Sets `out_var` to the rustc in the folder of VANDREL_CARGO, or to a false value; looked for once
# in a configure run for each cargo.
function(_vandrel_rustc_beside_cargo out_var)
    get_property(found GLOBAL PROPERTY _VANDREL_RUSTC_BESIDE_CARGO)
    if(NOT found MATCHES "^(.*)[|]([^|]*)$" OR NOT CMAKE_MATCH_1 STREQUAL VANDREL_CARGO)
        cmake_path(GET VANDREL_CARGO PARENT_PATH cargo_dir)
        find_program(rustc NAMES rustc PATHS "${cargo_dir}" NO_DEFAULT_PATH NO_CACHE)
        set(found "${VANDREL_CARGO}|${rustc}")
        set_property(GLOBAL PROPERTY _VANDREL_RUSTC_BESIDE_CARGO "${found}")
        string(REGEX MATCH "^(.*)[|]([^|]*)$" found "${found}")
    endif()
    set(${out_var} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# Gives the configure step's environment RUSTC, the rustc beside VANDREL_CARGO, unless it has one,
# for the cargo commands up to _vandrel_end_cargo_environment(), as the cargo step gives it to
# cargo: a cargo that is not the one on the PATH would run another rustc, or find none.
function(_vandrel_begin_cargo_environment)
    if(DEFINED ENV{RUSTC})
        return()
    endif()
    _vandrel_rustc_beside_cargo(rustc)
    if(rustc)
        set(ENV{RUSTC} "${rustc}")
        set_property(GLOBAL PROPERTY _VANDREL_RUSTC_GIVEN TRUE)
    endif()
endfunction()

# Takes away the RUSTC that _vandrel_begin_cargo_environment() gave the environment.
function(_vandrel_end_cargo_environment)
    get_property(given GLOBAL PROPERTY _VANDREL_RUSTC_GIVEN)
    if(given)
        unset(ENV{RUSTC})
        set_property(GLOBAL PROPERTY _VANDREL_RUSTC_GIVEN FALSE)
    endif()
endfunction()

# Sets `out_var` to `RUSTC=<the rustc beside cargo>` for the programs that the build runs cargo
# with, since a cargo that is not the first on the PATH would otherwise run whichever rustc is;
# to nothing when RUSTC is set in the environment of the configure step or there is none.
function(_vandrel_rustc_setting out_var)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT DEFINED ENV{RUSTC})
        _vandrel_rustc_beside_cargo(rustc)
        if(rustc)
            set(${out_var} "RUSTC=${rustc}" PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Finds rustc beside cargo, else on the PATH; sets `out_var` to it.
function(_vandrel_find_rustc out_var)
    _vandrel_rustc_beside_cargo(rustc)
    if(NOT rustc)
        find_program(rustc NAMES rustc NO_CACHE)
    endif()
    if(NOT rustc)
        message(FATAL_ERROR "Vandrel: rustc was not found beside ${VANDREL_CARGO} "
            "nor on the PATH; set VANDREL_RUST_TARGET to the target triple.")
    endif()
    set(${out_var} "${rustc}" PARENT_SCOPE)
endfunction()

# Runs `program` with the arguments after `working_dir` there; sets `out_var` to its output.
function(_vandrel_query out_var program working_dir)
    execute_process(COMMAND "${program}" ${ARGN}
        WORKING_DIRECTORY "${working_dir}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " arguments)
        message(FATAL_ERROR "Vandrel: '${program} ${arguments}' failed (${status}); "
            "check that ${program} is a program that runs:\n${error}")
    endif()
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# Sets `<prefix>_version` to the toolchain version of the workspace in `working_dir` (see "The
# toolchain version" above), `<prefix>_host` to the host triple and `<prefix>_cargo` to cargo's
# own `cargo <version>`.  They are asked once in a configure run for each cargo program and
# toolchain file of the workspace, unless _vandrel_remember_toolchain gave them.
function(_vandrel_toolchain_facts prefix working_dir)
    _vandrel_toolchain_key(key "${working_dir}")
    get_property(facts GLOBAL PROPERTY "_VANDREL_TOOLCHAIN_${key}")
    if(NOT facts)
        _vandrel_query_toolchain(version host cargo "${working_dir}")
        set(facts "${version}" "${host}" "${cargo}")
        set_property(GLOBAL PROPERTY "_VANDREL_TOOLCHAIN_${key}" "${facts}")
    endif()
    list(GET facts 0 version)
    list(GET facts 1 host)
    list(GET facts 2 cargo)
    set(${prefix}_version "${version}" PARENT_SCOPE)
    set(${prefix}_host "${host}" PARENT_SCOPE)
    set(${prefix}_cargo "${cargo}" PARENT_SCOPE)
endfunction()

# Keeps the toolchain facts of the workspace in `working_dir` for _vandrel_toolchain_facts: those
# it asked cargo for, or those of the last configure run (see VandrelConfigureCache.cmake).
function(_vandrel_remember_toolchain working_dir version host cargo)
    _vandrel_toolchain_key(key "${working_dir}")
    set_property(GLOBAL PROPERTY "_VANDREL_TOOLCHAIN_${key}" "${version}" "${host}" "${cargo}")
endfunction()

# Sets `out_var` to a key for VANDREL_CARGO and the toolchain files of `working_dir`.
function(_vandrel_toolchain_key out_var working_dir)
    set(key "${VANDREL_CARGO}")
    foreach(file IN ITEMS rust-toolchain.toml rust-toolchain)
        if(EXISTS "${working_dir}/${file}")
            file(SHA1 "${working_dir}/${file}" hash)
            string(APPEND key "|${hash}")
        endif()
    endforeach()
    string(SHA1 key "${key}")
    set(${out_var} "${key}" PARENT_SCOPE)
endfunction()

# Sets `version_var` to the toolchain version, cargo's own or rustc's when cargo numbers itself
# below 1.0 (see "The toolchain version" above), `host_var` to the host triple and `cargo_var`
# to cargo's own `cargo <version>`, all from one `cargo -vV`; says which cargo that is.
function(_vandrel_query_toolchain version_var host_var cargo_var working_dir)
    set(version_pattern "([0-9]+)\\.[0-9]+\\.[0-9]+(-[0-9A-Za-z.-]+)?(\\+[0-9A-Za-z.-]+)?")
    _vandrel_begin_cargo_environment()
    _vandrel_query(cargo_output "${VANDREL_CARGO}" "${working_dir}" -vV)
    _vandrel_end_cargo_environment()
    string(REGEX MATCH "^cargo [^ \n]+" cargo "${cargo_output}")
    set(${cargo_var} "${cargo}" PARENT_SCOPE)
    _vandrel_report_cargo("${cargo}")
    if(NOT cargo_output MATCHES "\nhost: ([^\n]+)")
        message(FATAL_ERROR "Vandrel: '${VANDREL_CARGO} -vV' names no host triple; "
            "set VANDREL_RUST_TARGET to the target triple.")
    endif()
    set(${host_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    if(cargo_output MATCHES "^cargo (${version_pattern})" AND NOT CMAKE_MATCH_2 EQUAL 0)
        set(${version_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        return()
    endif()
    _vandrel_find_rustc(rustc)
    _vandrel_query(rustc_output "${rustc}" "${working_dir}" --version)
    if(NOT rustc_output MATCHES "^rustc (${version_pattern})")
        string(REGEX REPLACE "\n.*" "" cargo_output "${cargo_output}")
        string(STRIP "${rustc_output}" rustc_output)
        message(FATAL_ERROR "Vandrel: no toolchain version in '${cargo_output}' "
            "nor in '${rustc_output}'.")
    endif()
    set(${version_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Prints which cargo the configure step uses, with its `version` (`cargo <version>`), once in a
# configure run for each cargo and version.
function(_vandrel_report_cargo version)
    set(line "Vandrel: ${version} (${VANDREL_CARGO})")
    get_property(reported GLOBAL PROPERTY _VANDREL_CARGO_REPORTS)
    if(NOT line IN_LIST reported)
        set_property(GLOBAL APPEND PROPERTY _VANDREL_CARGO_REPORTS "${line}")
        message(STATUS "${line}")
    endif()
endfunction()

# Sets `out_var` to the Rust target triple for the GNU-style triple `gnu` that a C compiler
# names (`-dumpmachine`, CMAKE_<LANG>_COMPILER_TARGET), or to nothing when none is known.
function(_vandrel_rust_triple out_var gnu)
    set(rust "")
    if(gnu MATCHES "^(x86_64|i686|aarch64)-w64-(mingw32|windows-gnu)$")
        set(rust "${CMAKE_MATCH_1}-pc-windows-gnu")
        if(CMAKE_MATCH_1 STREQUAL "aarch64")
            set(rust "aarch64-pc-windows-gnullvm")
        endif()
    elseif(gnu MATCHES "^([a-z0-9_]+)-([a-z0-9_]+-)?linux(-([a-z0-9]+))?$")
        set(arch "${CMAKE_MATCH_1}")
        set(environment "${CMAKE_MATCH_4}")
        if(environment STREQUAL "")
            set(environment "gnu")
        endif()
        _vandrel_rust_linux_arch(arch "${arch}" "${environment}")
        set(rust "${arch}-unknown-linux-${environment}")
    elseif(gnu MATCHES "^(arm64|aarch64|x86_64)-apple-(darwin|macos)[0-9.]*$")
        set(rust "${CMAKE_MATCH_1}-apple-darwin")
        string(REPLACE "arm64" "aarch64" rust "${rust}")
    elseif(gnu MATCHES "^([a-z0-9_]+)-[a-z]+-(freebsd|netbsd)[0-9.]*$")
        set(rust "${CMAKE_MATCH_1}-unknown-${CMAKE_MATCH_2}")
    endif()
    set(${out_var} "${rust}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to Rust's name of the Linux architecture `arch` with the environment
# `environment`: Debian's armhf is ARMv7, and Rust's 64-bit RISC-V target carries its extensions.
function(_vandrel_rust_linux_arch out_var arch environment)
    if(arch MATCHES "^i[3-6]86$")
        set(arch i686)
    elseif(arch STREQUAL "arm" AND environment STREQUAL "gnueabihf")
        set(arch armv7)
    elseif(arch STREQUAL "riscv64")
        set(arch riscv64gc)
    endif()
    set(${out_var} "${arch}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the Rust triple that the CMake toolchain builds for; fails when there is
# none.
function(_vandrel_toolchain_triple out_var)
    set(gnu "")
    foreach(language IN ITEMS C CXX)
        if(gnu STREQUAL "" AND CMAKE_${language}_COMPILER_TARGET)
            set(gnu "${CMAKE_${language}_COMPILER_TARGET}")
        endif()
    endforeach()
    foreach(language IN ITEMS C CXX)
        if(gnu STREQUAL "" AND CMAKE_${language}_COMPILER)
            execute_process(COMMAND "${CMAKE_${language}_COMPILER}" -dumpmachine
                OUTPUT_VARIABLE gnu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endforeach()
    _vandrel_rust_triple(rust "${gnu}")
    if(rust STREQUAL "")
        message(FATAL_ERROR "Vandrel: the CMake toolchain builds for '${gnu}', "
            "for which Vandrel knows no Rust target; set VANDREL_RUST_TARGET to the Rust target "
            "triple (`rustc --print target-list` lists them).")
    endif()
    set(${out_var} "${rust}" PARENT_SCOPE)
endfunction()

# Gives VANDREL_RUST_TARGET its default unless it has a value: the target of the CMake
# toolchain when CMake cross-compiles, else the `host` triple.
function(_vandrel_default_rust_target host)
    if(DEFINED VANDREL_RUST_TARGET AND NOT VANDREL_RUST_TARGET STREQUAL "")
        return()
    endif()
    set(triple "${host}")
    if(CMAKE_CROSSCOMPILING)
        _vandrel_toolchain_triple(triple)
    endif()
    set(VANDREL_RUST_TARGET "${triple}" CACHE STRING "The Rust target triple to build for" FORCE)
endfunction()

# Sets `out_var` to the Rust triple of an import whose TARGET is `target`: that triple, the
# `host` triple for HOST, VANDREL_RUST_TARGET when it is empty.
function(_vandrel_import_triple out_var target host)
    if(target STREQUAL "HOST")
        set(target "${host}")
    elseif(target STREQUAL "")
        _vandrel_default_rust_target("${host}")
        set(target "${VANDREL_RUST_TARGET}")
    endif()
    set(${out_var} "${target}" PARENT_SCOPE)
endfunction()

# Fails when the standard library of `triple` is not installed for the rustc beside cargo,
# naming the fix; checked once in a configure run for each rustc and target other than `host`.
function(_vandrel_check_rust_target working_dir triple host)
    if(triple STREQUAL host)
        return()
    endif()
    _vandrel_find_rustc(rustc)
    string(SHA1 key "${rustc}|${triple}")
    get_property(found GLOBAL PROPERTY "_VANDREL_STANDARD_LIBRARY_FOUND_${key}")
    if(found)
        return()
    endif()
    _vandrel_query(sysroot "${rustc}" "${working_dir}" --print sysroot)
    string(STRIP "${sysroot}" sysroot)
    if(NOT IS_DIRECTORY "${sysroot}/lib/rustlib/${triple}/lib")
        message(FATAL_ERROR "Vandrel: the Rust standard library for ${triple} is "
            "not installed in ${sysroot}; install it with `rustup target add ${triple}`, or set "
            "VANDREL_RUST_TARGET.")
    endif()
    set_property(GLOBAL PROPERTY "_VANDREL_STANDARD_LIBRARY_FOUND_${key}" TRUE)
endfunction()

# Sets `out_var` to the C compiler of the project, else its C++ compiler, else nothing.
function(_vandrel_project_compiler out_var language_order)
    set(compiler "")
    foreach(language IN LISTS language_order)
        if(compiler STREQUAL "" AND CMAKE_${language}_COMPILER)
            set(compiler "${CMAKE_${language}_COMPILER}")
        endif()
    endforeach()
    set(${out_var} "${compiler}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to what the module's cargo configuration adds for `triple`: for a target other
# than the host, the CMake toolchain's compiler as its linker, with the toolchain's target and
# sysroot, unless the workspace's configuration in `root` or the environment names a linker
# itself.
function(_vandrel_cross_settings out_var triple host root)
    set(${out_var} "" PARENT_SCOPE)
    _vandrel_project_compiler(linker "C;CXX")
    if(triple STREQUAL host OR linker STREQUAL "")
        return()
    endif()
    string(TOUPPER "${triple}" variable)
    string(MAKE_C_IDENTIFIER "CARGO_TARGET_${variable}_LINKER" variable)
    string(REPLACE "." "[.]" pattern "${triple}")
    foreach(file IN ITEMS .cargo/config.toml .cargo/config)
        if(EXISTS "${root}/${file}")
            file(READ "${root}/${file}" text)
            if(text MATCHES "\\[target[.][\"']?${pattern}[\"']?\\][^[]*linker[ \t]*=")
                return()
            endif()
        endif()
    endforeach()
    if(DEFINED ENV{${variable}})
        return()
    endif()
    _vandrel_toml_string(linker_toml "${linker}")
    set(settings "\n[target.${triple}]\nlinker = ${linker_toml}\n")
    set(flags "")
    if(CMAKE_C_COMPILER_TARGET AND CMAKE_C_COMPILER_ID MATCHES "Clang")
        list(APPEND flags "-Clink-arg=--target=${CMAKE_C_COMPILER_TARGET}")
    endif()
    if(CMAKE_SYSROOT)
        list(APPEND flags "-Clink-arg=--sysroot=${CMAKE_SYSROOT}")
    endif()
    if(flags)
        _vandrel_toml_array(array ${flags})
        string(APPEND settings "rustflags = ${array}\n")
    endif()
    set(${out_var} "${settings}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to NAME=value lines for the build scripts of a cross build to `triple`: the
# CMake toolchain's C and C++ compilers and archiver, as the cc crate reads them; nothing for the
# `host`.
function(_vandrel_cross_environment out_var triple host)
    set(${out_var} "" PARENT_SCOPE)
    if(triple STREQUAL host)
        return()
    endif()
    string(REPLACE "-" "_" suffix "${triple}")
    set(environment "")
    foreach(variable IN ITEMS CC CXX AR)
        set(tool "")
        if(variable STREQUAL "CC")
            _vandrel_project_compiler(tool "C")
        elseif(variable STREQUAL "CXX")
            _vandrel_project_compiler(tool "CXX")
        elseif(CMAKE_AR)
            set(tool "${CMAKE_AR}")
        endif()
        if(NOT tool STREQUAL "" AND NOT DEFINED ENV{${variable}_${suffix}})
            string(APPEND environment "${variable}_${suffix}=${tool}\n")
        endif()
    endforeach()
    set(${out_var} "${environment}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the folder that the environment variable `variable` names, else to `folder`
# in the user's home: where cargo and rustup keep their settings and programs.
function(_vandrel_home_folder out_var variable folder)
    if(DEFINED ENV{${variable}})
        set(${out_var} "$ENV{${variable}}" PARENT_SCOPE)
    elseif(DEFINED ENV{HOME})
        set(${out_var} "$ENV{HOME}/${folder}" PARENT_SCOPE)
    else()
        set(${out_var} "$ENV{USERPROFILE}/${folder}" PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to rustup's folder when there is one, else to nothing: its settings choose the
# toolchain of rustup's proxies, which VANDREL_CARGO may be or run.
function(_vandrel_rustup_home out_var)
    _vandrel_home_folder(home RUSTUP_HOME .rustup)
    if(NOT IS_DIRECTORY "${home}")
        set(home "")
    endif()
    set(${out_var} "${home}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to cargo's home folder.
function(_vandrel_cargo_home out_var)
    _vandrel_home_folder(home CARGO_HOME .cargo)
    set(${out_var} "${home}" PARENT_SCOPE)
endfunction()
