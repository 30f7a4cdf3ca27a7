# Functions of the build steps that run cargo, VandrelCargoStep.cmake and VandrelTestStep.cmake,
# which include this file after their plan.  Each step keeps a stamp, `stamp`, whose depfile
# `<stamp>.d` names what the step's outcome depends on.  Values that may hold paths are lines
# rather than lists, since a list cannot hold a path with a semicolon or a bracket.

# Sets `out_var` to `path` written in the depfile grammar of custom commands.
function(depfile_path out_var path)
    string(REPLACE "$" "$$" path "${path}")
    string(REPLACE "#" "\\#" path "${path}")
    string(REPLACE " " "\\ " path "${path}")
    set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the prerequisites of the dep-info file `file` in the depfile grammar, or to
# nothing when there is none.  Its first rule, `<artifact>: <source>...`, names them, with a blank
# in a path written `\ `.  Cargo writes absolute paths beside the artifacts; rustc's own files in
# `deps/`, which are all that test programs have, hold paths relative to the folder rustc ran in,
# the optional third argument.  On Windows the paths hold backslashes and a drive letter's colon.
function(read_dep_info out_var file)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT EXISTS "${file}")
        return()
    endif()
    file(READ "${file}" text)
    string(FIND "${text}" ": " separator)
    if(separator LESS 0)
        return()
    endif()
    math(EXPR separator "${separator} + 2")
    string(SUBSTRING "${text}" ${separator} -1 text)
    string(REGEX MATCH "^[^\r\n]*" text "${text}")
    string(ASCII 30 blank)
    string(ASCII 31 semicolon)
    string(REPLACE "\\ " "${blank}" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    if(CMAKE_HOST_WIN32)
        string(REPLACE "\\" "/" text "${text}")
    endif()
    string(REPLACE " " ";" paths "${text}")
    set(prerequisites "")
    foreach(path IN LISTS paths)
        if(path STREQUAL "")
            continue()
        endif()
        string(REPLACE "${blank}" " " path "${path}")
        string(REPLACE "${semicolon}" ";" path "${path}")
        if(ARGC GREATER 2 AND NOT IS_ABSOLUTE "${path}")
            set(path "${ARGV2}/${path}")
        endif()
        depfile_path(path "${path}")
        string(APPEND prerequisites "${path} ")
    endforeach()
    set(${out_var} "${prerequisites}" PARENT_SCOPE)
endfunction()

# Sets `<prefix>_count` in the caller to the number of non-empty lines of `text`, and
# `<prefix>_1`... to those lines.
function(split_lines prefix text)
    set(count 0)
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end LESS 0)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()
        if(NOT line STREQUAL "")
            math(EXPR count "${count} + 1")
            set(${prefix}_${count} "${line}" PARENT_SCOPE)
        endif()
    endwhile()
    set(${prefix}_count ${count} PARENT_SCOPE)
endfunction()

# Gives cargo the plan's `environment` (NAME=value lines), and no CARGO_TARGET_DIR, which would
# take the place of the target directory that the configuration folder names.
function(set_cargo_environment)
    unset(ENV{CARGO_TARGET_DIR})
    split_lines(variable "${environment}")
    foreach(index RANGE ${variable_count})
        if(index GREATER 0 AND variable_${index} MATCHES "^([^=]+)=(.*)$")
            set("ENV{${CMAKE_MATCH_1}}" "${CMAKE_MATCH_2}")
        endif()
    endforeach()
endfunction()

# Runs the command whose arguments are the lines of `command_lines` in `root`, its standard
# output into `output_file`; a failure ends the step after the command's own messages, with one
# that names `what`.
function(run_lines what command_lines output_file)
    split_lines(argument "${command_lines}")
    set(arguments "")
    foreach(index RANGE 1 ${argument_count})
        string(APPEND arguments " [==[${argument_${index}}]==]")
    endforeach()
    # Each argument between brackets reaches the program as it is, whatever it holds.
    cmake_language(EVAL CODE "execute_process(COMMAND ${arguments}
        WORKING_DIRECTORY [==[${root}]==]
        OUTPUT_FILE [==[${output_file}]==]
        RESULT_VARIABLE status)")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Vandrel: ${what} failed (${status}).")
    endif()
