# vandrel_link_libraries(), documented in Vandrel.cmake, which includes this file.
#
# A Rust static library takes the CMake libraries into its link interface.  A cdylib or a program
# is linked by rustc, so the cargo step builds it with `cargo rustc ... -- -C link-arg=...`: the
# link plan that _vandrel_finish_links writes for each configuration names, per Rust target, the
# arguments and the library files, whose content digest `vandrel-step` adds as a `--cfg`, so
# that a changed library makes cargo link the Rust target again.
include_guard(GLOBAL)

function(vandrel_link_libraries rust_target)
    if(ARGC LESS 2)
        message(FATAL_ERROR "Vandrel: name the CMake libraries that "
            "${rust_target} links after it.")
    endif()
    foreach(library IN LISTS ARGN)
        if(library MATCHES "^(PUBLIC|PRIVATE|INTERFACE|LINK_PUBLIC|LINK_PRIVATE)$")
            message(FATAL_ERROR "Vandrel: ${library} has no meaning here; name "
                "the libraries alone.")
        endif()
    endforeach()
    _vandrel_rust_target(rust "${rust_target}" vandrel_link_libraries)
    if(TARGET "${rust_target}-static")
        # After the Rust library and its system libraries, as the users' linker needs them.
        set_property(TARGET "${rust_target}-static" APPEND PROPERTY INTERFACE_LINK_LIBRARIES
            ${ARGN})
    endif()
    set_property(TARGET "${rust_driver}" APPEND PROPERTY _VANDREL_LINK_DEPENDENCIES ${ARGN})
    if(TARGET "${rust_target}-shared" OR rust_kind STREQUAL "executable")
        set_property(TARGET "${rust_driver}" APPEND PROPERTY _VANDREL_LINKED_TARGETS
            "${rust_target}")
        set_property(TARGET "${rust_driver}" APPEND PROPERTY "_VANDREL_LINK_ITEMS_${rust_target}"
            ${ARGN})
    endif()
endfunction()

# Makes the cargo step of `driver` wait for the libraries that its Rust targets link, and writes
# its link plan, `<config state>/link.plan`, which `vandrel-step cargo` reads: a record for each
# Rust target that links CMake libraries, with rustc's arguments and the files linked.  Keeps
# each package's records on the driver, for the test step.
function(_vandrel_finish_links driver)
    get_target_property(libraries "${driver}" _VANDREL_LINK_DEPENDENCIES)
    if(libraries)
        _vandrel_link_closure(ignored_args ignored_inputs dependencies ${libraries})
        if(dependencies)
            add_dependencies("${driver}" ${dependencies})
        endif()
    endif()
    get_target_property(linked "${driver}" _VANDREL_LINKED_TARGETS)
    string(CONCAT text "# The Rust targets of one import that link CMake libraries, which "
        "`vandrel-step cargo`\n# reads.\n")
    if(linked)
        list(REMOVE_DUPLICATES linked)
        foreach(name IN LISTS linked)
            _vandrel_rust_target(rust "${name}" vandrel_link_libraries)
            get_target_property(items "${driver}" "_VANDREL_LINK_ITEMS_${name}")
            _vandrel_link_closure(args inputs ignored ${items})
            _vandrel_build_rpath("${driver}" "${name}" ${args})
            set(kind lib)
            if(rust_kind STREQUAL "executable")
                set(kind bin)
            endif()
            set(record "link_target ${name}\nlink_package ${rust_package}\nlink_kind ${kind}\n")
            foreach(arg IN LISTS args)
                _vandrel_plan_entry(entry link_arg "${arg}")
                string(APPEND record "${entry}")
            endforeach()
            foreach(input IN LISTS inputs)
                _vandrel_plan_entry(entry link_input "${input}")
                string(APPEND record "${entry}")
            endforeach()
            string(APPEND text "${record}")
            # For the test step of the package, whose test programs link what it links.
            set_property(TARGET "${driver}" APPEND_STRING
                PROPERTY "_VANDREL_LINK_RECORDS_${rust_package}" "${record}")
        endforeach()
    endif()
    get_target_property(config_state "${driver}" _VANDREL_CONFIG_STATE)
    file(GENERATE OUTPUT "${config_state}/link.plan" CONTENT "${text}")
endfunction()

