cmake_minimum_required(VERSION 3.15)

add_library(my-lib-static STATIC IMPORTED GLOBAL)
add_dependencies(my-lib-static cargo-build_my-lib)
set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES advapi32 userenv ws2_32 bcrypt)
set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG msvcrtd)
set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELEASE msvcrt)
set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_MINSIZEREL msvcrt)
set_property(TARGET my-lib-static PROPERTY INTERFACE_LINK_LIBRARIES_RELWITHDEBINFO msvcrt)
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
    BYPRODUCTS my_lib.lib my_lib.dll my_lib.dll.lib my_lib.pdb
    
)



set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.lib")
set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll")
set_property(TARGET my-lib-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll.lib")
set_property(TARGET my-lib-static PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.lib")
set_property(TARGET my-lib-shared PROPERTY IMPORTED_LOCATION_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll")
set_property(TARGET my-lib-shared PROPERTY IMPORTED_IMPLIB_DEBUG "${CMAKE_CURRENT_BINARY_DIR}/Debug/my_lib.dll.lib")
