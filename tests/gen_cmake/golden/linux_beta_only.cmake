cmake_minimum_required(VERSION 3.15)

add_executable(beta-tool IMPORTED GLOBAL)
add_dependencies(beta-tool cargo-build_beta-tool)
_add_cargo_build(
    PACKAGE beta
    TARGET beta-tool
    MANIFEST_PATH "/w/ws/beta/Cargo.toml"
    BYPRODUCTS beta-tool
    
)



set_property(TARGET beta-tool PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/beta-tool")
