# Internal part of the Vandrel module: how it writes values that reach a build step as they are,
# whatever a path holds: the entries of the plans that `vandrel-step` reads, which
# file(GENERATE) writes, the arguments of the build commands, and the strings of the cargo
# configuration it writes.  Included by Vandrel.cmake.
#
# The rule of the whole module for paths: no path goes through a CMake list, which cannot hold an
# item with a semicolon or an unbalanced bracket.  Paths travel as text of one path a line (no
# folder of an import may hold a line break: _vandrel_check_path), as properties read whole, or
# as bracket arguments of generated code (_vandrel_bracket_arguments).  Only names (of targets,
# packages, features, configurations) make lists.  A record of an artifact is one such name-only
# text, `<rust target>|<kind>|<package>|<file>` (_vandrel_artifact_fields).

include_guard(GLOBAL)

# Sets, in the caller, `<prefix>_target`, `<prefix>_kind`, `<prefix>_package` and `<prefix>_file`
# to the fields of the artifact record `record`.
macro(_vandrel_artifact_fields prefix record)
    string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([^|]*)[|](.*)$" ${prefix}_target "${record}")
    set(${prefix}_target "${CMAKE_MATCH_1}")
    set(${prefix}_kind "${CMAKE_MATCH_2}")
    set(${prefix}_package "${CMAKE_MATCH_3}")
    set(${prefix}_file "${CMAKE_MATCH_4}")
endmacro()

# Sets `out_var` to the configurations that have folders of their own (those of a
# multi-configuration generator), or to nothing for a single-configuration generator.
function(_vandrel_configuration_folders out_var)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(${out_var} "" PARENT_SCOPE)
    if(multi_config)
        if(NOT CMAKE_CONFIGURATION_TYPES)
            message(FATAL_ERROR "Vandrel: CMAKE_CONFIGURATION_TYPES is empty.")
        endif()
        set(${out_var} ${CMAKE_CONFIGURATION_TYPES} PARENT_SCOPE)
    endif()
endfunction()

# Sets `out_var` to `text` written so that a generator-expression context reads it as it is: a
# folder may be named `$<...>`.  `$$<0:><` reads as `$<`, and nothing after it is evaluated.
function(_vandrel_genex_literal out_var text)
    string(REPLACE "$<" "$$<0:><" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to `text`, which may hold generator expressions, with each `,` and `>` outside
# them written as `$<COMMA>` and `$<ANGLE-R>`, so that it can stand inside another expression.
function(_vandrel_genex_argument out_var text)
    set(result "")
    set(depth 0)
    while(NOT text STREQUAL "")
        if(text MATCHES "^([^$>,]+)(.*)$")
            string(APPEND result "${CMAKE_MATCH_1}")
        elseif(text MATCHES "^([$]<)(.*)$")
            math(EXPR depth "${depth} + 1")
            string(APPEND result "$<")
        elseif(text MATCHES "^([$])(.*)$")
            string(APPEND result "$")
        elseif(text MATCHES "^(>)(.*)$" AND depth GREATER 0)
            math(EXPR depth "${depth} - 1")
            string(APPEND result ">")
        elseif(text MATCHES "^(>)(.*)$")
            string(APPEND result "$<ANGLE-R>")
        elseif(text MATCHES "^(,)(.*)$" AND depth GREATER 0)
            string(APPEND result ",")
        elseif(text MATCHES "^(,)(.*)$")
            string(APPEND result "$<COMMA>")
        endif()
        set(text "${CMAKE_MATCH_2}")
    endwhile()
    set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entry `<key> <value>` (see the plan format of `vandrel-step`) for a
# `value` that may hold generator expressions of the user's: the entry is left out where the
# value comes out empty, as an argument that a configuration does without.
function(_vandrel_plan_entry out_var key value)
    if(NOT value MATCHES "[$]<")
        set(${out_var} "${key} ${value}\n" PARENT_SCOPE)
        return()
    endif()
    _vandrel_genex_argument(value "${value}")
    set(${out_var} "$<$<NOT:$<STREQUAL:${value},>>:${key} ${value}\n>" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the plan entry `<key> <path>`, with `path` written as it is; a path cannot
# hold a line break (see _vandrel_check_path).
function(_vandrel_plan_path out_var key path)
    _vandrel_genex_literal(path "${path}")
    set(${out_var} "${key} ${path}\n" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the lines of `lines` as bracket arguments of CMake code, which read each line
# as it is.
function(_vandrel_bracket_arguments out_var lines)
    string(REGEX REPLACE "([^\n]*)\n" " [=====[\\1]=====]" arguments "${lines}")
    set(${out_var} "${arguments}" PARENT_SCOPE)
endfunction()

# Sets `out_var` to the arguments after it as a TOML array of strings.
function(_vandrel_toml_array out_var)
    set(array "")
    foreach(index RANGE 1 ${ARGC})
        if(index LESS ARGC)
            _vandrel_toml_string(item "${ARGV${index}}")
            list(APPEND array "${item}")
        endif()
    endforeach()
    list(JOIN array ", " array)
    set(${out_var} "[${array}]" PARENT_SCOPE)
endfunction()

# Sets `out_var` to `text` as a TOML basic string.
function(_vandrel_toml_string out_var text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()
