#[=======================================================================[.rst:
Vandrel
-------

Use the static libraries, C-compatible shared libraries and executables of a
Cargo workspace as CMake targets.

At configure time the module runs the ``vandrel`` tool, which asks
``cargo metadata`` about the workspace and writes a CMake script; the module
includes that script.  At build time the program ``vandrel-step`` runs cargo,
which builds each imported Rust target into the CMake build tree, and places
the artifacts.

.. code-block:: cmake

  find_package(Vandrel REQUIRED)
  vandrel_import_crate(MANIFEST_PATH rust/Cargo.toml)

  add_executable(app main.cpp)
  target_link_libraries(app PRIVATE my_lib)

The module is loaded by ``find_package(Vandrel)`` from an installed package,
or by ``add_subdirectory()`` or :module:`FetchContent` of a Vandrel source
tree.  Used from a source tree, the module builds ``vandrel`` and
``vandrel-step`` itself at configure time, in ``<build>/_vandrel/tool``.

Commands
^^^^^^^^

.. command:: vandrel_import_crate

  Declare CMake targets for the Rust targets of a Cargo workspace:

  .. code-block:: cmake

    vandrel_import_crate(
      MANIFEST_PATH <path>
      [CRATES <name>...]
      [CRATE_TYPES <type>...]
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
    is imported.  A member whose library cargo builds only as a Rust
    library (an ``rlib``), and that has no ``bin``, imports nothing: the
    configure step warns of it, and of such members of a workspace import
    without ``CRATES`` that imports nothing at all.

  ``CRATE_TYPES <type>...``
    Build and import the library of every imported package as these crate
    types, ``staticlib``, ``cdylib`` or both, whatever its manifest says:
    a library that cargo builds only for Rust becomes usable from C and
    C++ without a change of its ``Cargo.toml``.  A procedural macro is
    left as it is.  The cargo step builds those libraries with
    ``cargo rustc --crate-type``, which needs cargo 1.64 or newer.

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
  (with ``CRATE_TYPES``, for each library but a procedural macro, in the
  types given) the command defines, with ``<name>`` the Cargo target name
  (for a library cargo's own spelling, with ``_`` for ``-``):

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

  The include folders that a library's package reports are usage
  requirements of its targets: those its build script prints as
  ``cargo:include=<dir>`` (or ``cargo::metadata=include=<dir>``; a relative
  folder is taken from the package's folder), then, for a package that
  uses ``cxx-build``, ``cxxbridge/include`` and ``cxxbridge/crate`` of its
  ``OUT_DIR``.  Since cargo reports them only when it runs, each package
  has one folder,
  ``_vandrel/<workspace>-<hash>[/<config>]/include/<package>`` below
  :variable:`CMAKE_CURRENT_BINARY_DIR`, made at configure time and named in
  ``INTERFACE_INCLUDE_DIRECTORIES`` of ``<name>-static`` and
  ``<name>-shared``; after each cargo run the cargo step fills it with a
  link to each entry of the reported folders, in order.  Where two of them
  hold a folder of one name, it holds a folder with the entries of both,
  and the first one's file wins.

  For each ``bin`` target it defines an imported executable ``<name>``,
  which ``add_custom_command(COMMAND <name> ... DEPENDS <name>)`` runs
  during the build.  For each of these Rust targets an interface library
  ``cargo-build_<name>`` stands for its build: name it in
  :command:`add_dependencies` to order a step after it, and CMake orders the
  step after the import's cargo step.  (It builds nothing itself, so
  ``cmake --build --target`` does not take it.)

  The build step
  """"""""""""""

  Each call builds all its Rust targets in one step per configuration, which
  runs ``vandrel-step cargo`` with a plan that the configure step writes
  (``cargo-step.plan`` in the import's folder below ``_vandrel``): one
  ``cargo build`` with a ``--package`` for each imported package, so that
  cargo builds the crates in parallel, and a ``cargo rustc`` for each Rust
  target that links CMake libraries.  The build names it "Building the Rust
  targets of <name> with cargo", with ``<name>`` the call's ``CRATES``, else
  the folder of its manifest, and ``for <triple>`` when its ``TARGET`` chose
  one.  The step runs only when one of its inputs changed since it last
  succeeded, or when it never did; a build without changes therefore starts
  no cargo.  Its inputs are:

  - the sources that cargo lists in the dep-info files of the built targets;
  - the workspace's ``Cargo.toml`` and ``Cargo.lock``, the ``Cargo.toml`` of
    every imported package and of every other package of a path (a member
    or a path dependency) that cargo built for the import;
  - cargo's configuration files, ``.cargo/config.toml`` and ``.cargo/config``
    in the workspace root, in every folder above it and in ``CARGO_HOME``,
    and the configuration that the module writes for cargo;
  - the ``rust-toolchain.toml`` and ``rust-toolchain`` files of the workspace
    root and the folders above it;
  - the step's plan, which holds every option and variable of the import,
    so that a change of ``FEATURES``, ``CARGO_ARGS``, ``RUSTFLAGS`` or
    ``ENVIRONMENT``, or of the values of their generator expressions, runs
    cargo again; and the files of the libraries that
    :command:`vandrel_link_libraries` names;
  - with the Makefile generators, the placed artifacts, so that a deleted
    one is placed again (the other generators know them as byproducts).

  This needs a generator that reads a ``DEPFILE`` for custom commands (Ninja,
  Ninja Multi-Config, the Makefile generators, Xcode, Visual Studio 2012 and
  newer); with any other generator, and with
  :variable:`VANDREL_ALWAYS_RUN_CARGO`, cargo runs in every build and
  decides itself what to rebuild.

  What the step cannot see: cargo compares modification times, so an edit
  that is reverted together with its old modification time goes unnoticed,
  by the build tool and by cargo alike.  A build script that reads an
  environment variable or a file that cargo's dep-info does not list (one it
  names only through ``cargo:rerun-if-env-changed`` or
  ``cargo:rerun-if-changed``) is not rerun when that input alone changes, nor
  does a change of the build's own environment (a ``RUSTFLAGS`` set where
  ``cmake --build`` runs, say) run cargo: set
  :variable:`VANDREL_ALWAYS_RUN_CARGO` for such a workspace.  A path among
  the inputs that the build tool cannot read from a depfile (one holding a
  quote, ``;``, ``&``, ``*``, ``?``, ``<``, ``>``, ``|``, ``^`` or a
  backquote) makes cargo run in every build, with a message that says so.

  The build folder, the source folder and the workspace cannot hold a line
  break, nor the build folder a character that CMake refuses or misreads in
  the paths of a build step (``#``, ``<``, ``>``, ``\``, ``;``, ``$(``) or
  one that cargo cannot build in (``:``, ``%``): the configure step stops
  and names the path and the character.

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
  change of the workspace's ``Cargo.toml`` or of the ``Cargo.toml`` of a
  member or a path dependency runs the configure step again, but not one
  whose path holds ``;``, ``[`` or ``]``, or with the Makefile generators
  ``${``, which CMake cannot name among the configure step's inputs, nor
  a change of ``Cargo.lock``, which decides no imported target and which
  cargo rewrites during a build after a version changed; the cargo step
  sees all of them.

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
  their own.  The test programs that :command:`vandrel_add_tests` builds for
  the package link the libraries too, those of a ``staticlib`` as well: the
  unit tests of the library and of a program (each with
  ``cargo rustc --profile test``, a program's with what it links itself),
  the integration tests, and the doc tests, whose ``rustdoc`` gets the
  arguments through ``CARGO_ENCODED_RUSTDOCFLAGS`` (which replaces the
  workspace's ``build.rustdocflags`` for them).  Integration tests and doc
  tests need the package's library as a Rust library: with only
  ``staticlib`` or ``cdylib`` among its crate types (no ``lib`` or
  ``rlib``) an integration test cannot call it and cargo has no doc tests to
  run.

.. command:: vandrel_add_tests

  Add the tests of Cargo packages to CTest, one CTest test for each Rust
  test:

  .. code-block:: cmake

    vandrel_add_tests(<package>... [PROFILE <name>] [ARGS <arg>...]
                      [EXCLUDE_FROM_ALL])

  The packages belong to one import: one that declared a target of theirs,
  or the project's only import.  As :command:`gtest_discover_tests` does,
  the build finds the tests.  A step of its own, in each configuration,
  builds the packages' test programs with ``cargo test --no-run``, with the
  import's features, options and environment and into its target
  directory, lists the tests of each program, and writes a script that
  CTest reads in the current directory.  Like the cargo step, it runs only
  when a Rust input changed, and it runs after the import's cargo step of the
  configuration and again whenever that ran.  The target
  ``<package>-rust-tests``, named after the first package, runs it; it is
  part of ``all`` unless the import or the call is ``EXCLUDE_FROM_ALL``.
  Before the first build, CTest knows one failing test,
  ``<package>::NOT_BUILT``.

  ``PROFILE <name>``
    Build the test programs with this cargo profile.  By default they are
    built with the import's profile for the configuration.

  ``ARGS <arg>...``
    More arguments for every test program, such as ``--nocapture``.

  ``EXCLUDE_FROM_ALL``
    Leave the test programs out of ``all``, as they are when the import is
    ``EXCLUDE_FROM_ALL``, so that a build of the project does not build
    them, nor stop at a compile error that only a test has.
    The CTest test ``<package>::build-rust-tests`` (label ``build``), a
    fixture setup that every Rust test of the call requires, builds the
    target ``<package>-rust-tests`` with ``cmake --build``, in the
    configuration that CTest tests.  CTest reads the tests when it starts:
    a run that finds them not built yet builds them and fails
    ``<package>::NOT_BUILT``, whose output says to run CTest again; the next
    run, and every run after it, runs the Rust tests.  So after the first
    ``cmake --build``, ``ctest`` needs two runs, or one after
    ``cmake --build <dir> --target <package>-rust-tests``.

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
  In a cross build, the build lists the test programs' tests, and CTest
  runs them, through :variable:`CMAKE_CROSSCOMPILING_EMULATOR` (``wine``
  for a Windows target, say).

.. command:: vandrel_install

  Install Rust libraries and programs of an import, so that CMake targets
  that link the libraries can be exported:

  .. code-block:: cmake

    vandrel_install(TARGETS <rust-target>... [EXPORT <export-set>]
                    [COMPONENT <component>])

  Each ``<rust-target>`` is a Rust target that an import declared: a
  library, named as ``<name>`` above in either spelling, or a ``bin`` by
  its CMake name (``<name>-bin`` where it was renamed).  ``EXPORT`` is
  required when a library is among them.

  A library is installed in the flavour that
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
  search path.  The headers of the library's include folder (see above;
  files ending in ``.h``, ``.hh``, ``.hpp``, ``.hxx``, ``.h++``, ``.inc``,
  ``.ipp`` or ``.tcc``, with their links followed) are installed to
  ``CMAKE_INSTALL_INCLUDEDIR/<package>``, which the installed package names
  as an include directory of ``<name>``.  A program is installed to
  ``CMAKE_INSTALL_BINDIR``; it is not exported, and needs no ``EXPORT``.
  An installed shared library or program gets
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

.. command:: vandrel_cbindgen

  Write the C or C++ header of a Rust library with ``cbindgen`` during the
  build, for the CMake targets that link the library:

  .. code-block:: cmake

    vandrel_cbindgen(<library> [HEADER <file>] [CONFIG <cbindgen.toml>]
                     [ARGS <arg>...])

  ``<library>`` is a library of an import, named as ``<name>`` above.  The
  build runs :variable:`VANDREL_CBINDGEN` on the library's package, in the
  workspace root and with :variable:`VANDREL_CARGO` and the ``rustc``
  beside it for the ``cargo metadata`` that cbindgen runs.  It writes the
  header into the build tree, replacing the one there only when its text
  changed, and runs again when the import's cargo step ran (which it does
  exactly when a Rust input changed), or when the package's ``Cargo.toml``
  or the configuration changed; a build without changes runs neither
  cbindgen nor cargo.  When cbindgen fails, the build fails with its
  message, and the next build runs it again.  With
  :variable:`VANDREL_ALWAYS_RUN_CARGO`, or a generator that reads no
  ``DEPFILE``, cbindgen runs in every build, as cargo does.

  The header's folder joins the usage requirements of ``<name>``,
  ``<name>-static`` and ``<name>-shared``, so that a target that links the
  library includes the header with no setting of its own, and compiles after
  the header is written.  The folder is one of the build tree
  (``$<BUILD_INTERFACE:...>``): a package that installs the library installs
  the header with :command:`install(FILES)` and names its installed folder
  itself.

  ``HEADER <file>``
    The header's path below ``vandrel-include/<library>`` in
    :variable:`CMAKE_CURRENT_BINARY_DIR`, which is the folder that joins
    the usage requirements, or an absolute path, whose folder joins them.
    Default: ``<library>.h``.  With a multi-configuration generator each
    configuration has a header of its own, in
    ``vandrel-include/<library>/<config>``; an absolute path then holds
    ``$<CONFIG>``.

  ``CONFIG <cbindgen.toml>``
    cbindgen's configuration, relative to
    :variable:`CMAKE_CURRENT_SOURCE_DIR`.  Default: the package's own
    ``cbindgen.toml``, where it has one.

  ``ARGS <arg>...``
    More arguments for cbindgen, such as ``--lang C``: without a language
    in the configuration or the arguments, cbindgen writes C++.

  A library may have several headers (C and C++, say), one call each.  A
  change of the arguments runs cbindgen again.  The paths of the workspace,
  the configuration and the programs cannot hold ``$(``, which the build
  tool would read as a variable in cbindgen's command, nor the current build
  folder a bracket, with which CMake cannot list include folders.

Cache Variables
^^^^^^^^^^^^^^^

.. variable:: VANDREL_CARGO

  The ``cargo`` program.  Default: ``cargo`` from the ``PATH``, else from
  ``$CARGO_HOME/bin`` or ``~/.cargo/bin``.  Every cargo command, those of
  the configure step as those of the build, runs with the ``rustc`` beside
  it unless ``RUSTC`` is set in the environment of the configure step.  The
  configure step prints which cargo it uses, once for each cargo and
  version: ``Vandrel: cargo <version> (<path>)``.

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

.. variable:: VANDREL_STEP_EXECUTABLE

  The ``vandrel-step`` program, which runs the cargo and test steps of the
  build.  Default: the one of the installed package, else the one the module
  builds from its source tree beside the tool, else ``vandrel-step`` from
  the ``PATH``.  It reads plans that the module of its own version writes.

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

.. variable:: VANDREL_CBINDGEN

  The ``cbindgen`` program of :command:`vandrel_cbindgen`.  Default:
  ``cbindgen`` from the ``PATH``, else from ``$CARGO_HOME/bin`` or
  ``~/.cargo/bin``.  Debian's package ``cbindgen`` or
  ``cargo install cbindgen`` installs it.

.. variable:: VANDREL_ALWAYS_RUN_CARGO

  When ``ON``, every build runs cargo, as for a generator without
  ``DEPFILE`` support.  Default: ``OFF``.

.. variable:: VANDREL_CONFIGURE_CACHE

  When ``ON``, a configure run in which nothing Rust-side changed since the
  last run of an import reuses what that run learnt (the toolchain version
  and host triple, the workspace root and the tool's script) and starts no
  cargo and no tool for the import.  It is reused when none of these has
  changed: the arguments of :command:`vandrel_import_crate`,
  :variable:`VANDREL_RUST_TARGET` (for an import without ``TARGET``),
  :variable:`VANDREL_CARGO`,
  :variable:`VANDREL_EXECUTABLE`, the generator, the configuration types or
  build type; the files of cargo, the tool, the module, the ``rustc`` beside
  cargo and the programs of rustup's toolchains (size and modification
  time); the contents of the workspace's ``Cargo.toml`` and ``Cargo.lock``,
  the manifests of its members and path dependencies, the cargo
  configuration files (``.cargo/config.toml``, ``.cargo/config``) and
  toolchain files (``rust-toolchain.toml``, ``rust-toolchain``) of the
  workspace root, of the manifest's folder and of every folder above them,
  cargo's configuration in ``CARGO_HOME`` and rustup's ``settings.toml``;
  and the environment variables
  named ``CARGO_*``, ``RUSTC*``, ``RUSTUP_*``, ``RUSTFLAGS``, ``RUSTDOCFLAGS``
  and ``PATH``.  A file that changed while cargo ran, or a path with a
  semicolon or a bracket, makes the next run ask cargo again.  When cargo
  rewrites ``Cargo.lock`` (after an edit of it, or of a dependency in a
  manifest), the run after the one that rewrote it asks again too.
  Default: ``ON``; ``OFF`` asks cargo in every configure run.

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
program and toolchain file, and not at all when the import reuses its last
run's results (see :variable:`VANDREL_CONFIGURE_CACHE`).
#]=======================================================================]

include_guard(GLOBAL)

if(CMAKE_VERSION VERSION_LESS 3.25)
    message(FATAL_ERROR
        "The Vandrel module needs CMake 3.25 or newer; this is CMake ${CMAKE_VERSION}.")
endif()

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
# The module's parts, each included once; the package installs them beside this file.
set(_vandrel_parts
    VandrelPlanText VandrelChecks VandrelToolchain VandrelTool VandrelConfigureCache
    VandrelImport VandrelBuildStep
    # The commands that build on an import, each in a file of its own.
    VandrelLinkLibraries VandrelTests VandrelInstall VandrelCbindgen)
foreach(_vandrel_part IN LISTS _vandrel_parts)
    include("${CMAKE_CURRENT_LIST_DIR}/${_vandrel_part}.cmake")
endforeach()
set_property(GLOBAL PROPERTY _VANDREL_MODULE_PARTS ${_vandrel_parts})
unset(_vandrel_part)
unset(_vandrel_parts)

# The functions below use no variables of this file: when a project adds a Vandrel source tree
# with add_subdirectory(), this file is included in that subdirectory, and its variables would
# not reach the project's own directories.

# The phases of an import, in the order they run, are described in VandrelImport.cmake.
function(vandrel_import_crate)
    set(flags NO_DEFAULT_LIBRARIES ALL_FEATURES NO_DEFAULT_FEATURES EXCLUDE_FROM_ALL)
    set(values MANIFEST_PATH PROFILE TARGET)
    set(lists CRATES CRATE_TYPES FEATURES CARGO_ARGS RUSTFLAGS ENVIRONMENT)
    cmake_parse_arguments(PARSE_ARGV 0 arg "${flags}" "${values}" "${lists}")
    _vandrel_check_arguments("MANIFEST_PATH, CRATES, CRATE_TYPES, PROFILE, TARGET, FEATURES, \
ALL_FEATURES, NO_DEFAULT_FEATURES, CARGO_ARGS, RUSTFLAGS, ENVIRONMENT, NO_DEFAULT_LIBRARIES and \
EXCLUDE_FROM_ALL" "${arg_UNPARSED_ARGUMENTS}" "${arg_KEYWORDS_MISSING_VALUES}")
    if(NOT DEFINED arg_MANIFEST_PATH)
        message(FATAL_ERROR "Vandrel: MANIFEST_PATH is required: give the "
            "Cargo.toml of the workspace.")
    endif()
    _vandrel_begin_import(driver "${arg_MANIFEST_PATH}" "${arg_TARGET}" "${arg_EXCLUDE_FROM_ALL}")
    foreach(keyword IN LISTS flags values lists)
        set_property(TARGET "${driver}" PROPERTY "_VANDREL_ARG_${keyword}" "${arg_${keyword}}")
    endforeach()
    set_property(TARGET "${driver}" PROPERTY _VANDREL_ARGUMENTS ${flags} ${values} ${lists})
    _vandrel_check_import("${driver}")
    _vandrel_resolve_import("${driver}")
    _vandrel_declare_import("${driver}")
    _vandrel_add_cargo_step("${driver}")
    _vandrel_watch_import("${driver}")
endfunction()

#[[
Internal: called by the script that `vandrel gen-cmake` writes, once for each imported
Rust target, after that target's declarations.  Creates `cargo-build_<TARGET>`, which depends on
the import's driver target, and adds the target to the import's record; the import completes
what the target needs once the script has declared them all (_vandrel_complete_targets).
#]]
function(_add_cargo_build)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PACKAGE;TARGET;MANIFEST_PATH;PROFILE" "BYPRODUCTS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "Vandrel: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT DEFINED _vandrel_import_driver)
        message(FATAL_ERROR "Vandrel: _add_cargo_build belongs to the script that "
            "vandrel_import_crate() includes; call vandrel_import_crate() instead.")
    endif()
    foreach(keyword IN ITEMS PACKAGE TARGET MANIFEST_PATH BYPRODUCTS)
        if(NOT DEFINED arg_${keyword})
            message(FATAL_ERROR "Vandrel: ${keyword} is required.")
        endif()
    endforeach()
    # An interface library: it builds nothing itself, and a target that depends on it depends on
    # the driver in its place, with no build rules of its own to visit in every build.  Called
    # once for every imported target, it only records the target: _vandrel_complete_targets does
    # the rest once for all of them.
    set(name "cargo-build_${arg_TARGET}")
    add_library("${name}" INTERFACE)
    add_dependencies("${name}" "${_vandrel_import_driver}")
    # The parsed value keeps a semicolon of the path escaped.
    string(REPLACE "\\;" ";" manifest "${arg_MANIFEST_PATH}")
    set_target_properties("${name}" PROPERTIES _VANDREL_DRIVER "${_vandrel_import_driver}"
        _VANDREL_PACKAGE "${arg_PACKAGE}" _VANDREL_MANIFEST "${manifest}"
        _VANDREL_FILES "${arg_BYPRODUCTS}")
    set_property(TARGET "${_vandrel_import_driver}" APPEND PROPERTY _VANDREL_RUST_TARGETS
        "${arg_TARGET}")
endfunction()

cmake_policy(POP)
