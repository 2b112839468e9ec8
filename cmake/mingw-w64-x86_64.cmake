# Cross-compiling the Qt-free parts (the channel layer and the native plug-in) for 64-bit
# Windows with Debian's mingw-w64. The POSIX-threads flavour of the compiler is the one whose
# C++ library has std::thread.
#
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
#       -DQUORVANTA_NATIVE_ONLY=ON -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCHMARKS=OFF
#
# (scripts/windows_plugin.sh runs exactly this.)
#
# The whole program also needs Qt for Windows (scripts/windows_qt.sh builds it): name its prefix
# in CMAKE_PREFIX_PATH and the host's Qt tools in QT_HOST_PATH, e.g.
#
#   cmake -S . -B build/windows/app -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
#       -DCMAKE_PREFIX_PATH=<Qt prefix> -DQT_HOST_PATH=/usr \
#       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
#
# (scripts/windows_package.sh runs this.)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
# Packages are searched inside the find roots only, so a Qt for Windows named in
# CMAKE_PREFIX_PATH becomes a root of its own (never the host's Qt of the same version).
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
