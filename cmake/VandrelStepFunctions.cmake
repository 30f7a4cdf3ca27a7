# Functions of the build steps that run cargo, VandrelCargoStep.cmake and VandrelTestStep.cmake,
# which include this file after their plan.  Each step keeps a stamp, `stamp`, whose depfile
# `<stamp>.d` names what the step's outcome depends on.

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

# Gives cargo the plan's `environment` (NAME=value items), and no CARGO_TARGET_DIR, which would
# take the place of the target directory that the configuration folder names.
function(set_cargo_environment)
    unset(ENV{CARGO_TARGET_DIR})
    foreach(variable IN LISTS environment)
        string(REGEX MATCH "^([^=]+)=(.*)$" variable "${variable}")
        set("ENV{${CMAKE_MATCH_1}}" "${CMAKE_MATCH_2}")
    endforeach()
endfunction()

# Writes the depfile of `stamp` with the depfile text `prerequisites` and the files in ARGN, and
# touches the stamp; or, unless `complete`, removes the stamp, so that the step runs again.
function(finish_step complete prerequisites)
    foreach(input IN LISTS ARGN)
        depfile_path(input "${input}")
        string(APPEND prerequisites "${input} ")
    endforeach()
    if(complete)
        depfile_path(target "${stamp}")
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
