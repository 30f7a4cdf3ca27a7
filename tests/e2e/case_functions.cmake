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
    # A step's output is shown only when the case fails on it, so that the failure is what a
    # short excerpt of the test's output shows first.
    if(expected_status STREQUAL "FAIL" AND status EQUAL 0)
        message(FATAL_ERROR "e2e: ${what} succeeded, but it must fail:\n${step_output}")
    elseif(NOT expected_status STREQUAL "FAIL" AND NOT status EQUAL expected_status)
        message(FATAL_ERROR "e2e: ${what} failed (${status}):\n${step_output}")
    endif()
    set(output "${step_output}" PARENT_SCOPE)
endfunction()

function(expect_match what text pattern)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "e2e: ${what} does not match '${pattern}':\n${text}")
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

# Ends the case as skipped, with "e2e: skipped" and the reason, when a path of `required` (a list)
# does not exist: Debian's packaged crates, say, which a case builds offline.
macro(skip_without required)
    foreach(path IN ITEMS ${required})
        if(NOT EXISTS "${path}")
            message(STATUS "e2e: skipped: ${path} is missing")
            return()
        endif()
    endforeach()
endmacro()

# Makes the case's Wine prefix and starts a Wine server that outlives each of its programs by a
# minute. Wine's server ends as soon as its last program has, and a program that starts while it
# shuts down fails ("recvmsg: Connection reset by peer"): on a fast machine, the second program of
# a case or a test listed right after the build. Wine's own services start with the first program
# of that server and run as long as it: that program is wineboot, writing to a file, so that they
# hold no pipe that a step reads to its end.
function(start_wine)
    set(log "${CASE_DIR}/wineboot.log")
    foreach(command IN ITEMS "wineboot;--init" "wineserver;--wait" "wineserver;--persistent=60"
            "wineboot")
        execute_process(COMMAND ${command} RESULT_VARIABLE status INPUT_FILE /dev/null
            OUTPUT_FILE "${log}.part" ERROR_FILE "${log}.part" TIMEOUT ${step_timeout})
        file(READ "${log}.part" text)
        file(APPEND "${log}" "${text}")
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "e2e: starting Wine: '${command}' failed (${status}):\n${text}")
        endif()
    endforeach()
endfunction()
