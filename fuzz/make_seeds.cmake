# Writes the seed corpora of the fuzzers below SEED_DIR from the list SOURCES: cargo's one-line
# output for every metadata fixture (*.json) and for every workspace (Cargo.toml) that cargo can
# describe offline. The generation fuzzer's seeds put a few option bytes before each of them.
file(REMOVE_RECURSE "${SEED_DIR}/read" "${SEED_DIR}/generate")
file(MAKE_DIRECTORY "${SEED_DIR}/read" "${SEED_DIR}/generate")

# Option bytes of the generation fuzzer (triple, version, switches, configuration types),
# printable so that CMake can write them.
set(option_prefixes "AAAA" "hG3%" "z!*q" "~0p@")

find_program(cargo cargo)
set(names "")
set(index 0)
foreach(source IN LISTS SOURCES)
    math(EXPR index "${index} + 1")
    set(seed "${SEED_DIR}/read/${index}")
    if(source MATCHES "[.]json$")
        file(READ "${source}" text)
        string(REPLACE "\n" "" text "${text}")
        file(WRITE "${seed}" "${text}\n")
    elseif(cargo)
        execute_process(COMMAND "${cargo}" metadata --format-version 1 --offline
                --manifest-path "${source}"
            OUTPUT_FILE "${seed}" ERROR_QUIET RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            file(REMOVE "${seed}")
            continue()
        endif()
    else()
        continue()
    endif()
    list(APPEND names "${index}")
endforeach()

foreach(name IN LISTS names)
    file(READ "${SEED_DIR}/read/${name}" line)
    set(variant 0)
    foreach(prefix IN LISTS option_prefixes)
        math(EXPR variant "${variant} + 1")
        file(WRITE "${SEED_DIR}/generate/${name}_${variant}" "${prefix}${line}")
    endforeach()
endforeach()
file(TOUCH "${SEED_DIR}/stamp")
