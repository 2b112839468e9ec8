#!/usr/bin/env bash
# Compiles the host program's Windows-only code with mingw-w64, compiles its resource script, and
# links both into a small Windows program, so that Windows code that no longer builds is found on
# Linux. Installs nothing: without the cross compiler it says so and succeeds.
# Needs (Debian): g++-mingw-w64-x86-64, binutils-mingw-w64-x86-64.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres

for tool in "$cxx" "$windres"; do
    if ! command -v "$tool" >/dev/null; then
        echo "check_windows_build: skipped: mingw-w64 not installed ($tool not found)"
        exit 0
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The version header that CMake writes from the project's version and build number.
version=$(sed -n '/^project(quorvanta/,/)/s/^ *VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
build=$(sed -n 's/^set(QUORVANTA_BUILD_NUMBER \([0-9][0-9]*\))$/\1/p' "$root/CMakeLists.txt")
if [[ ! "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ || -z "$build" ]]; then
    echo "check_windows_build: cannot read the version ('$version') and build number ('$build')" \
        "from CMakeLists.txt" >&2
    exit 1
fi
IFS=. read -r major minor patch <<<"$version"
sed -e "s/@PROJECT_VERSION_MAJOR@/$major/" -e "s/@PROJECT_VERSION_MINOR@/$minor/" \
    -e "s/@PROJECT_VERSION_PATCH@/$patch/" -e "s/@PROJECT_VERSION@/$version/" \
    -e "s/@QUORVANTA_BUILD_NUMBER@/$build/g" \
    "$root/host/windows/quorvanta_version.h.in" >"$work/quorvanta_version.h"

# The Qt-free sources of the host's Windows parts; the Qt glue is built with the program itself.
sources=(host/title_bar_theme.cpp host/windows/console.cpp host/windows/title_bar.cpp)
objects=()
for source in "${sources[@]}"; do
    object="$work/$(basename "${source%.cpp}").o"
    echo "compiling $source"
    "$cxx" -std=c++20 -Wall -Wextra -Werror -I "$root/host" -c "$root/$source" -o "$object"
    objects+=("$object")
done

# Run from another folder, so that the script's file paths must resolve relative to itself.
echo "compiling host/windows/quorvanta.rc"
(cd "$work" && "$windres" -I "$work" -O coff "$root/host/windows/quorvanta.rc" -o resources.o)

# A program that uses every entry point links only if the Windows libraries provide them all.
cat >"$work/driver.cpp" <<'DRIVER'
#include "windows/console.h"
#include "windows/title_bar.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    quorvanta::host::attachParentConsole();
    const auto window = reinterpret_cast<std::uintptr_t>(GetDesktopWindow());
    quorvanta::host::applySystemTitleBarTheme(window);
    MSG message{};
    quorvanta::host::followTitleBarThemeMessage(window, &message);
    return 0;
}
DRIVER
echo "linking a test program with the resources"
"$cxx" -std=c++20 -Wall -Wextra -Werror -I "$root/host" -mwindows -static \
    "$work/driver.cpp" "${objects[@]}" "$work/resources.o" -ldwmapi -o "$work/driver.exe"

# The linked program carries the resources: read them back and check the essentials.
"$windres" -i "$work/driver.exe" -O rc -o "$work/dump.rc"
fail=0
expect() {
    if ! grep -Eq "$1" "$work/dump.rc"; then
        echo "check_windows_build: the program's resources lack: $2" >&2
        fail=1
    fi
}
expect "^101 14 " "icon group 101"
expect "FILEVERSION $major, ?$minor, ?$patch, ?$build" "fixed file version $major,$minor,$patch,$build"
expect "VALUE \"FileVersion\", \"$version\+$build" "file version text $version+$build"
expect "VALUE \"OriginalFilename\", \"quorvanta.exe" "original file name"
expect "BLOCK \"040904[eE]4\"" "strings in US English, code page 1252"
expect "^1 24 " "application manifest"
# windres lists resources by type number: 3 is an icon image, 14 an icon group, 24 a manifest.
images=$(grep -Ec '^[0-9]+ 3 ' "$work/dump.rc" || true)
if [ "$images" -ne 7 ]; then
    echo "check_windows_build: expected 7 icon images, found $images" >&2
    fail=1
fi
if [ "$fail" -ne 0 ]; then
    exit 1
fi
echo "check_windows_build: ok (${#sources[@]} sources, resources, link)"
