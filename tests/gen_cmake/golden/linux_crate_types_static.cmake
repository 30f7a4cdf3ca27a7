cmake_minimum_required(VERSION 3.15)

add_library(plain_lib-static STATIC IMPORTED GLOBAL)
add_dependencies(plain_lib-static cargo-build_plain_lib)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(plain_lib INTERFACE)
target_link_libraries(plain_lib INTERFACE plain_lib-static)
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain_lib
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS libplain_lib.a
    
)


add_executable(plain-tool IMPORTED GLOBAL)
add_dependencies(plain-tool cargo-build_plain-tool)
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain-tool
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS plain-tool
    
)


add_library(c_api-static STATIC IMPORTED GLOBAL)
add_dependencies(c_api-static cargo-build_c_api)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(c_api INTERFACE)
target_link_libraries(c_api INTERFACE c_api-static)
_add_cargo_build(
    PACKAGE c-api
    TARGET c_api
    MANIFEST_PATH "/w/ws/c-api/Cargo.toml"
    BYPRODUCTS libc_api.a
    
)


add_library(rust_dylib-static STATIC IMPORTED GLOBAL)
add_dependencies(rust_dylib-static cargo-build_rust_dylib)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(rust_dylib INTERFACE)
target_link_libraries(rust_dylib INTERFACE rust_dylib-static)
_add_cargo_build(
    PACKAGE rust-dylib
    TARGET rust_dylib
    MANIFEST_PATH "/w/ws/rust-dylib/Cargo.toml"
    BYPRODUCTS librust_dylib.a
    
)



set_property(TARGET plain_lib-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libplain_lib.a")
set_property(TARGET plain-tool PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/plain-tool")
set_property(TARGET c_api-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libc_api.a")
set_property(TARGET rust_dylib-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/librust_dylib.a")
