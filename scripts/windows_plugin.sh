#!/usr/bin/env bash
# Cross-builds the native plug-in for 64-bit Windows with mingw-w64: quorvanta_win_plugin.dll and
# the Windows host program that its tests run under Wine. Then checks that the DLL exports only
# its registration function and needs no runtime DLL of the compiler's.
#
#   scripts/windows_plugin.sh      (QUORVANTA_WINDOWS_DIR overrides the folder build/windows)
#
# Needs (Debian): g++-mingw-w64-x86-64 (its POSIX-threads flavour), cmake, ninja-build.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_WINDOWS_DIR:-$here/build/windows}

cmake -S "$here" -B "$build" -G Ninja --toolchain "$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUORVANTA_NATIVE_ONLY=ON -DQUORVANTA_BUILD_TESTS=OFF \
    -DQUORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build"
cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DLIBRARY="$build/plugin/quorvanta_win_plugin.dll" \
    -P "$here/tests/plugin/windows/check_windows_exports.cmake"
echo "windows_plugin: $build/plugin/quorvanta_win_plugin.dll"
