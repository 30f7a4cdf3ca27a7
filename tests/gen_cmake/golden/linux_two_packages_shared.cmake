cmake_minimum_required(VERSION 3.15)

add_library(alpha-shared SHARED IMPORTED GLOBAL)
add_dependencies(alpha-shared cargo-build_alpha)
add_library(alpha INTERFACE)
target_link_libraries(alpha INTERFACE alpha-shared)
_add_cargo_build(
    PACKAGE alpha
    TARGET alpha
    MANIFEST_PATH "/w/ws/alpha/Cargo.toml"
    BYPRODUCTS libalpha.so
    
)


add_executable(alpha-cli IMPORTED GLOBAL)
add_dependencies(alpha-cli cargo-build_alpha-cli)
_add_cargo_build(
    PACKAGE alpha
    TARGET alpha-cli
    MANIFEST_PATH "/w/ws/alpha/Cargo.toml"
    BYPRODUCTS alpha-cli
    
)


add_executable(beta-tool IMPORTED GLOBAL)
add_dependencies(beta-tool cargo-build_beta-tool)
_add_cargo_build(
    PACKAGE beta
    TARGET beta-tool
    MANIFEST_PATH "/w/ws/beta/Cargo.toml"
    BYPRODUCTS beta-tool
    
)



set_property(TARGET alpha-shared PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libalpha.so")
set_property(TARGET alpha-cli PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/alpha-cli")
set_property(TARGET beta-tool PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/beta-tool")
