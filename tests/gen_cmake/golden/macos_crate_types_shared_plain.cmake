cmake_minimum_required(VERSION 3.15)

add_library(plain_lib-shared SHARED IMPORTED GLOBAL)
add_dependencies(plain_lib-shared cargo-build_plain_lib)
add_library(plain_lib INTERFACE)
target_link_libraries(plain_lib INTERFACE plain_lib-shared)
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain_lib
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS libplain_lib.dylib
    
)


add_executable(plain-tool IMPORTED GLOBAL)
add_dependencies(plain-tool cargo-build_plain-tool)
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain-tool
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS plain-tool
    
)



set_property(TARGET plain_lib-shared PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libplain_lib.dylib")
set_property(TARGET plain-tool PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/plain-tool")
