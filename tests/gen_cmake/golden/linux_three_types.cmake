cmake_minimum_required(VERSION 3.15)

add_executable(app IMPORTED GLOBAL)
add_dependencies(app cargo-build_app)
_add_cargo_build(
    PACKAGE app
    TARGET app
    MANIFEST_PATH "/w/app/Cargo.toml"
    BYPRODUCTS app
    
)



set_property(TARGET app PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/app")
set_property(TARGET app PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/app")
set_property(TARGET app PROPERTY IMPORTED_LOCATION_MINSIZEREL "${CMAKE_CURRENT_BINARY_DIR}/MinSizeRel/app")
