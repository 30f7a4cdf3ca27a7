# The CHECK_RUST_TESTS steps of run_case.cmake, which includes this file, for the both_ways
# project configured with E2E_TESTS: the CTest tests that vandrel_add_tests() registers for the
# package mathcore, their labels, a parallel run, a failing Rust test, a selection with -R, a
# source tree that the tests leave as it was, and when the test step runs.

# Every test, as <name>|<labels>|<disabled or nothing>.
set(expected_tests
    "mathcore::doc-tests|doc|"
    "mathcore::public_api::triples_through_the_public_api|integration|"
    "mathcore::tests::fails_on_request|unit|"
    "mathcore::tests::too_slow_for_every_run|unit|disabled"
    "mathcore::tests::triples_negative_numbers|unit|"
    "mathcore::tests::triples_small_numbers|unit|")

# Sets `out_var` to the tests that CTest knows in `config`, in the form of `expected_tests`.
function(registered_tests out_var config)
    run_step("list the tests (${config})" 0
        "${CMAKE_CTEST_COMMAND}" --test-dir "${build_dir}" -C "${config}" --show-only=json-v1)
    string(JSON count LENGTH "${output}" tests)
    set(tests "")
    foreach(index RANGE ${count})
        if(index EQUAL count)
            break()
        endif()
        string(JSON name GET "${output}" tests ${index} name)
        set(labels "")
        set(disabled "")
        string(JSON properties_count LENGTH "${output}" tests ${index} properties)
        foreach(property RANGE ${properties_count})
            if(property EQUAL properties_count)
                break()
            endif()
            string(JSON property_name GET "${output}" tests ${index} properties ${property} name)
            string(JSON value GET "${output}" tests ${index} properties ${property} value)
            if(property_name STREQUAL "LABELS")
                string(JSON labels GET "${value}" 0)
            elseif(property_name STREQUAL "DISABLED" AND value)
                set(disabled disabled)
            endif()
        endforeach()
        list(APPEND tests "${name}|${labels}|${disabled}")
    endforeach()
    list(SORT tests)
    set(${out_var} "${tests}" PARENT_SCOPE)
endfunction()

# Runs CTest on `config` with the arguments in ARGN; sets `output` in the caller.
function(run_ctest what expected_status config)
    run_step("${what} (${config})" ${expected_status}
        "${CMAKE_CTEST_COMMAND}" --test-dir "${build_dir}" -C "${config}" ${ARGN})
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(check_rust_tests)
    foreach(config IN LISTS CONFIGS)
        registered_tests(tests "${config}")
        if(NOT tests STREQUAL expected_tests)
            string(REPLACE ";" "\n  " tests "${tests}")
            message(FATAL_ERROR "e2e: CTest knows these tests in ${config}:\n  ${tests}")
        endif()

        run_ctest("run the tests" 0 "${config}" -j4 --output-on-failure)
        expect_match("the test run" "${output}" "100% tests passed, 0 tests failed out of 5")

        set(ENV{E2E_FAIL} 1)
        run_ctest("run the tests with E2E_FAIL" FAIL "${config}" -j4 --output-on-failure)
        unset(ENV{E2E_FAIL})
        set(failed "\n[\t ]+[0-9]+ - mathcore::tests::fails_on_request \\(Failed\\)")
        expect_match("the failing test run" "${output}" "1 tests failed out of 5.*${failed}")
        expect_match("the failing test's output" "${output}" "E2E_FAIL is set")

        run_ctest("run the tests that -R selects" 0 "${config}" -R "::triples_")
        expect_match("the selected tests" "${output}" "100% tests passed, 0 tests failed out of 3")
    endforeach()

    list_source_tree(source_after_tests)
    if(NOT source_before STREQUAL source_after_tests)
        message(FATAL_ERROR "e2e: the tests wrote to the source tree:\nbefore: ${source_before}\n"
            "after: ${source_after_tests}")
    endif()
    check_test_step_runs()
endfunction()

# The test step runs after the cargo step, and in the same build: again when the cargo step
# ran for an input of its own, and for a renamed test.
function(check_test_step_runs)
    list(GET CONFIGS 0 config)
    file(TOUCH "${source_dir}/rust/mathlink/src/lib.rs")
    build("${config}")
    expect_match("the build after touching mathlink" "${output}"
        "Building the Rust targets[^\n]*\n.*Building and listing the Rust tests of mathcore")
    build("${config}")
    if(output MATCHES "Building (the|and listing the) Rust [^\n]*")
        message(FATAL_ERROR "e2e: the build after that ran a step: ${CMAKE_MATCH_0}")
    endif()
    edit_source(rust/mathcore/src/lib.rs "fn triples_small_numbers" "fn triples_tiny_numbers")
    build("${config}")
    registered_tests(tests "${config}")
    if(NOT "mathcore::tests::triples_tiny_numbers|unit|" IN_LIST tests)
        message(FATAL_ERROR "e2e: a renamed test is not known after one build: ${tests}")
    endif()
endfunction()
