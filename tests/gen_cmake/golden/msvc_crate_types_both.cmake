cmake_minimum_required(VERSION 3.15)

add_library(plain_lib-static STATIC IMPORTED GLOBAL)
add_dependencies(plain_lib-static cargo-build_plain_lib)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv ws2_32 bcrypt)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG msvcrtd)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELEASE msvcrt)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES_MINSIZEREL msvcrt)
set_property(TARGET plain_lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELWITHDEBINFO msvcrt)
add_library(plain_lib-shared SHARED IMPORTED GLOBAL)
add_dependencies(plain_lib-shared cargo-build_plain_lib)
add_library(plain_lib INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(plain_lib INTERFACE plain_lib-shared)
else()
    target_link_libraries(plain_lib INTERFACE plain_lib-static)
endif()
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain_lib
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS plain_lib.lib plain_lib.dll plain_lib.dll.lib plain_lib.pdb
    
)


add_executable(plain-tool IMPORTED GLOBAL)
add_dependencies(plain-tool cargo-build_plain-tool)
_add_cargo_build(
    PACKAGE plain-lib
    TARGET plain-tool
    MANIFEST_PATH "/w/ws/plain-lib/Cargo.toml"
    BYPRODUCTS plain-tool.exe plain_tool.pdb
    
)


add_library(c_api-static STATIC IMPORTED GLOBAL)
add_dependencies(c_api-static cargo-build_c_api)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv ws2_32 bcrypt)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG msvcrtd)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES_RELEASE msvcrt)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES_MINSIZEREL msvcrt)
set_property(TARGET c_api-static PROPERTY INTERFACE_LINK_LIBRARIES_RELWITHDEBINFO msvcrt)
add_library(c_api-shared SHARED IMPORTED GLOBAL)
add_dependencies(c_api-shared cargo-build_c_api)
add_library(c_api INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(c_api INTERFACE c_api-shared)
else()
    target_link_libraries(c_api INTERFACE c_api-static)
endif()
_add_cargo_build(
    PACKAGE c-api
    TARGET c_api
    MANIFEST_PATH "/w/ws/c-api/Cargo.toml"
    BYPRODUCTS c_api.lib c_api.dll c_api.dll.lib c_api.pdb
    
)


add_library(rust_dylib-static STATIC IMPORTED GLOBAL)
add_dependencies(rust_dylib-static cargo-build_rust_dylib)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv ws2_32 bcrypt)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG msvcrtd)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELEASE msvcrt)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES_MINSIZEREL msvcrt)
set_property(TARGET rust_dylib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELWITHDEBINFO msvcrt)
add_library(rust_dylib-shared SHARED IMPORTED GLOBAL)
add_dependencies(rust_dylib-shared cargo-build_rust_dylib)
add_library(rust_dylib INTERFACE)
if (BUILD_SHARED_LIBS)
    target_link_libraries(rust_dylib INTERFACE rust_dylib-shared)
else()
    target_link_libraries(rust_dylib INTERFACE rust_dylib-static)
endif()
_add_cargo_build(
    PACKAGE rust-dylib
    TARGET rust_dylib
    MANIFEST_PATH "/w/ws/rust-dylib/Cargo.toml"
    BYPRODUCTS rust_dylib.lib rust_dylib.dll rust_dylib.dll.lib rust_dylib.pdb
    
)



set_property(TARGET plain_lib-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/plain_lib.lib")
set_property(TARGET plain_lib-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/plain_lib.dll")
set_property(TARGET plain_lib-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/plain_lib.dll.lib")
set_property(TARGET plain-tool PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/plain-tool.exe")
set_property(TARGET c_api-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/c_api.lib")
set_property(TARGET c_api-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/c_api.dll")
set_property(TARGET c_api-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/c_api.dll.lib")
set_property(TARGET rust_dylib-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/rust_dylib.lib")
set_property(TARGET rust_dylib-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/rust_dylib.dll")
set_property(TARGET rust_dylib-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/rust_dylib.dll.lib")
set_property(TARGET plain_lib-static PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/plain_lib.lib")
set_property(TARGET plain_lib-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/plain_lib.dll")
set_property(TARGET plain_lib-shared PROPERTY IMPORTED_IMPLIB_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/plain_lib.dll.lib")
set_property(TARGET plain-tool PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/plain-tool.exe")
set_property(TARGET c_api-static PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/c_api.lib")
set_property(TARGET c_api-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/c_api.dll")
set_property(TARGET c_api-shared PROPERTY IMPORTED_IMPLIB_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/c_api.dll.lib")
set_property(TARGET rust_dylib-static PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/rust_dylib.lib")
set_property(TARGET rust_dylib-shared PROPERTY IMPORTED_LOCATION_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/rust_dylib.dll")
set_property(TARGET rust_dylib-shared PROPERTY IMPORTED_IMPLIB_RELEASE "${CMAKE_CURRENT_BINARY_DIR}/Release/rust_dylib.dll.lib")
