# Cross-compiles for 64-bit Windows with Debian's g++-mingw-w64-x86-64:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake
# The programs link the C and C++ runtimes and the threads library in, so
# that tubewall.exe runs without extra DLLs. Where wine64 is installed
# (Debian's wine64), CTest runs the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model gives GoogleTest and the C++ library their threads.
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLET}-gcc-posix ${MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLET}-g++-posix ${MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TUBEWALL_WINE NAMES wine64 wine HINTS /usr/lib/wine)
if(TUBEWALL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TUBEWALL_WINE})
endif()
