cmake_minimum_required(VERSION 3.15)

add_executable(my-tool IMPORTED GLOBAL)
add_dependencies(my-tool cargo-build_my-tool)
_add_cargo_build(
    PACKAGE my-tool
    TARGET my-tool
    MANIFEST_PATH "/w/my-tool/Cargo.toml"
    BYPRODUCTS my-tool
    PROFILE release
)



set_property(TARGET my-tool PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/my-tool")
