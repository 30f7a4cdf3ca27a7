cmake_minimum_required(VERSION 3.15)

add_library(core-static-static STATIC IMPORTED GLOBAL)
add_dependencies(core-static-static cargo-build_core-static)
set_property(TARGET core-static-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv ws2_32 gcc_eh pthread shell32 kernel32)
add_library(core-static INTERFACE)
target_link_libraries(core-static INTERFACE core-static-static)
_add_cargo_build(
    PACKAGE core-static
    TARGET core-static
    MANIFEST_PATH "/w/ws/core-static/Cargo.toml"
    BYPRODUCTS libcore_static.a
    
)



set_property(TARGET core-static-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libcore_static.a")
