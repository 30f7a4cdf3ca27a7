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
        message(FATAL_ERROR "vandrel_add_tests: ${arg_KEYWORDS_MISSING_VALUES} needs a value.")
    endif()
    set(packages ${arg_UNPARSED_ARGUMENTS})
    if(NOT packages)
        message(FATAL_ERROR "vandrel_add_tests: name the Cargo packages whose tests to add.")
    endif()
    _vandrel_driver_of_packages(driver ${packages})
    foreach(property IN ITEMS STATE CONFIG_STATE ROOT MANIFEST ENVIRONMENT PROFILE_OPTIONS
            OTHER_OPTIONS INPUTS ALL)
        string(TOLOWER "${property}" variable)
        get_target_property(${variable} "${driver}" "_VANDREL_${property}")
    endforeach()
    if(DEFINED arg_PROFILE)
        _vandrel_profile_selection(profile_options profile_dir "${arg_PROFILE}")
    endif()

    string(SHA1 id "${CMAKE_CURRENT_BINARY_DIR}|${packages}")
    string(SUBSTRING "${id}" 0 8 id)
    set(tests_state "${config_state}/tests-${id}")
    set(cargo_prefix "${VANDREL_CARGO}" test --config "${config_state}/.cargo/config"
        --manifest-path "${manifest}" --target "${VANDREL_RUST_TARGET}")
    set(build_command ${cargo_prefix} --no-run --message-format json-render-diagnostics)
    foreach(package IN LISTS packages)
        list(APPEND build_command --package "${package}")
    endforeach()
    list(APPEND build_command ${profile_options} ${other_options})
    _vandrel_rustdoc_environment(doc_environment)
    set(plan "${tests_state}/test-step.cmake")
    _vandrel_plan_text(text
        SET:root "${root}"
        SET:command ${build_command}
        SET:doc_command "${CMAKE_COMMAND}" -E env --unset=CARGO_TARGET_DIR ${environment}
            ${doc_environment} ${cargo_prefix} --doc ${profile_options} ${other_options}
        SET:environment ${environment}
        SET:packages ${packages}
        SET:test_args ${arg_ARGS}
        SET:tests_state "${tests_state}"
        SET:inputs ${inputs} "${plan}")
    file(GENERATE OUTPUT "${plan}" CONTENT "${text}")

    cmake_path(GET root FILENAME workspace)
    string(MAKE_C_IDENTIFIER "${workspace}" workspace)
    set(step_driver "vandrel-tests_${workspace}-${id}")
    list(JOIN packages ", " package_list)
    _vandrel_add_step(DRIVER "${step_driver}" ALL "${all}" STAMP "${tests_state}/tests.stamp"
        PLAN "${plan}" SCRIPT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VandrelTestStep.cmake"
        WORKING_DIRECTORY "${root}" BYPRODUCTS "${tests_state}/tests.cmake"
        COMMENT "Building and listing the Rust tests of ${package_list}")
    # One cargo at a time in the import's target directory.
    add_dependencies("${step_driver}" "${driver}")
    _vandrel_include_tests("${state}" "tests-${id}" "${packages}")
endfunction()

# Sets `out_var` to the driver of the one import that all packages in ARGN belong to.
function(_vandrel_driver_of_packages out_var)
    set(driver "")
    foreach(package IN LISTS ARGN)
        _vandrel_driver_of_package(package_driver "${package}" vandrel_add_tests)
        if(driver AND NOT driver STREQUAL package_driver)
            message(FATAL_ERROR "vandrel_add_tests: the packages belong to different imports; "
                "call vandrel_add_tests() once for each import.")
        endif()
        set(driver "${package_driver}")
    endforeach()
    set(${out_var} "${driver}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to RUSTDOC=<the rustdoc beside cargo>, which runs the doc tests with the
# toolchain of the rustc beside cargo, unless RUSTDOC is set already or there is none.
function(_vandrel_rustdoc_environment out_var)
    set(${out_var} "" PARENT_SCOPE)
    cmake_path(GET VANDREL_CARGO PARENT_PATH cargo_dir)
    find_program(rustdoc NAMES rustdoc PATHS "${cargo_dir}" NO_DEFAULT_PATH NO_CACHE)
    if(rustdoc AND NOT DEFINED ENV{RUSTDOC})
        set(${out_var} "RUSTDOC=${rustdoc}" PARENT_SCOPE)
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
