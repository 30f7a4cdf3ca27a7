cmake_minimum_required(VERSION 3.15)

add_library(basic_ffi-static STATIC IMPORTED GLOBAL)
add_dependencies(basic_ffi-static cargo-build_basic_ffi)
set_property(TARGET basic_ffi-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(basic_ffi-shared SHARED IMPORTED GLOBAL)
add_dependencies(basic_ffi-shared cargo-build_basic_ffi)
add_library(basic_ffi INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(basic_ffi INTERFACE basic_ffi-shared)
else()
    target_link_libraries(basic_ffi INTERFACE basic_ffi-static)
endif()
_add_cargo_build(
    PACKAGE basic-ffi
    TARGET basic_ffi
    MANIFEST_PATH "@WORKSPACE@/ffi/Cargo.toml"
    BYPRODUCTS libbasic_ffi.a libbasic_ffi.so
    
)


add_executable(basic-tool IMPORTED GLOBAL)
add_dependencies(basic-tool cargo-build_basic-tool)
_add_cargo_build(
    PACKAGE basic-tool
    TARGET basic-tool
    MANIFEST_PATH "@WORKSPACE@/tool/Cargo.toml"
    BYPRODUCTS basic-tool
    
)



set_property(TARGET basic_ffi-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/libbasic_ffi.a")
set_property(TARGET basic_ffi-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/libbasic_ffi.so")
set_property(TARGET basic-tool PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/basic-tool")
set_property(TARGET basic_ffi-static PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/libbasic_ffi.a")
set_property(TARGET basic_ffi-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/libbasic_ffi.so")
set_property(TARGET basic-tool PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/basic-tool")
