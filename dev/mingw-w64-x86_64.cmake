# A CMake toolchain for building Vandrel itself for 64-bit Windows, with the MinGW-w64 compilers
# of the end-to-end cross build; dev/windows gives the folders of the dependencies' packages.
include("${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/windows/mingw-w64-x86_64.cmake")
# The test programs and the test discovery run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Programs that carry their C and C++ runtimes run without MinGW's DLLs on Wine's search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
