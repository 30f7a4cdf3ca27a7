cmake_minimum_required(VERSION 3.15)

add_library(my-lib-static STATIC IMPORTED GLOBAL)
add_dependencies(my-lib-static cargo-build_my-lib)
add_library(my-lib-shared SHARED IMPORTED GLOBAL)
add_dependencies(my-lib-shared cargo-build_my-lib)
add_library(my-lib INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(my-lib INTERFACE my-lib-shared)
else()
    target_link_libraries(my-lib INTERFACE my-lib-static)
endif()
_add_cargo_build(
    PACKAGE my-lib
    TARGET my-lib
    MANIFEST_PATH "/w/my-lib/Cargo.toml"
    BYPRODUCTS libmy_lib.a libmy_lib.so
    
)



set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.a")
set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libmy_lib.so")
