cmake_minimum_required(VERSION 3.15)

add_library(tool-static STATIC IMPORTED GLOBAL)
add_dependencies(tool-static cargo-build_tool)
set_property(TARGET tool-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(tool INTERFACE)
target_link_libraries(tool INTERFACE tool-static)
_add_cargo_build(
    PACKAGE tool
    TARGET tool
    MANIFEST_PATH "/w/ws/tool/Cargo.toml"
    BYPRODUCTS libtool.a
    
)


add_executable(tool-bin IMPORTED GLOBAL)
add_dependencies(tool-bin cargo-build_tool-bin)
_add_cargo_build(
    PACKAGE tool
    TARGET tool-bin
    MANIFEST_PATH "/w/ws/tool/Cargo.toml"
    BYPRODUCTS tool
    
)


add_library(my_tool-static STATIC IMPORTED GLOBAL)
add_dependencies(my_tool-static cargo-build_my_tool)
set_property(TARGET my_tool-static PROPERTY INTERFACE_LINK_LIBRARIES dl rt pthread gcc_s c m util)
add_library(my_tool-shared SHARED IMPORTED GLOBAL)
add_dependencies(my_tool-shared cargo-build_my_tool)
add_library(my_tool INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(my_tool INTERFACE my_tool-shared)
else()
    target_link_libraries(my_tool INTERFACE my_tool-static)
endif()
_add_cargo_build(
    PACKAGE my-tool
    TARGET my_tool
    MANIFEST_PATH "/w/ws/my-tool/Cargo.toml"
    BYPRODUCTS libmy_tool.a libmy_tool.so
    
)


add_executable(my-tool-bin IMPORTED GLOBAL)
add_dependencies(my-tool-bin cargo-build_my-tool-bin)
_add_cargo_build(
    PACKAGE my-tool
    TARGET my-tool-bin
    MANIFEST_PATH "/w/ws/my-tool/Cargo.toml"
    BYPRODUCTS my-tool
    
)



set_property(TARGET tool-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libtool.a")
set_property(TARGET tool-bin PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/tool")
set_property(TARGET my_tool-static PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libmy_tool.a")
set_property(TARGET my_tool-shared PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/libmy_tool.so")
set_property(TARGET my-tool-bin PROPERTY IMPORTED_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/my-tool")
