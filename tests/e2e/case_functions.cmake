# Functions of the end-to-end scripts (run_case.cmake and the scripts of cases with several
# projects or build trees), which include this file.  They read `source_dir`, the copy of the
# project that a case works on.

set(step_timeout 900)

# Runs a command, shows its output, and sets `output` in the caller; fails the case when the
# command's exit status is not `expected_status` (0, or FAIL for any failure).  Each argument
# reaches the command as it is, even a path with an unbalanced bracket, which a list cannot hold.
function(run_step what expected_status)
    message(STATUS "e2e: ${what}")
    set(arguments "")
    foreach(index RANGE 2 ${ARGC})
        if(index LESS ARGC)
            string(APPEND arguments " [==[${ARGV${index}}]==]")
        endif()
    endforeach()
    cmake_language(EVAL CODE "execute_process(COMMAND ${arguments}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE step_output
        ERROR_VARIABLE step_output
        TIMEOUT ${step_timeout})")
    message("${step_output}")
    if(expected_status STREQUAL "FAIL" AND status EQUAL 0)
        message(FATAL_ERROR "e2e: ${what} succeeded, but it must fail")
    elseif(NOT expected_status STREQUAL "FAIL" AND NOT status EQUAL expected_status)
        message(FATAL_ERROR "e2e: ${what} failed (${status})")
    endif()
    set(output "${step_output}" PARENT_SCOPE)
endfunction()

function(expect_match what text pattern)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "e2e: ${what} does not match '${pattern}'")
    endif()
endfunction()

# Replaces `from` by `to` in the file `path` of the source tree.
function(edit_source path from to)
    file(READ "${source_dir}/${path}" text)
    string(FIND "${text}" "${from}" found)
    if(found LESS 0)
        message(FATAL_ERROR "e2e: ${path} holds no '${from}'")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${source_dir}/${path}" "${text}")
endfunction()

# Sets `out_var` to every file and folder below the source tree, with its time stamp.
function(list_source_tree out_var)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${source_dir}" "${source_dir}/*")
    set(listing "")
    foreach(entry IN LISTS entries)
        file(TIMESTAMP "${source_dir}/${entry}" stamp "%s")
        list(APPEND listing "${entry}@${stamp}")
    endforeach()
    set(${out_var} "${listing}" PARENT_SCOPE)
endfunction()
