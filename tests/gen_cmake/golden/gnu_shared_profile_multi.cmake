cmake_minimum_required(VERSION 3.15)

add_library(ffi-shared-shared SHARED IMPORTED GLOBAL)
add_dependencies(ffi-shared-shared cargo-build_ffi-shared)
add_library(ffi-shared INTERFACE)
target_link_libraries(ffi-shared INTERFACE ffi-shared-shared)
_add_cargo_build(
    PACKAGE ffi-shared
    TARGET ffi-shared
    MANIFEST_PATH "/w/ws/ffi-shared/Cargo.toml"
    BYPRODUCTS ffi_shared.dll libffi_shared.dll.a
    PROFILE dist
)



set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/ffi_shared.dll")
set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/libffi_shared.dll.a")
set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/ffi_shared.dll")
set_property(TARGET ffi-shared-shared PROPERTY IMPORTED_IMPLIB_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/libffi_shared.dll.a")