# Keeps on `driver` the run-time search path that the rustc arguments in ARGN give the Rust
# target `name`, as the linker writes it, for vandrel_install() to replace.
function(_vandrel_build_rpath driver name)
    set(folders "")
    foreach(argument IN LISTS ARGN)
        if(argument MATCHES "^-Clink-arg=-Wl,-rpath,(.*)$")
            list(APPEND folders "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(JOIN folders ":" rpath)
    set_property(TARGET "${driver}" PROPERTY "_VANDREL_BUILD_RPATH_${name}" "${rpath}")
endfunction()

# Sets `args_var` to rustc's `-Clink-arg=` arguments that link the libraries in ARGN and what
# they link in turn, `inputs_var` to their files and `targets_var` to the CMake targets that
# must be built first.  A library follows every library that needs it.  A generator expression
# in ARGN must yield one library target or nothing; those in the link interfaces of the
# libraries are not followed.
function(_vandrel_link_closure args_var inputs_var targets_var)
    set(items "")
    set(inputs "")
    set(targets "")
    set(pending "")
    foreach(library IN LISTS ARGN)
        if(library MATCHES "[$]<")
            _vandrel_link_generator_expression(library_items library_input library_targets
                "${library}")
            list(APPEND items ${library_items})
            list(APPEND inputs "${library_input}")
            list(APPEND targets ${library_targets})
        else()
            list(APPEND pending "${library}")
        endif()
    endforeach()
    set(expanded "")
    while(pending)
        list(POP_FRONT pending library)
        if(library MATCHES "^[$]<LINK_ONLY:([^$<>]+)>$")
            set(library "${CMAKE_MATCH_1}")
        elseif(library MATCHES "^::@|[$]<" OR library STREQUAL "")
            continue()
        endif()
        if(NOT TARGET "${library}")
            _vandrel_link_plain_item(item "${library}")
            list(APPEND items "${item}")
            if(IS_ABSOLUTE "${library}")
                list(APPEND inputs "${library}")
            endif()
            continue()
        endif()
        get_target_property(aliased "${library}" ALIASED_TARGET)
        if(aliased)
            set(library "${aliased}")
        endif()
        _vandrel_link_target_items(target_items target_input "${library}")
        list(APPEND items ${target_items})
        list(APPEND inputs ${target_input})
        if(NOT library IN_LIST expanded)
            list(APPEND expanded "${library}")
            get_target_property(imported "${library}" IMPORTED)
            if(NOT imported)
                list(APPEND targets "${library}")
            endif()
            get_target_property(interface "${library}" INTERFACE_LINK_LIBRARIES)
            if(interface)
                list(APPEND pending ${interface})
            endif()
        endif()
    endwhile()
    # Where a library is needed more than once, its last place serves all who need it.
    foreach(list_var IN ITEMS items inputs)
        list(REVERSE ${list_var})
        list(REMOVE_DUPLICATES ${list_var})
        list(REVERSE ${list_var})
    endforeach()
    list(REMOVE_DUPLICATES targets)
    set(${args_var} "${items}" PARENT_SCOPE)
    set(${inputs_var} "${inputs}" PARENT_SCOPE)
    set(${targets_var} "${targets}" PARENT_SCOPE)
endfunction()

# Sets `items_var` to rustc's arguments for the library target `library` and `input_var` to its
# file, or both to nothing for an interface library.
function(_vandrel_link_target_items items_var input_var library)
    get_target_property(type "${library}" TYPE)
    set(${items_var} "" PARENT_SCOPE)
    set(${input_var} "" PARENT_SCOPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    elseif(NOT type MATCHES "^(STATIC|SHARED|UNKNOWN)_LIBRARY$")
        message(FATAL_ERROR "Vandrel: ${library} is a ${type}, not a static or "
            "shared library.")
    endif()
    set(items "-Clink-arg=$<TARGET_LINKER_FILE:${library}>")
    if(type STREQUAL "SHARED_LIBRARY" AND NOT WIN32)
        # The Rust library or program finds it at run time where the build put it.
        list(APPEND items "-Clink-arg=-Wl,-rpath,$<TARGET_FILE_DIR:${library}>")
    endif()
    set(${items_var} "${items}" PARENT_SCOPE)
    set(${input_var} "$<TARGET_LINKER_FILE:${library}>" PARENT_SCOPE)
endfunction()

# Sets `out_var` to rustc's argument for `item`, a link item that is no target: a file, a linker
# flag, or the name of a library that the linker searches.
function(_vandrel_link_plain_item out_var item)
    if(IS_ABSOLUTE "${item}" OR item MATCHES "^-")
        set(${out_var} "-Clink-arg=${item}" PARENT_SCOPE)
    else()
        set(${out_var} "-Clink-arg=-l${item}" PARENT_SCOPE)
    endif()
endfunction()

# The _vandrel_link_closure results for a generator expression `expression` that yields one
# library target or nothing; every target named in it is built first.
function(_vandrel_link_generator_expression items_var input_var targets_var expression)
    set(if_any "$<$<BOOL:${expression}>:")
    set(is_shared "$<STREQUAL:$<TARGET_PROPERTY:${expression},TYPE>,SHARED_LIBRARY>")
    set(items "${if_any}-Clink-arg=$<TARGET_LINKER_FILE:${expression}>>")
    if(NOT WIN32)
        list(APPEND items
            "${if_any}$<${is_shared}:-Clink-arg=-Wl,-rpath,$<TARGET_FILE_DIR:${expression}>>>")
    endif()
    string(REGEX MATCHALL "[^$<>:,; ]+" words "${expression}")
    set(targets "")
    foreach(word IN LISTS words)
        if(TARGET "${word}")
            get_target_property(imported "${word}" IMPORTED)
            if(NOT imported)
                list(APPEND targets "${word}")
            endif()
        endif()
    endforeach()
    set(${items_var} "${items}" PARENT_SCOPE)
    set(${input_var} "${if_any}$<TARGET_LINKER_FILE:${expression}>>" PARENT_SCOPE)
    set(${targets_var} "${targets}" PARENT_SCOPE)
endfunction()
