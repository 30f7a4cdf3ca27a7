# vandrel_add_tests(), documented in Vandrel.cmake, which includes this file.
#
# Like gtest_discover_tests(), the tests are found by the build: a step per call and
# configuration, `vandrel-step tests` with the plan written here, runs `cargo test --no-run`
# with the import's configuration folder, so into the import's own target directory, lists the
# tests of every test program it built, and writes a CTest script of one test per Rust test.
# The step keeps a stamp with a depfile, as the cargo step does, so that it runs only when a Rust
# input changed or the cargo step ran.  CTest includes the script through the directory's
# TEST_INCLUDE_FILES.  With EXCLUDE_FROM_ALL the step is left out of `all`, and a CTest fixture
# test builds it before the Rust tests run.
include_guard(GLOBAL)

function(vandrel_add_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL" "PROFILE" "ARGS")
    if(arg_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR "Vandrel: ${arg_KEYWORDS_MISSING_VALUES} needs a value.")
    endif()
    _vandrel_check_values(vandrel_add_tests ARGS ${arg_ARGS})
    set(packages ${arg_UNPARSED_ARGUMENTS})
    if(NOT packages)
        message(FATAL_ERROR "Vandrel: name the Cargo packages whose tests to add.")
    endif()
    _vandrel_driver_of_packages(driver ${packages})
    _vandrel_import_get("${driver}" STATE CONFIG_STATE ROOT)
    get_property(excluded TARGET "${driver}" PROPERTY EXCLUDE_FROM_ALL)
    string(SHA1 id "${CMAKE_CURRENT_BINARY_DIR}|${packages}")
    string(SUBSTRING "${id}" 0 8 id)
    set(tests_state "${config_state}/tests-${id}")
    set(stamp "${tests_state}/tests.stamp")
    set(plan "${tests_state}/test-step.plan")
    _vandrel_test_plan(text depfile "${driver}" "${plan}" "${stamp}" "${arg_PROFILE}"
        "${packages}" ${arg_ARGS})
    list(GET packages 0 first)
    set(step_driver "${first}-rust-tests")
    if(TARGET "${step_driver}")
        message(FATAL_ERROR "Vandrel: vandrel_add_tests: the target ${step_driver}, which would "
            "build the tests of ${packages}, exists already; name another package first.")
    endif()
    _vandrel_stale_depends_entry(stale "${step_driver}")
    string(APPEND text "${stale}")
    set(fixture "")
    # Tests that `all` does not build, the call's or an import's outside `all`, are built by CTest.
    set(all TRUE)
    if(arg_EXCLUDE_FROM_ALL OR excluded)
        set(all FALSE)
        set(fixture "vandrel-tests-${id}")
        string(APPEND text "test_fixture ${fixture}\n")
    endif()
    # Written at the end of the configure step, with what the packages link by then.
    set_property(TARGET "${driver}" APPEND PROPERTY _VANDREL_TESTS "${id}")
    set_target_properties("${driver}" PROPERTIES "_VANDREL_TEST_PLAN_${id}" "${plan}"
        "_VANDREL_TEST_TEXT_${id}" "${text}" "_VANDREL_TEST_PACKAGES_${id}" "${packages}")

    list(JOIN packages ", " package_list)
    set(in_all "")
    if(all)
        set(in_all ALL)
    endif()
    add_custom_target("${step_driver}" ${in_all})
    _vandrel_add_step(DRIVER "${step_driver}" STAMP "${stamp}" DEPFILE "${depfile}"
        COMMAND tests PLAN "${plan}" BYPRODUCTS "${tests_state}/tests.cmake\n"
        COMMENT "Building and listing the Rust tests of ${package_list}")
    # After the cargo step of the configuration, one cargo at a time in the import's target
    # directory; the plan's cargo_stamp makes the step run again whenever the cargo step ran,
    # since the tests read what it wrote (build-script output, say).  Not the stamp in DEPENDS:
    # CMake would bring the cargo step's command into this target.
    add_dependencies("${step_driver}" "${driver}")
    _vandrel_include_tests("${state}" "tests-${id}" "${packages}" "${step_driver}" "${fixture}")
endfunction()

# Sets `text_var` to the plan of the test step of `packages` of the import of `driver`, whose
# plan is `plan` and stamp `stamp`, with the cargo profile `profile` (or the import's when it is
# empty) and the test arguments in ARGN; sets `depfile_var` to the step's DEPFILE.
function(_vandrel_test_plan text_var depfile_var driver plan stamp profile packages)
    _vandrel_import_get("${driver}" COMMON PROFILE_ENTRIES INPUTS)
    get_property(cargo_stamp TARGET "${driver}" PROPERTY _VANDREL_STAMP)
    if(NOT profile STREQUAL "")
        _vandrel_profile_entries(profile_entries "${profile}")
    endif()
    cmake_path(GET plan PARENT_PATH tests_state)
    set(package_entries "")
    foreach(package IN LISTS packages)
        get_property(entries GLOBAL PROPERTY "_VANDREL_PACKAGE_ENTRIES_${package}")
        if(NOT entries)
            # A package that the import declared no target of: cargo finds it by name.
            set(entries "package ${package}\n")
        endif()
        string(APPEND package_entries "${entries}")
    endforeach()
    set(arguments "")
    foreach(argument IN LISTS ARGN)
        _vandrel_plan_entry(entry test_arg "${argument}")
        string(APPEND arguments "${entry}")
    endforeach()
    foreach(argument IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
        _vandrel_plan_entry(entry emulator "${argument}")
        string(APPEND arguments "${entry}")
    endforeach()
    _vandrel_plan_path(cmake cmake "${CMAKE_COMMAND}")
    _vandrel_rustdoc_environment(doc_environment)
    _vandrel_stamp_depfile(depfile depfile_entries "${stamp}")
    string(CONCAT text
        "# The test step of one vandrel_add_tests() call in one configuration, which\n"
        "# `vandrel-step tests` reads.\n"
        "${common}${profile_entries}state ${tests_state}\n${depfile_entries}"
        "${inputs}input ${plan}\ncargo_stamp ${cargo_stamp}\n"
        "${cmake}${doc_environment}${arguments}script ${tests_state}/tests.cmake\n"
        "${package_entries}")
    set(${text_var} "${text}" PARENT_SCOPE)
    set(${depfile_var} "${depfile}" PARENT_SCOPE)
endfunction()

# Writes the plans of the test steps of the import of `driver`, each with the link records of
# its packages (see _vandrel_finish_links).
function(_vandrel_finish_tests driver)
    get_target_property(tests "${driver}" _VANDREL_TESTS)
    if(NOT tests)
        return()
    endif()
    foreach(id IN LISTS tests)
        foreach(property IN ITEMS PLAN TEXT PACKAGES)
            string(TOLOWER "${property}" variable)
            get_target_property(${variable} "${driver}" "_VANDREL_TEST_${property}_${id}")
        endforeach()
        foreach(package IN LISTS packages)
            get_target_property(records "${driver}" "_VANDREL_LINK_RECORDS_${package}")
            if(records)
                string(APPEND text "${records}")
            endif()
        endforeach()
        file(GENERATE OUTPUT "${plan}" CONTENT "${text}")
    endforeach()
endfunction()

# Sets `out_var` to the driver of the one import that all packages in ARGN belong to.
function(_vandrel_driver_of_packages out_var)
    set(driver "")
    foreach(package IN LISTS ARGN)
        _vandrel_driver_of_package(package_driver "${package}" vandrel_add_tests)
        if(driver AND NOT driver STREQUAL package_driver)
            message(FATAL_ERROR "Vandrel: the packages belong to different imports; "
                "call vandrel_add_tests() once for each import.")
        endif()
        set(driver "${package_driver}")
    endforeach()
    set(${out_var} "${driver}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entry `doc_env RUSTDOC=<the rustdoc beside cargo>`, which runs the
# doc tests with the toolchain of the rustc beside cargo, unless RUSTDOC is set already or there
# is none.
function(_vandrel_rustdoc_environment out_var)
    set(${out_var} "" PARENT_SCOPE)
    cmake_path(GET VANDREL_CARGO PARENT_PATH cargo_dir)
    find_program(rustdoc NAMES rustdoc PATHS "${cargo_dir}" NO_DEFAULT_PATH NO_CACHE)
    if(rustdoc AND NOT DEFINED ENV{RUSTDOC})
        _vandrel_plan_path(entry doc_env "RUSTDOC=${rustdoc}")
        set(${out_var} "${entry}" PARENT_SCOPE)
    endif()
endfunction()

# Makes CTest read the tests script that the step writes into `<state>[/<config>]/<folder>`,
# or, before the first build, register one test that says so and fails.  With a `fixture`, a
# test of that fixture builds the target `step_driver` first, and every Rust test requires it.
function(_vandrel_include_tests state folder packages step_driver fixture)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(tests_file "${state}/${folder}/tests.cmake")
    if(multi_config)
        set(tests_file "${state}/\${CTEST_CONFIGURATION_TYPE}/${folder}/tests.cmake")
    endif()
    list(JOIN packages "," names)
    set(placeholder "${names}::NOT_BUILT")
    set(why "are listed by the build; build the project first")
    set(build_test "")
    set(required "")
    if(fixture)
        set(required "FIXTURES_REQUIRED [==[${fixture}]==]")
        set(why "were not built when CTest started; ${names}::build-rust-tests builds them: run \
CTest again")
        string(CONCAT build_test
            "set(_vandrel_config \"\")\n"
            "if(CTEST_CONFIGURATION_TYPE)\n"
            "  set(_vandrel_config --config \"\${CTEST_CONFIGURATION_TYPE}\")\n"
            "endif()\n"
            "add_test([==[${names}::build-rust-tests]==] \"${CMAKE_COMMAND}\" --build\n"
            "  [==[${CMAKE_BINARY_DIR}]==] --target [==[${step_driver}]==] \${_vandrel_config})\n"
            "set_tests_properties([==[${names}::build-rust-tests]==] PROPERTIES\n"
            "  FIXTURES_SETUP [==[${fixture}]==] LABELS build)\n")
    endif()
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/vandrel-${folder}.cmake")
    file(WRITE "${include_file}"
        "${build_test}"
        "if(EXISTS \"${tests_file}\")\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test([==[${placeholder}]==] \"${CMAKE_COMMAND}\" -E echo\n"
        "    \"The Rust tests of ${names} ${why}.\")\n"
        "  set_tests_properties([==[${placeholder}]==] PROPERTIES FAIL_REGULAR_EXPRESSION \".\"\n"
        "    ${required})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
