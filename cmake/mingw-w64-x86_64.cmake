# Cross-compiling the Qt-free parts (the channel layer and the native plug-in) for 64-bit
# Windows with Debian's mingw-w64. The POSIX-threads flavour of the compiler is the one whose
# C++ library has std::thread.
#
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
#       -DQUORVANTA_NATIVE_ONLY=ON -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCHMARKS=OFF
#
# (scripts/windows_plugin.sh runs exactly this.)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
