cmake_minimum_required(VERSION 3.15)

add_library(ffi-shared-shared SHARED IMPORTED GLOBAL)
add_dependencies(ffi-shared-shared cargo-build_ffi-shared)
add_library(ffi-shared INTERFACE)
target_link_libraries(ffi-shared INTERFACE ffi-shared-shared)
_add_cargo_build(
    PACKAGE ffi-shared
    TARGET ffi-shared
    MANIFEST_PATH "/w/ws/ffi-shared/Cargo.toml"
    BYPRODUCTS libffi_shared.so
    
)



set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/debug/libffi_shared.so")
set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_LOCATION_STRASSE "${CMAKE_CURRENT_BINARY_DIR}/Straße/libffi_shared.so")