endfunction()

# Sets `out_var` to the blank-separated `prerequisites` with each one once, a line each: the
# dep-info of every crate repeats the sources of the crates it depends on, and the build tool
# reads the depfile in every run.  Paths with brackets, which a list cannot hold, stay as they
# are (no path holds a semicolon here).
function(distinct_prerequisites out_var prerequisites)
    if(prerequisites MATCHES "[][]")
        set(${out_var} "${prerequisites}" PARENT_SCOPE)
        return()
    endif()
    string(ASCII 31 blank)
    string(REPLACE "\\ " "${blank}" prerequisites "${prerequisites}")
    string(REGEX REPLACE " +" ";" prerequisites "${prerequisites}")
    list(REMOVE_ITEM prerequisites "")
    list(REMOVE_DUPLICATES prerequisites)
    list(JOIN prerequisites " \\\n  " prerequisites)
    string(REPLACE "${blank}" "\\ " prerequisites "${prerequisites}")
    set(${out_var} "${prerequisites}" PARENT_SCOPE)
endfunction()

# Writes the depfile of `stamp` with the depfile text `prerequisites` and the files that are the
# lines of `inputs`, and touches the stamp; or, unless `complete`, removes the stamp, so that the
# step runs again.  The depfile names the stamp as `depfile_target`, when the plan sets it: that
# is Ninja's name for it, relative to the top build folder, and an input in that folder, such as
# a library that the build makes, gets its name relative to it too, or Ninja would not see that
# the build changed it.
function(finish_step complete prerequisites inputs)
    set(top "")
    if(DEFINED depfile_target)
        string(LENGTH "${stamp}" stamp_length)
        string(LENGTH "${depfile_target}" target_length)
        math(EXPR top_length "${stamp_length} - ${target_length}")
        string(SUBSTRING "${stamp}" 0 ${top_length} top)
        if(NOT "${top}${depfile_target}" STREQUAL stamp)
            set(top "")
        endif()
    endif()
    string(LENGTH "${top}" top_length)
    split_lines(input "${inputs}")
    foreach(index RANGE 1 ${input_count})
        set(input "${input_${index}}")
        string(FIND "${input}" "${top}" found)
        if(NOT top STREQUAL "" AND found EQUAL 0)
            string(SUBSTRING "${input}" ${top_length} -1 input)
        endif()
        depfile_path(input "${input}")
        string(APPEND prerequisites "${input} ")
    endforeach()
    # Ninja's depfile reader ends a path at these characters, and CMake's rewriting of the
    # depfile for Makefiles at a semicolon: such an input cannot be tracked.
    if(prerequisites MATCHES "[;'\"&*?<>|^`\t]")
        set(complete FALSE)
        message(STATUS "Vandrel: a path that the Rust build reads holds '${CMAKE_MATCH_0}', "
            "which the build tool cannot track; cargo will run in every build.")
    endif()
    if(complete)
        if(NOT DEFINED depfile_target)
            set(depfile_target "${stamp}")
        endif()
        depfile_path(target "${depfile_target}")
        distinct_prerequisites(prerequisites "${prerequisites}")
        file(WRITE "${stamp}.d" "${target}: ${prerequisites}\n")
        file(TOUCH "${stamp}")
    else()
        file(REMOVE "${stamp}")
    endif()
endfunction()

# Writes `text` into `file` unless it holds that already, so that nothing relinks for nothing.
function(write_if_different file text)
    if(EXISTS "${file}")
        file(READ "${file}" current)
        if(current STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${file}" "${text}")
endfunction()

# Sets `out_var` to cargo's JSON messages of the kind `reason` in the file `messages`, one item
# each, with ASCII 31 in place of every semicolon, which would split them.
function(cargo_messages out_var reason)
    file(READ "${messages}" text)
    string(ASCII 31 separator)
    string(REPLACE ";" "${separator}" text "${text}")
    string(REGEX MATCHALL "{\"reason\":\"${reason}\"[^\n]*" lines "${text}")
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()
