# vandrel_add_tests(), documented in Vandrel.cmake, which includes this file.
#
# Like gtest_discover_tests(), the tests are found by the build: a step per call and
# configuration runs `cargo test --no-run` with the import's configuration folder, so into the
# import's own target directory, lists the tests of every test program it built, and writes a
# CTest script of one test per Rust test.  The step keeps a stamp with a depfile, as the cargo
# step does, so that it runs only when a Rust input changed.  CTest includes the script through
# the directory's TEST_INCLUDE_FILES.
include_guard(GLOBAL)

function(vandrel_add_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROFILE" "ARGS")
    if(arg_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR "Vandrel: ${arg_KEYWORDS_MISSING_VALUES} needs a value.")
    endif()
    set(packages ${arg_UNPARSED_ARGUMENTS})
    if(NOT packages)
        message(FATAL_ERROR "Vandrel: name the Cargo packages whose tests to add.")
    endif()
    _vandrel_driver_of_packages(driver ${packages})
    get_target_property(state "${driver}" _VANDREL_STATE)
    get_target_property(config_state "${driver}" _VANDREL_CONFIG_STATE)
    get_target_property(all "${driver}" _VANDREL_ALL)
    get_target_property(root "${driver}" _VANDREL_ROOT)
    string(SHA1 id "${CMAKE_CURRENT_BINARY_DIR}|${packages}")
    string(SUBSTRING "${id}" 0 8 id)
    set(tests_state "${config_state}/tests-${id}")
    set(stamp "${tests_state}/tests.stamp")
    set(plan "${tests_state}/test-step.cmake")
    _vandrel_test_plan(text depfile "${driver}" "${plan}" "${stamp}" "${arg_PROFILE}"
        "${packages}" ${arg_ARGS})
    file(GENERATE OUTPUT "${plan}" CONTENT "${text}")

    cmake_path(GET root FILENAME workspace)
    string(MAKE_C_IDENTIFIER "${workspace}" workspace)
    set(step_driver "vandrel-tests_${workspace}-${id}")
    list(JOIN packages ", " package_list)
    _vandrel_add_step(DRIVER "${step_driver}" ALL "${all}" STAMP "${stamp}" DEPFILE "${depfile}"
        PLAN "${plan}" SCRIPT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VandrelTestStep.cmake"
        BYPRODUCTS "${tests_state}/tests.cmake"
        COMMENT "Building and listing the Rust tests of ${package_list}")
    # One cargo at a time in the import's target directory.
    add_dependencies("${step_driver}" "${driver}")
    _vandrel_include_tests("${state}" "tests-${id}" "${packages}")
endfunction()

# Sets `text_var` to the plan of the test step of `packages` of the import of `driver`, whose
# plan is `plan` and stamp `stamp`, with the cargo profile `profile` (or the import's when it is
# empty) and the test arguments in ARGN; sets `depfile_var` to the step's DEPFILE.  Values one to
# a line, as in the cargo step's plan.
function(_vandrel_test_plan text_var depfile_var driver plan stamp profile packages)
    foreach(property IN ITEMS CONFIG_STATE ROOT MANIFEST TRIPLE ENVIRONMENT PROFILE_OPTIONS
            OTHER_OPTIONS INPUTS)
        string(TOLOWER "${property}" variable)
        get_target_property(${variable} "${driver}" "_VANDREL_${property}")
    endforeach()
    if(NOT profile STREQUAL "")
        _vandrel_profile_selection(profile_options profile_dir "${profile}")
    endif()
    cmake_path(GET plan PARENT_PATH tests_state)
    string(CONCAT cargo_test "${VANDREL_CARGO}\ntest\n--config\n${config_state}/.cargo/config\n"
        "--manifest-path\n${manifest}\n--target\n${triple}\n")
    set(package_lines "")
    foreach(package IN LISTS packages)
        string(APPEND package_lines "--package\n${package}\n")
    endforeach()
    _vandrel_lines(options ${profile_options} ${other_options})
    _vandrel_lines(test_args ${ARGN})
    _vandrel_rustdoc_environment(doc_environment)
    _vandrel_stamp_depfile(depfile depfile_line "${stamp}")
    string(CONCAT text
        "set(root [==[${root}]==])\n"
        "set(command [==[${cargo_test}--no-run\n--message-format\njson-render-diagnostics\n"
        "${package_lines}${options}]==])\n"
        "set(doc_command [==[${CMAKE_COMMAND}\n-E\nenv\n--unset=CARGO_TARGET_DIR\n"
        "${environment}${doc_environment}${cargo_test}--doc\n${options}]==])\n"
        "set(environment [==[${environment}]==])\n"
        "set(packages [==[${packages}]==])\n"
        "set(test_args [==[${test_args}]==])\n"
        "set(tests_state [==[${tests_state}]==])\n"
        "set(inputs [==[${inputs}${plan}\n]==])\n"
        "${depfile_line}")
    set(${text_var} "${text}" PARENT_SCOPE)
    set(${depfile_var} "${depfile}" PARENT_SCOPE)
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

# Sets `out_var` to the line RUSTDOC=<the rustdoc beside cargo>, which runs the doc tests with
# the toolchain of the rustc beside cargo, unless RUSTDOC is set already or there is none.
function(_vandrel_rustdoc_environment out_var)
    set(${out_var} "" PARENT_SCOPE)
    cmake_path(GET VANDREL_CARGO PARENT_PATH cargo_dir)
    find_program(rustdoc NAMES rustdoc PATHS "${cargo_dir}" NO_DEFAULT_PATH NO_CACHE)
    if(rustdoc AND NOT DEFINED ENV{RUSTDOC})
        set(${out_var} "RUSTDOC=${rustdoc}\n" PARENT_SCOPE)
    endif()
endfunction()

# Makes CTest read the tests script that the step writes into `<state>[/<config>]/<folder>`,
# or, before the first build, register one test that says so and fails.
function(_vandrel_include_tests state folder packages)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(tests_file "${state}/${folder}/tests.cmake")
    if(multi_config)
        set(tests_file "${state}/\${CTEST_CONFIGURATION_TYPE}/${folder}/tests.cmake")
    endif()
    list(JOIN packages "," names)
    set(placeholder "${names}::NOT_BUILT")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/vandrel-${folder}.cmake")
    file(WRITE "${include_file}"
        "if(EXISTS \"${tests_file}\")\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test([==[${placeholder}]==] \"${CMAKE_COMMAND}\" -E echo\n"
        "    \"The Rust tests of ${names} are listed by the build; build the project first.\")\n"
        "  set_tests_properties([==[${placeholder}]==] PROPERTIES FAIL_REGULAR_EXPRESSION \".\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
