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

# The share sheet's Qt-free Windows Runtime code, compiled strictly and linked into a program
# that calls it, so that its declarations and the libraries it needs are checked.
share_sources=(app/platform/share_sheet_windows.cpp app/platform/winrt_iid.cpp)
share_objects=()
for source in "${share_sources[@]}"; do
    object="$work/$(basename "${source%.cpp}").o"
    echo "compiling $source"
    "$cxx" -std=c++20 -Wall -Wextra -Werror -I "$root/app/platform" -c "$root/$source" -o "$object"
    share_objects+=("$object")
done
cat >"$work/share_driver.cpp" <<'DRIVER'
#include "share_sheet_windows.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    quorvanta::windows::shareFilesWithSheet(GetDesktopWindow(), L"title", {L"C:\\a.wav"}, {});
    return 0;
}
DRIVER
echo "linking a test program with the share sheet"
"$cxx" -std=c++20 -Wall -Wextra -Werror -I "$root/app/platform" -mwindows -static \
    "$work/share_driver.cpp" "${share_objects[@]}" -lole32 -o "$work/share_driver.exe"
sources+=("${share_sources[@]}")

# The Windows branches of the Qt code (microphone privacy setting, keeping the machine awake,
# the browser's install folders, ...). No Qt for Windows is at hand, so they are compiled
# for syntax and names only, with mingw-w64 against this machine's Qt headers, using the
# include paths and definitions of the Linux test build's compile database. Without that
# build (README's test command) this part is skipped.
database="$root/build/test/compile_commands.json"
qt_sources=(app/storage/preferences_store.cpp app/l10n/app_localizations_en.cpp
    app/l10n/app_localizations_ja.cpp app/features/recordings/recording_foreground_service.cpp
    app/features/recordings/recording_service.cpp app/features/recordings/recording_list_screen.cpp
    app/platform/share_sheet.cpp
    app/features/meeting/meeting_browser.cpp host/main.cpp app/features/shortcuts/global_shortcuts.cpp
    app/shell/quorvanta_main.cpp
    # Windows-only files take the flags of a neighbour that the Linux build compiles.
    app/features/shortcuts/global_shortcuts_windows.cpp=app/features/shortcuts/global_shortcuts.cpp)
if [ -f "$database" ]; then
    for entry in "${qt_sources[@]}"; do
        source=${entry%%=*}
        flags_of=${entry#*=}
        echo "compiling the Windows branches of $source"
        mapfile -t flags < <(python3 - "$database" "$root/$flags_of" <<'FLAGS'
import json, shlex, sys
database, source = sys.argv[1], sys.argv[2]
entries = [e for e in json.load(open(database)) if e["file"] == source]
if not entries:
    sys.exit(f"check_windows_build: {source} is not in {database}")
words = shlex.split(entries[0]["command"])
keep, i = [], 1
while i < len(words):
    word = words[i]
    if word in ("-I", "-isystem", "-D"):
        keep += [word, words[i + 1]]
        i += 2
        continue
    # Linux-only parts of the build: the session bus and the sanitizers stay out.
    if word.startswith(("-I", "-D", "-std=")) and not word.startswith(
            ("-DQUORVANTA_HAVE_DBUS", "-DQUORVANTA_HAVE_XCB")):
        keep.append(word)
    i += 1
print("\n".join(keep))
FLAGS
        )
        (cd "$root/build/test" && "$cxx" "${flags[@]}" -fsyntax-only -Wall -Wextra -Werror \
            -Wno-attributes "$root/$source")
    done
else
    echo "check_windows_build: the Qt code's Windows branches skipped: no $database"
fi
echo "check_windows_build: ok (${#sources[@]} sources, resources, link; Windows branches of" \
    "the Qt code)"
