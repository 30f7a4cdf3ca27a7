cmake_minimum_required(VERSION 3.15)

add_library(gen_ffi-static STATIC IMPORTED GLOBAL)
add_dependencies(gen_ffi-static cargo-build_gen_ffi)
set_property(TARGET gen_ffi-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(gen_ffi-shared SHARED IMPORTED GLOBAL)
add_dependencies(gen_ffi-shared cargo-build_gen_ffi)
add_library(gen_ffi INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(gen_ffi INTERFACE gen_ffi-shared)
else()
    target_link_libraries(gen_ffi INTERFACE gen_ffi-static)
endif()
_add_cargo_build(
    PACKAGE gen-ffi
    TARGET gen_ffi
    MANIFEST_PATH "@WORKSPACE@/ffi/Cargo.toml"
    BYPRODUCTS libgen_ffi.a libgen_ffi.so
    
)


add_executable(gen-tool IMPORTED GLOBAL)
add_dependencies(gen-tool cargo-build_gen-tool)
_add_cargo_build(
    PACKAGE gen-tool
    TARGET gen-tool
    MANIFEST_PATH "@WORKSPACE@/tool/Cargo.toml"
    BYPRODUCTS gen-tool
    
)



set_property(TARGET gen_ffi-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/libgen_ffi.a")
set_property(TARGET gen_ffi-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/libgen_ffi.so")
set_property(TARGET gen-tool PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/gen-tool")
set_property(TARGET gen_ffi-static PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/libgen_ffi.a")
set_property(TARGET gen_ffi-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/libgen_ffi.so")
set_property(TARGET gen-tool PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/gen-tool")
