# The CHECK_INCREMENTAL steps of run_case.cmake, which includes this file: which edits start
# cargo, how often, and what the build then does.  Cargo's starts are counted in the log that
# logging_cargo writes.

# Sets `out_var` to how many logged cargo starts have the subcommand `command`.
function(count_cargo_starts out_var command)
    set(lines "")
    if(EXISTS "${cargo_log}")
        file(STRINGS "${cargo_log}" lines REGEX "^${command}( |$)")
    endif()
    list(LENGTH lines count)
    set(${out_var} ${count} PARENT_SCOPE)
endfunction()

# Fails the case unless `what` started `cargo build` `expected` times; then clears the log.
function(expect_cargo_builds what expected)
    count_cargo_starts(count build)
    if(NOT count EQUAL expected)
        message(FATAL_ERROR "e2e: ${what} started cargo build ${count} times, not ${expected}")
    endif()
    file(REMOVE "${cargo_log}")
endfunction()

# One `cargo metadata` (the tool's) and one `cargo -vV` in a configure step: the manifest is the
# workspace's root, so no `cargo locate-project` is needed.
function(expect_configure_starts)
    count_cargo_starts(metadata metadata)
    count_cargo_starts(locate locate-project)
    count_cargo_starts(version -vV)
    if(NOT metadata EQUAL 1 OR NOT locate EQUAL 0 OR NOT version EQUAL 1)
        file(READ "${cargo_log}" log)
        message(FATAL_ERROR "e2e: the configure step started cargo so:\n${log}")
    endif()
    expect_cargo_builds("the configure step" 0)
endfunction()

# Builds `config`, expects `cargo_builds` starts of `cargo build`, and runs the program, whose
# output must match `pattern`; sets `build_output` to what the build printed.
function(build_and_expect what config cargo_builds pattern)
    build("${config}")
    set(build_output "${output}" PARENT_SCOPE)
    expect_cargo_builds("${what}" ${cargo_builds})
    set(EXPECT "${pattern}")
    set(ASSERTIONS "")
    run_program("${config}")
endfunction()

function(expect_no_work what)
    if(output MATCHES "${work_pattern}")
        message(FATAL_ERROR "e2e: ${what} did work: ${CMAKE_MATCH_0}")
    endif()
endfunction()

function(check_incremental_builds)
    list(GET CONFIGS 0 config)
    set(artifact_dir "${build_dir}")
    if(GENERATOR MATCHES "Multi-Config")
        string(APPEND artifact_dir "/${config}")
    endif()
    set(library rust/greeting/src/lib.rs)
    file(REMOVE "${cargo_log}")

    build("${config}")
    expect_cargo_builds("a build without changes" 0)
    expect_no_work("a build without changes")

    edit_source("${library}" "a + b)"
        "a + b + if cfg!(feature = \"bonus\") { 100 } else { 10 })")
    build_and_expect("an edit of the library" "${config}" 1 "sum: 15\n")
    build("${config}")
    expect_match("the build after the edit" "${build_output}" "Compiling greeting")
    if(build_output MATCHES "Compiling (stamp|extra)")
        message(FATAL_ERROR "e2e: an edit of greeting recompiled another crate")
    endif()
    expect_match("the build after the edit" "${build_output}" "Linking CXX executable")
    build("${config}")
    expect_cargo_builds("a build without changes after the edit" 0)
    expect_no_work("a build without changes after the edit")

    file(APPEND "${source_dir}/rust/greeting/Cargo.toml"
        "\n[features]\ndefault = [\"bonus\"]\nbonus = []\n")
    build_and_expect("a feature switched on in the manifest" "${config}" 1 "sum: 105\n")
    expect_match("the build after the manifest edit" "${build_output}"
        "Re-running CMake|-- Configuring done")

    file(GLOB copies "${artifact_dir}/libgreeting.*")
    file(REMOVE ${copies})
    build_and_expect("a deleted copy" "${config}" 1 "sum: 105\n")
    foreach(copy IN LISTS copies)
        if(NOT EXISTS "${copy}")
            message(FATAL_ERROR "e2e: the build did not make ${copy} again")
        endif()
    endforeach()

    file(APPEND "${source_dir}/${library}" "this is not Rust\n")
    run_step("a build of a broken library" FAIL
        "${CMAKE_COMMAND}" --build "${build_dir}" --config "${config}")
    expect_cargo_builds("a build of a broken library" 1)
    edit_source("${library}" "this is not Rust\n" "")
    build_and_expect("the build after the fix" "${config}" 1 "sum: 105\n")
    build("${config}")
    expect_cargo_builds("a build without changes after the fix" 0)

    run_step("configure with VANDREL_ALWAYS_RUN_CARGO" 0 "${CMAKE_COMMAND}"
        -DVANDREL_ALWAYS_RUN_CARGO=ON "${build_dir}")
    file(REMOVE "${cargo_log}")
    foreach(round IN ITEMS 1 2)
        build("${config}")
        expect_cargo_builds("build ${round} with VANDREL_ALWAYS_RUN_CARGO" 1)
    endforeach()
endfunction()
