# The CHECK_CBINDGEN steps of run_case.cmake, which includes this file, for the project cbindgen/
# with VANDREL_CARGO set to logging_cargo: which edits run cargo and cbindgen, and what the
# programs print and the builds compile then.  Each cbindgen run starts one `cargo metadata`,
# which the log of cargo starts counts.
include("${CMAKE_CURRENT_LIST_DIR}/incremental.cmake")

# Builds every configuration once; fails the case unless each build started `cargo build`
# `builds` times and cbindgen `headers` times, printed what matches `expected` (when not empty)
# and nothing that matches `unexpected` (NONE: nothing compiled, linked or generated), and unless
# the C program's output then matches `program_pattern`.
function(build_and_count what builds headers expected unexpected program_pattern)
    foreach(config IN LISTS CONFIGS)
        build("${config}")
        count_cargo_starts(runs metadata)
        if(NOT runs EQUAL headers)
            message(FATAL_ERROR "e2e: ${what} (${config}) ran cbindgen ${runs} times, not "
                "${headers}")
        endif()
        expect_cargo_builds("${what} (${config})" ${builds})
        if(NOT expected STREQUAL "")
            expect_match("the build after ${what} (${config})" "${output}" "${expected}")
        endif()
        if(unexpected STREQUAL "NONE")
            set(unexpected "${work_pattern}")
        endif()
        if(NOT unexpected STREQUAL "" AND output MATCHES "${unexpected}")
            message(FATAL_ERROR "e2e: the build after ${what} (${config}) did what it must not: "
                "${CMAKE_MATCH_0}")
        endif()
        set(EXPECT "${program_pattern}")
        set(ASSERTIONS "")
        run_one_program("${config}" app)
    endforeach()
endfunction()

function(check_cbindgen_edits)
    set(library rust/geo-shapes/src/lib.rs)
    file(REMOVE "${cargo_log}")

    # A new function and a constant reach both headers; the C program calls the function.
    edit_source("${library}" "/// The name of the library." "\
/// Set once the library has `geo_area`.
pub const GEO_HAS_AREA: i32 = 1;

/// The area of the rectangle with the corners `a` and `b`.
#[no_mangle]
pub extern \"C\" fn geo_area(a: Point, b: Point) -> i32 {
    (a.x - b.x).abs() * (a.y - b.y).abs()
}

/// The name of the library.")
    build_and_count("an edit that adds a function" 1 2 "Building CXX object" ""
        "^distance: 7\narea: 12\n")
    build_and_count("a build without changes after it" 0 0 "" NONE "area: 12\n")

    # The same headers: cargo and cbindgen run, nothing compiles again, the programs relink.
    edit_source("${library}" "(a.x - b.x).abs() + (a.y - b.y).abs()"
        "(b.x - a.x).abs() + (b.y - a.y).abs()")
    build_and_count("an edit of a function's body" 1 2 "Linking C" "Building (C|CXX) object"
        "^distance: 7\n")

    # The package's cbindgen.toml, which only the C header reads: no cargo, one cbindgen.
    edit_source(rust/geo-shapes/cbindgen.toml "from the package's" "edited in the package's")
    build_and_count("an edit of cbindgen.toml" 0 1 "Building C object" "Building CXX object"
        "note: edited in the package's cbindgen.toml\n")

    # A configuration that cbindgen cannot read fails the build with cbindgen's message; once it
    # is mended, the next build runs cbindgen again, and the same header compiles nothing.
    edit_source(cbindgen-cpp.toml "namespace = \"geo\"" "namespace = [")
    foreach(config IN LISTS CONFIGS)
        run_step("build ${config} with a broken configuration" FAIL "${CMAKE_COMMAND}" --build
            "${build_dir}" --config "${config}")
        expect_match("the failed build (${config})" "${output}" "Couldn't parse config file")
    endforeach()
    edit_source(cbindgen-cpp.toml "namespace = [" "namespace = \"geo\"")
    file(REMOVE "${cargo_log}")
    build_and_count("the mended configuration" 0 1 "" "Building (C|CXX) object" "area: 12\n")
endfunction()
