#[=======================================================================[.rst:
Vandrel
-------

Use the static libraries, C-compatible shared libraries and executables of a
Cargo workspace as CMake targets.

At configure time the module runs the ``vandrel`` tool, which asks
``cargo metadata`` about the workspace and writes a CMake script; the module
includes that script.  At build time cargo builds each imported Rust target
into the CMake build tree.

.. code-block:: cmake

  find_package(Vandrel REQUIRED)
  vandrel_import_crate(MANIFEST_PATH rust/Cargo.toml)

  add_executable(app main.cpp)
  target_link_libraries(app PRIVATE my_lib)

The module is loaded by ``find_package(Vandrel)`` from an installed package,
or by ``add_subdirectory()`` or :module:`FetchContent` of a Vandrel source
tree.  Used from a source tree, the module builds the tool itself at
configure time, in ``<build>/_vandrel/tool``.

Commands
^^^^^^^^

.. command:: vandrel_import_crate

  Declare CMake targets for the Rust targets of a Cargo workspace:

  .. code-block:: cmake

    vandrel_import_crate(
      MANIFEST_PATH <path>
      [CRATES <name>...]
      [PROFILE <name>]
      [TARGET <triple> | TARGET HOST]
      [FEATURES <feature>...]
      [ALL_FEATURES]
      [NO_DEFAULT_FEATURES]
      [CARGO_ARGS <arg>...]
      [RUSTFLAGS <flag>...]
      [ENVIRONMENT <NAME=value>...]
      [NO_DEFAULT_LIBRARIES]
      [EXCLUDE_FROM_ALL]
    )

  ``MANIFEST_PATH <path>``
    The ``Cargo.toml`` of the workspace or of one of its packages.  A
    relative path is taken from :variable:`CMAKE_CURRENT_SOURCE_DIR`.

  ``CRATES <name>...``
    Import only these members of the workspace.  By default every member
    is imported.

  ``PROFILE <name>``
    Build every configuration with this cargo profile, which may be a
    custom profile of the workspace (this needs cargo 1.57 or newer).  By
    default the ``Debug`` configuration uses cargo's ``dev`` profile and
    every other configuration the ``release`` profile.

  ``TARGET <triple>``, ``TARGET HOST``
    Build this import for the given Rust target, or for the build machine,
    instead of :variable:`VANDREL_RUST_TARGET`: in a cross build, import a
    code generator that runs during the build with ``TARGET HOST`` and the
    libraries for the target.

  ``FEATURES <feature>...``, ``ALL_FEATURES``, ``NO_DEFAULT_FEATURES``
    Cargo's ``--features``, ``--all-features`` and
    ``--no-default-features`` for the import's build.  A feature of one of
    several imported packages is written ``<package>/<feature>``.  A
    ``bin`` whose ``required-features`` are not enabled is left out, with a
    note in the build's output.

  ``CARGO_ARGS <arg>...``
    More arguments for the import's ``cargo build``.

  ``RUSTFLAGS <flag>...``
    Flags for rustc, added after the workspace's own ``build.rustflags``.
    A ``RUSTFLAGS`` variable in the build's environment, or
    ``target.<triple>.rustflags`` in the workspace's configuration, takes
    the place of both, as cargo defines it.

  ``ENVIRONMENT <NAME=value>...``
    Environment variables for cargo and the build scripts it runs.

  ``CARGO_ARGS``, ``RUSTFLAGS`` and ``ENVIRONMENT`` are part of the build
  command: they are in force at build time, a change of them runs cargo
  again, and they may hold generator expressions such as ``$<CONFIG>``.

  ``NO_DEFAULT_LIBRARIES``
    Do not link the native system libraries that a static Rust library
    usually needs, nor those that the build scripts link.  Use it for
    ``no_std`` crates.

  ``EXCLUDE_FROM_ALL``
    Build the Rust targets only when something depends on them.  By
    default the import's cargo step is part of the ``all`` target, so that
    ``cmake --install`` finds every imported artifact.

  For each library target that cargo builds as ``staticlib`` or ``cdylib``
  the command defines, with ``<name>`` the Cargo target name (for a library
  cargo's own spelling, with ``_`` for ``-``):

  ``<name>-static``
    An imported static library, linked together with the system libraries
    that the target platform's Rust standard library needs and, with GNU
    compatible linkers, the native libraries that the build scripts of the
    workspace link (``cargo:rustc-link-lib``, ``cargo:rustc-link-search``),
    as cargo reports them at build time.

  ``<name>-shared``
    An imported shared library.

  ``<name>``
    An interface library that links ``<name>-shared`` when
    :variable:`BUILD_SHARED_LIBS` is true and ``<name>-static`` otherwise,
    or the only flavour the crate has.

  Every target of a package has the property ``VANDREL_OUT_DIR``: a folder
  that holds what the package's build script wrote into its ``OUT_DIR``
  (a generated header, say), at a path that stays the same from build to
  build.  In a multi-configuration tree the path depends on the
  configuration; read it with ``$<TARGET_GENEX_EVAL>``:

  .. code-block:: cmake

    target_include_directories(app PRIVATE
      "$<TARGET_GENEX_EVAL:my_lib,$<TARGET_PROPERTY:my_lib,VANDREL_OUT_DIR>>/include")

  For each ``bin`` target it defines an imported executable ``<name>``,
  which ``add_custom_command(COMMAND <name> ... DEPENDS <name>)`` runs
  during the build.  For each of these Rust targets a custom target
  ``cargo-build_<name>`` builds it; name it in :command:`add_dependencies`
  to order a step after it.

  The build step
  """"""""""""""

  Each call builds all its Rust targets with one ``cargo build`` per
  configuration, with a ``--package`` for each imported package, so that
  cargo builds the crates in parallel.  The step runs only when something
  it depends on changed: the sources that cargo lists in its dep-info files
  beside the artifacts, the workspace's ``Cargo.toml`` and ``Cargo.lock``,
  every imported package's ``Cargo.toml``, the workspace's
  ``.cargo/config.toml`` (or ``.cargo/config``) and ``rust-toolchain.toml``
  (or ``rust-toolchain``), and the configuration the module writes for
  cargo.  A build without changes therefore starts no cargo.  This needs a
  generator that reads a ``DEPFILE`` for custom commands (Ninja, Ninja
  Multi-Config, the Makefile generators, Xcode, Visual Studio 2012 and
  newer); with any other generator, and with
  :variable:`VANDREL_ALWAYS_RUN_CARGO`, cargo runs in every build and
  decides itself what to rebuild.

  A build script that reads an environment variable or a file that cargo's
  dep-info does not list (one it names only through
  ``cargo:rerun-if-env-changed`` or ``cargo:rerun-if-changed``) is not
  rerun when that input alone changes: set
  :variable:`VANDREL_ALWAYS_RUN_CARGO` for such a workspace.

  With the Ninja generators cargo runs in the console pool, so its progress
  and colours reach the terminal as it works while other jobs go on.  When
  cargo fails, the build fails with cargo's messages and the next build runs
  cargo again.  When cargo succeeds but an expected file is missing (a
  ``bin`` whose ``required-features`` are not enabled, say), the build fails
  with a message that names the file and its Rust target.

  Cargo runs with the workspace root as its working directory, so the
  workspace's own ``.cargo/config.toml`` stays in force, and with the
  ``rustc`` beside :variable:`VANDREL_CARGO` unless ``RUSTC`` is set in the
  environment of the configure step.  Its output goes to
  ``_vandrel/<workspace>-<hash>/target`` below
  :variable:`CMAKE_CURRENT_BINARY_DIR`; nothing is written to the source
  tree except the ``Cargo.lock`` that cargo creates when the workspace has
  none.  The artifacts are placed next to the CMake targets of the
  directory, as hard links where the file system allows (else copied where
  they changed): into :variable:`CMAKE_CURRENT_BINARY_DIR`, or its
  ``<config>`` subdirectory with a multi-configuration generator.  A
  change of the workspace's ``Cargo.toml`` or ``Cargo.lock`` or of an
  imported package's ``Cargo.toml`` runs the configure step again.

  A ``bin`` named like an imported library's interface target ``<name>``
  (in either cargo spelling), as in cargo's default layout of a package
  with a ``src/lib.rs`` and a ``src/main.rs``, is imported as
  ``<name>-bin``, with ``cargo-build_<name>-bin``; its file keeps the name
  ``<name>``.  Any other CMake name that two imported targets would declare
  fails the configure step, naming both packages.

.. command:: vandrel_link_libraries

  Link CMake libraries into a Rust library or program of an import:

  .. code-block:: cmake

    vandrel_link_libraries(<rust-target> <library>...)

  ``<rust-target>`` is a library, named as ``<name>`` above, or a ``bin``.
  Each ``<library>`` is a CMake library target, static or shared; a
  generator expression that yields one such target or nothing, such as
  ``$<IF:$<CONFIG:Debug>,checked_math,fast_math>``; a file; or a name for
  the linker to search.  The import's cargo step waits for the targets to be
  built.

  A ``cdylib`` and a program are linked by rustc.  The cargo step builds
  each of them with ``cargo rustc`` and passes rustc the files of the
  libraries and of what their link interfaces name in turn (except items
  written there as generator expressions), and for a shared library its
  folder as a run-time search path.  When one of those files changes, cargo
  builds that Rust target again and its users relink.  A ``staticlib`` is
  not linked by rustc: the libraries join the link interface of
  ``<name>-static``, so that its users link them after it.

  The other targets of such a package are built with a ``cargo build`` of
  their own.  The package's test programs are not linked with the
  libraries.

.. command:: vandrel_add_tests

  Add the tests of Cargo packages to CTest, one CTest test for each Rust
  test:

  .. code-block:: cmake

    vandrel_add_tests(<package>... [PROFILE <name>] [ARGS <arg>...])

  The packages belong to one import: one that declared a target of theirs,
  or the project's only import.  As :command:`gtest_discover_tests` does,
  the build finds the tests.  A step of its own, in each configuration,
  builds the packages' test programs with ``cargo test --no-run``, with the
  import's features, options and environment and into its target
  directory, lists the tests of each program, and writes a script that
  CTest reads in the current directory.  Like the cargo step, it runs only
  when a Rust input changed; it is part of ``all`` unless the import is
  ``EXCLUDE_FROM_ALL``.  Before the first build, CTest knows one failing
  test, ``<package>::NOT_BUILT``.

  ``PROFILE <name>``
    Build the test programs with this cargo profile.  By default they are
    built with the import's profile for the configuration.

  ``ARGS <arg>...``
    More arguments for every test program, such as ``--nocapture``.

  Each test runs its test program alone with ``--exact``, in the folder of
  its package's ``Cargo.toml``, with ``CARGO_MANIFEST_DIR``,
  ``CARGO_PKG_NAME`` and the import's environment, so that ``ctest -R``,
  ``-j`` and ``--output-on-failure`` work as for any test.  The test of a
  library is named ``<package>::<path>``, with ``<path>`` the test's path
  in the crate (``mathcore::tests::adds``); one of a program or an
  integration test ``<package>::<target>::<path>``.  The label ``unit``
  marks the unit tests of libraries and programs, ``integration`` those of
  integration tests.  A test marked ``#[ignore]`` is registered disabled.
  The doc tests of a package cannot be listed one by one: one test
  ``<package>::doc-tests``, labelled ``doc``, runs them with
  ``cargo test --doc`` at test time.  The ``[env]`` table of the
  workspace's cargo configuration reaches the compilation of the tests, and
  the doc tests, but not the other tests' runs, which CTest starts itself.

.. command:: vandrel_install

  Install Rust libraries and programs of an import, so that CMake targets
  that link the libraries can be exported:

  .. code-block:: cmake

    vandrel_install(TARGETS <rust-target>... EXPORT <export-set>
                    [COMPONENT <component>])

  A library, named as ``<name>`` above, is installed in the flavour that
  ``<name>`` links: the static library, and the linker script of the
  native libraries that build scripts link, as ``<name>-native.ld``, to
  ``CMAKE_INSTALL_LIBDIR``; the shared library to ``CMAKE_INSTALL_LIBDIR``
  (a DLL to ``CMAKE_INSTALL_BINDIR``, its import library to
  ``CMAKE_INSTALL_LIBDIR``).  ``<name>`` joins ``<export-set>``.  In the
  build tree it links the imported library as before; in the installed
  package it links the installed files with what the static library links
  (system libraries, native libraries, and the CMake libraries of
  :command:`vandrel_link_libraries`, which must then be exported too), or
  the shared library by name with its folder as search path and run-time
  search path.  A program is installed to ``CMAKE_INSTALL_BINDIR``; it is
  not exported.  An installed shared library or program gets
  :variable:`CMAKE_INSTALL_RPATH` in place of the run-time search path
  that :command:`vandrel_link_libraries` gave it.

  Targets that link ``<name>`` can then be exported in ``<export-set>``
  with :command:`install(TARGETS)` and :command:`install(EXPORT)`, and a
  project that finds the package needs nothing of Vandrel:

  .. code-block:: cmake

    add_library(wrapper wrapper.cpp)
    target_link_libraries(wrapper PRIVATE my_lib)
    install(TARGETS wrapper EXPORT wrapper-targets)
    vandrel_install(TARGETS my_lib EXPORT wrapper-targets)
    install(EXPORT wrapper-targets NAMESPACE wrapper::
      FILE wrapper-config.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/wrapper)

  In a multi-configuration tree every configuration installs its files to
  the same places, as CMake's own libraries without a per-configuration
  postfix do.

Cache Variables
^^^^^^^^^^^^^^^

.. variable:: VANDREL_CARGO

  The ``cargo`` program.  Default: ``cargo`` from the ``PATH``, else from
  ``$CARGO_HOME/bin`` or ``~/.cargo/bin``.

.. variable:: VANDREL_RUST_TARGET

  The Rust target triple to build for.  Default: when CMake cross-compiles,
  the Rust name of the triple that the toolchain's compiler builds for
  (``CMAKE_<LANG>_COMPILER_TARGET``, else what ``-dumpmachine`` prints:
  ``x86_64-w64-mingw32`` gives ``x86_64-pc-windows-gnu``,
  ``aarch64-linux-gnu`` gives ``aarch64-unknown-linux-gnu``); otherwise the
  host triple that ``rustc -vV`` reports, with ``rustc`` taken from the
  directory of :variable:`VANDREL_CARGO` or else from the ``PATH``.  The
  configure step fails when that target's standard library is not
  installed.

  For a target other than the build machine, cargo links with the CMake
  toolchain's C (else C++) compiler, with its ``CMAKE_<LANG>_COMPILER_TARGET``
  and ``CMAKE_SYSROOT``, unless the workspace's ``.cargo/config.toml`` or
  ``CARGO_TARGET_<TRIPLE>_LINKER`` names a linker; build scripts that compile
  C with the ``cc`` crate get ``CC_<triple>``, ``CXX_<triple>`` and
  ``AR_<triple>`` from the toolchain.  The build machine's side keeps
  cargo's defaults.

.. variable:: VANDREL_EXECUTABLE

  The ``vandrel`` tool.  Default: the tool of the installed package, else
  the one the module builds from its source tree, else ``vandrel`` from the
  ``PATH``.  A tool of another version than the module may write scripts
  that the module does not understand.

.. variable:: VANDREL_RUSTC_WRAPPER

  A program that cargo runs rustc through, as its ``RUSTC_WRAPPER``, for
  every import: a compile cache such as ``sccache``.  Default, set on the
  first configure run: :variable:`CMAKE_<LANG>_COMPILER_LAUNCHER` of
  ``CXX``, else of ``C``, when it names ``sccache``, and nothing
  otherwise.  When empty, a ``RUSTC_WRAPPER`` in the build's environment
  stays in force.  sccache takes the compilations of library crates from
  its cache, but not those that cargo compiles incrementally (the
  workspace's own crates in the ``dev`` profile), nor the final link of a
  ``staticlib``, ``cdylib`` or program.

.. variable:: VANDREL_ALWAYS_RUN_CARGO

  When ``ON``, every build runs cargo, as for a generator without
  ``DEPFILE`` support.  Default: ``OFF``.

The toolchain version
^^^^^^^^^^^^^^^^^^^^^

The tool decides which system libraries to link and whether a custom
profile is allowed by comparing the toolchain version with Rust release
numbers.  The module takes that version from ``cargo -vV``, whose version
follows the Rust release it ships with (``cargo 1.95.0 (...)`` gives
``1.95.0``), and the host triple from the same output.  A cargo that
reports a version below 1.0 numbers itself by its own crate version
instead, which says nothing about the Rust release; the module then takes
the version that ``rustc --version`` reports.  Both commands run in the
workspace root, so a ``rust-toolchain.toml`` there chooses the same
toolchain as the build.  They run once in a configure step for each cargo
program and toolchain file.
#]=======================================================================]

include_guard(GLOBAL)

if(CMAKE_VERSION VERSION_LESS 3.25)
    message(FATAL_ERROR
        "The Vandrel module needs CMake 3.25 or newer; this is CMake ${CMAKE_VERSION}.")
endif()

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/VandrelRustTarget.cmake")

# The commands that build on an import, each in a file of its own.
include("${CMAKE_CURRENT_LIST_DIR}/VandrelImports.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VandrelLinkLibraries.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VandrelTests.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VandrelInstall.cmake")

# The functions below use no variables of this file: when a project adds a Vandrel source tree
# with add_subdirectory(), this file is included in that subdirectory, and its variables would
# not reach the project's own directories.

function(vandrel_import_crate)
    cmake_parse_arguments(PARSE_ARGV 0 arg
        "NO_DEFAULT_LIBRARIES;ALL_FEATURES;NO_DEFAULT_FEATURES;EXCLUDE_FROM_ALL"
        "MANIFEST_PATH;PROFILE;TARGET" "CRATES;FEATURES;CARGO_ARGS;RUSTFLAGS;ENVIRONMENT")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vandrel_import_crate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(arg_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR "vandrel_import_crate: ${arg_KEYWORDS_MISSING_VALUES} needs a value.")
    endif()
    if(NOT DEFINED arg_MANIFEST_PATH)
        message(FATAL_ERROR "vandrel_import_crate: MANIFEST_PATH is required: give the "
            "Cargo.toml of the workspace.")
    endif()
    foreach(variable IN LISTS arg_ENVIRONMENT)
        if(NOT variable MATCHES "^[^=]+=")
            message(FATAL_ERROR "vandrel_import_crate: ENVIRONMENT takes NAME=value, not "
                "'${variable}'.")
        endif()
    endforeach()
    _vandrel_check_build_folder()
    _vandrel_absolute_manifest(manifest "${arg_MANIFEST_PATH}")
    _vandrel_find_cargo()
    _vandrel_find_tool()
    option(VANDREL_ALWAYS_RUN_CARGO
        "Run cargo in every build, for build scripts with inputs that cargo's dep-info omits" OFF)
    _vandrel_workspace_root(root "${manifest}")
    _vandrel_toolchain_version(toolchain_version "${root}")
    _vandrel_import_triple(triple "${arg_TARGET}" "${root}")
    _vandrel_check_rust_target("${root}" "${triple}")
    # An import for a triple of its own keeps its state apart from the same workspace's others.
    _vandrel_state_folder(state "${root}" "${manifest}${arg_TARGET}")
    _vandrel_cross_settings(cross_settings "${triple}" "${root}")
    _vandrel_write_cargo_configs(configuration_options "${state}" "${toolchain_version}"
        "${cross_settings}")
    _vandrel_import_options(import_options "${arg_CRATES}" "${arg_PROFILE}"
        "${arg_NO_DEFAULT_LIBRARIES}")
    set(script "${state}/targets.cmake")
    message(STATUS "Vandrel: asking cargo about the workspace in ${root}")
    _vandrel_run_tool(tool_output "${manifest}" "${root}" gen-cmake
        --target "${triple}" --cargo-version "${toolchain_version}"
        ${configuration_options} ${import_options} -o "${script}")
    if(tool_output MATCHES "WARNING: ")
        message(WARNING "vandrel: the Rust target ${triple} was not recognized; "
            "its static libraries get no default system libraries.")
    endif()

    # The state of this import, which the script's _add_cargo_build calls read and add to.
    _vandrel_driver_name(_vandrel_import_driver "${state}")
    _vandrel_config_state(_vandrel_import_config_state "${state}")
    _vandrel_linker_reads_scripts(_vandrel_import_native_libraries)
    if(arg_NO_DEFAULT_LIBRARIES)
        set(_vandrel_import_native_libraries FALSE)
    endif()
    foreach(record IN ITEMS libraries packages manifests artifacts)
        set(_vandrel_import_${record} "")
    endforeach()
    include("${script}")
    # After every target of the script, so that an alias never takes a name the script declares.
    foreach(library IN LISTS _vandrel_import_libraries)
        string(REGEX MATCH "^([^|]*)[|](.*)$" library "${library}")
        _vandrel_add_spelling_aliases("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endforeach()
    _vandrel_check_crates("${manifest}" "${root}" "${arg_CRATES}" "${_vandrel_import_packages}")
    _vandrel_check_copy_collisions(${_vandrel_import_artifacts})

    _vandrel_cargo_options(cargo_options "${arg_PROFILE}" "${arg_FEATURES}" "${arg_ALL_FEATURES}"
        "${arg_NO_DEFAULT_FEATURES}" "${arg_RUSTFLAGS}" ${arg_CARGO_ARGS})
    set(all ALL)
    if(arg_EXCLUDE_FROM_ALL)
        set(all "")
    endif()
    _vandrel_add_cargo_step(DRIVER "${_vandrel_import_driver}" ${all} STATE "${state}"
        ROOT "${root}" MANIFEST "${manifest}" PROFILE "${arg_PROFILE}" TRIPLE "${triple}"
        CARGO_OPTIONS ${cargo_options} ENVIRONMENT ${arg_ENVIRONMENT}
        MANIFESTS "${_vandrel_import_manifests}" PACKAGES ${_vandrel_import_packages}
        ARTIFACTS ${_vandrel_import_artifacts})
    _vandrel_add_configure_depends("${root}/Cargo.toml\n${root}/Cargo.lock\n${manifest}\n"
        "${_vandrel_import_manifests}")
endfunction()

#[[
Internal: called by the script that `vandrel gen-cmake` writes, once for each imported
Rust target, after that target's declarations.  Creates `cargo-build_<TARGET>` and records
the target's package, manifest and files for the import's one cargo step, which
vandrel_import_crate() creates after the script; every `cargo-build_<TARGET>` of the import
depends on that step's driver target.  Gives the target's CMake targets the property
VANDREL_OUT_DIR and a static library the native libraries that the cargo step finds.
#]]
function(_add_cargo_build)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PACKAGE;TARGET;MANIFEST_PATH;PROFILE" "BYPRODUCTS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "_add_cargo_build: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT DEFINED _vandrel_import_driver)
        message(FATAL_ERROR "_add_cargo_build belongs to the script that vandrel_import_crate() "
            "includes; call vandrel_import_crate() instead.")
    endif()
    foreach(keyword IN ITEMS PACKAGE TARGET MANIFEST_PATH BYPRODUCTS)
        if(NOT DEFINED arg_${keyword})
            message(FATAL_ERROR "_add_cargo_build: ${keyword} is required.")
        endif()
    endforeach()

    # Called once for every imported target: it keeps to a few commands.
    set(name "${arg_TARGET}")
    set(kind executable)
    if(TARGET "${name}-static")
        set(kind static)
        list(APPEND _vandrel_import_libraries "${name}|${arg_PACKAGE}")
    elseif(TARGET "${name}-shared")
        set(kind shared)
        list(APPEND _vandrel_import_libraries "${name}|${arg_PACKAGE}")
    endif()
    _vandrel_attach_build_outputs("${name}" "${kind}" "${arg_PACKAGE}"
        "${_vandrel_import_config_state}" "${_vandrel_import_native_libraries}")
    add_custom_target("cargo-build_${name}")
    add_dependencies("cargo-build_${name}" "${_vandrel_import_driver}")

    list(APPEND _vandrel_import_packages "${arg_PACKAGE}")
    # The parsed value keeps a semicolon of the path escaped.
    string(REPLACE "\\;" ";" manifest "${arg_MANIFEST_PATH}")
    # Lines, not a list: a path may hold a semicolon or a bracket.
    string(APPEND _vandrel_import_manifests "${manifest}\n")
    foreach(file IN LISTS arg_BYPRODUCTS)
        list(APPEND _vandrel_import_artifacts "${name}|${kind}|${arg_PACKAGE}|${file}")
    endforeach()
    _vandrel_record_rust_target("${name}" "${kind}" "${arg_PACKAGE}" "${_vandrel_import_driver}")
    foreach(record IN ITEMS libraries packages manifests artifacts)
        set(_vandrel_import_${record} "${_vandrel_import_${record}}" PARENT_SCOPE)
    endforeach()
endfunction()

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
# cargo (a cargo that is not the first on the PATH would otherwise run whichever rustc is),
# VANDREL_RUSTC_WRAPPER as RUSTC_WRAPPER, then the import's ENVIRONMENT in ARGN.
function(_vandrel_cargo_environment out_var)
    set(environment "")
    if(NOT DEFINED ENV{RUSTC})
        _vandrel_rustc_beside_cargo(rustc)
        if(rustc)
            string(APPEND environment "RUSTC=${rustc}\n")
        endif()
    endif()
    _vandrel_rustc_wrapper_environment(wrapper)
    _vandrel_lines(variables ${ARGN})
    set(${out_var} "${environment}${wrapper}${variables}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to whether this generator takes a DEPFILE for custom commands.
function(_vandrel_generator_reads_depfile out_var)
    if(CMAKE_GENERATOR MATCHES "^(Ninja|Xcode)|Makefiles$|^Visual Studio ([1-9][1-9]|[2-9][0-9])")
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Fails when the current build folder holds a character that CMake cannot name in a build step.
function(_vandrel_check_build_folder)
    if(CMAKE_CURRENT_BINARY_DIR MATCHES "[#\n\\]")
        message(FATAL_ERROR "vandrel_import_crate: the build folder ${CMAKE_CURRENT_BINARY_DIR} "
            "holds a '#', a backslash or a line break, which CMake cannot name in a build step; "
            "build in a folder without them.")
    endif()
endfunction()

# Fails when a CRATES entry names no workspace member, naming the entry, the packages that can be
# imported and, for a spelling with `_` for `-` or the other way round, the right one; warns of
# a member that has nothing to import.  Asks cargo only when an entry imported nothing.
function(_vandrel_check_crates manifest root crates imported)
    set(unused "")
    foreach(crate IN LISTS crates)
        if(NOT crate IN_LIST imported)
            list(APPEND unused "${crate}")
        endif()
    endforeach()
    if(NOT unused)
        return()
    endif()
    message(STATUS "Vandrel: asking cargo about the members of the workspace in ${root}")
    execute_process(
        COMMAND "${VANDREL_CARGO}" metadata --no-deps --format-version 1 --manifest-path "${manifest}"
        WORKING_DIRECTORY "${root}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE metadata
        ERROR_QUIET)
    if(NOT status EQUAL 0)
        return()
    endif()
    _vandrel_members(members importable "${metadata}")
    list(SORT importable)
    list(JOIN importable ", " importable_text)
    foreach(crate IN LISTS unused)
        if(crate IN_LIST members)
            message(WARNING "vandrel_import_crate: CRATES names ${crate}, which has no library "
                "built as staticlib or cdylib and no bin: nothing of it is imported.")
            continue()
        endif()
        set(hint "")
        foreach(spelling IN ITEMS "-" "_")
            string(REGEX REPLACE "[-_]" "${spelling}" respelled "${crate}")
            if(respelled IN_LIST members)
                set(hint " Did you mean ${respelled}?")
            endif()
        endforeach()
        message(FATAL_ERROR "vandrel_import_crate: CRATES names ${crate}, which is not a member "
            "of the workspace.${hint} The packages that can be imported: ${importable_text}.")
    endforeach()
endfunction()

# Sets `members_var` to the package names of the workspace members in cargo's `metadata`
# (--no-deps) and `importable_var` to those with a staticlib, cdylib or bin target.
function(_vandrel_members members_var importable_var metadata)
    set(members "")
    set(importable "")
    string(JSON count LENGTH "${metadata}" packages)
    foreach(index RANGE ${count})
        if(index LESS count)
            string(JSON package GET "${metadata}" packages ${index})
            string(JSON name GET "${package}" name)
            list(APPEND members "${name}")
            string(JSON targets GET "${package}" targets)
            if(targets MATCHES "\"(staticlib|cdylib|bin)\"")
                list(APPEND importable "${name}")
            endif()
        endif()
    endforeach()
    set(${members_var} "${members}" PARENT_SCOPE)
    set(${importable_var} "${importable}" PARENT_SCOPE)
endfunction()

# Fails when a copy of an artifact of `artifacts` (records `<target>|<kind>|<package>|<file>`)
# would land on the build folder of a subdirectory of the current directory, checked when the
# directory has been read, so that subdirectories added after the import count too.
function(_vandrel_check_copy_collisions)
    foreach(artifact IN LISTS ARGN)
        string(REGEX MATCH "^([^|]*)[|][^|]*[|][^|]*[|](.*)$" artifact "${artifact}")
        set_property(DIRECTORY APPEND PROPERTY _VANDREL_COPIES "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endforeach()
    get_property(deferred DIRECTORY PROPERTY _VANDREL_COPIES_CHECK_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY _VANDREL_COPIES_CHECK_DEFERRED TRUE)
        cmake_language(DEFER CALL _vandrel_report_copy_collisions)
    endif()
endfunction()

function(_vandrel_report_copy_collisions)
    get_property(copies DIRECTORY PROPERTY _VANDREL_COPIES)
    get_property(subdirectories DIRECTORY PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        get_property(folder DIRECTORY "${subdirectory}" PROPERTY BINARY_DIR)
        foreach(copy IN LISTS copies)
            string(REGEX MATCH "^([^|]*)[|](.*)$" copy "${copy}")
            if(folder STREQUAL "${CMAKE_CURRENT_BINARY_DIR}/${CMAKE_MATCH_2}")
                message(FATAL_ERROR "vandrel_import_crate: the Rust target ${CMAKE_MATCH_1} is "
                    "copied to ${folder}, the build folder of the subdirectory ${subdirectory}. "
                    "Rename the Rust target, or give the subdirectory another binary folder in "
                    "add_subdirectory(${subdirectory} <folder>).")
            endif()
        endforeach()
    endforeach()
endfunction()

# Sets `out_var` to `path` made absolute from the current source directory; fails when there
# is no such file.
function(_vandrel_absolute_manifest out_var path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
        OUTPUT_VARIABLE manifest)
    if(NOT EXISTS "${manifest}")
        message(FATAL_ERROR "vandrel_import_crate: MANIFEST_PATH ${manifest} does not exist.")
    endif()
    set(${out_var} "${manifest}" PARENT_SCOPE)
endfunction()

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
    execute_process(
        COMMAND "${VANDREL_CARGO}" locate-project --workspace --message-format plain
            --manifest-path "${manifest}"
        WORKING_DIRECTORY "${manifest_dir}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE root_manifest
        ERROR_QUIET)
    # Only the line end goes: a root may end in a blank.
    string(REGEX REPLACE "\r?\n$" "" root_manifest "${root_manifest}")
    if(status EQUAL 0 AND root_manifest MATCHES "Cargo[.]toml$")
        cmake_path(GET root_manifest PARENT_PATH root)
    else()
        _vandrel_run_tool(root "${manifest}" "${manifest_dir}" print-root)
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

# Makes a change of the files in the lines of `files` and `more_files`, where they exist, run the
# configure step again.  A path that CMake's lists cannot hold (with a semicolon or a bracket) is
# left to the cargo step's own dependencies.
function(_vandrel_add_configure_depends files more_files)
    string(REGEX REPLACE "[^\n]*[][;][^\n]*\n" "" files "${files}${more_files}")
    string(REPLACE "\n" ";" files "${files}")
    list(REMOVE_DUPLICATES files)
    foreach(file IN LISTS files)
        if(EXISTS "${file}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
    endforeach()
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
            message(FATAL_ERROR "vandrel_import_crate: CMAKE_CONFIGURATION_TYPES is empty.")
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

# Runs the tool for `manifest` in `working_dir` with the arguments after `working_dir`; sets
# `out_var` to its standard output.  A failure of the tool fails the configure step with the
# tool's own message.
function(_vandrel_run_tool out_var manifest working_dir)
    list(JOIN ARGN "' '" arguments)
    message(VERBOSE "vandrel: running '${VANDREL_EXECUTABLE}' --manifest-path '${manifest}' "
        "--cargo '${VANDREL_CARGO}' '${arguments}' in ${working_dir}")
    # The paths stand apart from ARGN: a list cannot hold a path with a semicolon or a bracket.
    execute_process(
        COMMAND "${VANDREL_EXECUTABLE}" --manifest-path "${manifest}" --cargo "${VANDREL_CARGO}"
            ${ARGN}
        WORKING_DIRECTORY "${working_dir}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        _vandrel_readable_error(error "${error}")
        message(FATAL_ERROR "vandrel failed for ${manifest} (${status}):\n${error}")
    endif()
    set(${out_var} "${output}" PARENT_SCOPE)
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

function(_vandrel_find_cargo)
    set(rustup_dirs "")
    if(DEFINED ENV{CARGO_HOME})
        list(APPEND rustup_dirs "$ENV{CARGO_HOME}/bin")
    endif()
    foreach(home IN ITEMS HOME USERPROFILE)
        if(DEFINED ENV{${home}})
            list(APPEND rustup_dirs "$ENV{${home}}/.cargo/bin")
        endif()
    endforeach()
    find_program(VANDREL_CARGO NAMES cargo PATHS ${rustup_dirs}
        DOC "The cargo program that builds the imported Rust targets")
    if(VANDREL_CARGO AND NOT EXISTS "${VANDREL_CARGO}")
        message(FATAL_ERROR "vandrel_import_crate: VANDREL_CARGO is ${VANDREL_CARGO}, which does "
            "not exist; set it to the cargo program.")
    endif()
    if(NOT VANDREL_CARGO)
        message(FATAL_ERROR "vandrel_import_crate: cargo was not found on the PATH nor in "
            "~/.cargo/bin; install Rust or set VANDREL_CARGO to the cargo program.")
    endif()
endfunction()

# Sets `out_var` to the rustc in the folder of VANDREL_CARGO, or to a false value.
function(_vandrel_rustc_beside_cargo out_var)
    cmake_path(GET VANDREL_CARGO PARENT_PATH cargo_dir)
    find_program(rustc NAMES rustc PATHS "${cargo_dir}" NO_DEFAULT_PATH NO_CACHE)
    set(${out_var} "${rustc}" PARENT_SCOPE)
endfunction()

# Finds rustc beside cargo, else on the PATH; sets `out_var` to it.
function(_vandrel_find_rustc out_var)
    _vandrel_rustc_beside_cargo(rustc)
    if(NOT rustc)
        find_program(rustc NAMES rustc NO_CACHE)
    endif()
    if(NOT rustc)
        message(FATAL_ERROR "vandrel_import_crate: rustc was not found beside ${VANDREL_CARGO} "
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
        message(FATAL_ERROR "vandrel_import_crate: '${program} ${arguments}' failed (${status}); "
            "check that ${program} is a program that runs:\n${error}")
    endif()
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the toolchain version of the workspace in `working_dir`, asked once in a
# configure run for each cargo program and toolchain file of the workspace; keeps the host
# triple that cargo reports for _vandrel_host_triple.
function(_vandrel_toolchain_version out_var working_dir)
    _vandrel_toolchain_key(key "${working_dir}")
    get_property(version GLOBAL PROPERTY "_VANDREL_TOOLCHAIN_VERSION_${key}")
    if(NOT version)
        _vandrel_query_toolchain_version(version host "${working_dir}")
        set_property(GLOBAL PROPERTY "_VANDREL_TOOLCHAIN_VERSION_${key}" "${version}")
        set_property(GLOBAL PROPERTY "_VANDREL_HOST_TRIPLE_${key}" "${host}")
    endif()
    set(${out_var} "${version}" PARENT_SCOPE)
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
# below 1.0 (see "The toolchain version" above), and `host_var` to the host triple, both from
# one `cargo -vV`.
function(_vandrel_query_toolchain_version version_var host_var working_dir)
    set(version_pattern "([0-9]+)\\.[0-9]+\\.[0-9]+(-[0-9A-Za-z.-]+)?(\\+[0-9A-Za-z.-]+)?")
    _vandrel_query(cargo_output "${VANDREL_CARGO}" "${working_dir}" -vV)
    if(NOT cargo_output MATCHES "\nhost: ([^\n]+)")
        message(FATAL_ERROR "vandrel_import_crate: '${VANDREL_CARGO} -vV' names no host triple; "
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
        message(FATAL_ERROR "vandrel_import_crate: no toolchain version in '${cargo_output}' "
            "nor in '${rustc_output}'.")
    endif()
    set(${version_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Gives VANDREL_EXECUTABLE its default unless the user set it: the installed package's tool,
# else one built from this source tree (brought up to date once in each configure run), else
# `vandrel` from the PATH.
function(_vandrel_find_tool)
    set(bootstrapped "${CMAKE_BINARY_DIR}/_vandrel/tool/bin/vandrel")
    if(CMAKE_HOST_WIN32)
        string(APPEND bootstrapped ".exe")
    endif()
    get_property(built_in_this_run GLOBAL PROPERTY _VANDREL_TOOL_BUILT)
    # Set by the CMakeLists of a Vandrel source tree that the project added.
    get_property(source_dir GLOBAL PROPERTY VANDREL_SOURCE_DIR)
    if(built_in_this_run OR (VANDREL_EXECUTABLE AND NOT VANDREL_EXECUTABLE STREQUAL bootstrapped))
        return()
    endif()
    set(doc "The vandrel tool that writes the CMake script of a Cargo workspace")
    if(TARGET Vandrel::vandrel)
        get_target_property(installed Vandrel::vandrel LOCATION)
        set(VANDREL_EXECUTABLE "${installed}" CACHE FILEPATH "${doc}" FORCE)
    elseif(source_dir)
        _vandrel_build_tool("${source_dir}" "${CMAKE_BINARY_DIR}/_vandrel/tool")
        set_property(GLOBAL PROPERTY _VANDREL_TOOL_BUILT TRUE)
        set(VANDREL_EXECUTABLE "${bootstrapped}" CACHE FILEPATH "${doc}" FORCE)
    else()
        find_program(VANDREL_EXECUTABLE NAMES vandrel DOC "${doc}")
        if(NOT VANDREL_EXECUTABLE)
            message(FATAL_ERROR "vandrel_import_crate: the vandrel tool was not found; install "
                "Vandrel and use find_package(Vandrel), or set VANDREL_EXECUTABLE.")
        endif()
    endif()
endfunction()

# Configures and builds the tool from `source_dir` in `binary_dir` for the host, with this
# build's generator; on later configure runs only brings that build up to date.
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
        COMMAND "${CMAKE_COMMAND}" --build "${binary_dir}" --config Release --target vandrel
            --parallel
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Vandrel: building the vandrel tool in ${binary_dir} failed; its "
            "messages are above.")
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

cmake_policy(POP)
