#!/usr/bin/env bash
# Builds the camera for Windows with mingw-w64: the shared renderer (with the state file's Windows
# reader and the DirectWrite text backend) into a small program that draws a state file, and the
# media source DLL, whose exports are checked. Where Wine is installed, both are run: the program
# on a state record, and a check program that loads the DLL as the system would, registers it,
# starts the source and compares a sample with the renderer's frame. A minimal cross-build of its
# own, independent of the plug-in's Windows toolchain.
# Installs nothing: without the cross compiler it says so and succeeds.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
camera=$root/plugin/common/camera
cxx=x86_64-w64-mingw32-g++

if ! command -v "$cxx" >/dev/null; then
    echo "camera check_windows_build: skipped: mingw-w64 not installed ($cxx not found)"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=(camera_frames.cpp camera_picture.cpp camera_state.cpp frame_formats.cpp surface.cpp
         state_file_reader_windows.cpp directwrite_text_backend.cpp)
objects=()
for source in "${sources[@]}"; do
    echo "compiling plugin/common/camera/$source"
    "$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -I "$camera" -c "$camera/$source" \
        -o "$work/${source%.cpp}.o"
    objects+=("$work/${source%.cpp}.o")
done
echo "linking render_state.exe"
"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -I "$camera" -static \
    "$here/windows/render_state.cpp" "${objects[@]}" -ldwrite -o "$work/render_state.exe"

# The media source DLL: the renderer, the COM source and its entry points, exporting only those.
media=$root/plugin/windows/media_source
defines=(-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00)
for source in media_source.cpp module.cpp; do
    echo "compiling plugin/windows/media_source/$source"
    "$cxx" -std=c++20 -O2 -Wall -Wextra -Werror "${defines[@]}" -I "$camera" \
        -c "$media/$source" -o "$work/${source%.cpp}.o"
done
echo "linking quorvanta_media_source.dll"
"$cxx" -shared -static -o "$work/quorvanta_media_source.dll" "$work/media_source.o" \
    "$work/module.o" "${objects[@]}" "$media/quorvanta_media_source.def" \
    -lmfplat -lmfuuid -ldwrite -lole32 -ladvapi32 -luuid
exports=$(x86_64-w64-mingw32-objdump -p "$work/quorvanta_media_source.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -o 'Dll[A-Za-z]*' | sort | tr '\n' ' ')
if [ "$exports" != "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ]; then
    echo "camera check_windows_build: the media source exports '$exports'" >&2
    exit 1
fi
# The plug-in's own state file writer, so the check writes the file as the plug-in does.
echo "compiling plugin/windows/state_file_windows.cpp"
"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror "${defines[@]}" -DUNICODE -D_UNICODE \
    -DWIN32_LEAN_AND_MEAN -DNOMINMAX -I "$root/plugin/common" -I "$root/embedding/include" \
    -c "$root/plugin/windows/state_file_windows.cpp" -o "$work/state_file_windows.o"
echo "linking media_source_check.exe"
"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror "${defines[@]}" -municode -I "$camera" \
    -I "$root/plugin/common" -I "$root/embedding/include" -static \
    "$here/windows/media_source_check.cpp" "$work/state_file_windows.o" "${objects[@]}" \
    -lmfplat -lmfuuid -ldwrite -lole32 -luuid -o "$work/media_source_check.exe"

if ! command -v wine >/dev/null; then
    echo "camera check_windows_build: ok (compiled, linked, exports checked; Wine not installed," \
        "not run)"
    exit 0
fi

# A running state, written as the plug-in writes it.
python3 - "$work/state.bin" <<'PY'
import struct, sys
record = bytearray(1308)
record[0:4] = b"QRVA"
struct.pack_into("<IIifi", record, 4, 2, 7, 75, 0.5, 1)
for offset, text in ((24, "Appeal Time"), (152, "Round 1 / 3")):
    encoded = text.encode("utf-16-le")
    record[offset:offset + len(encoded)] = encoded
struct.pack_into("<I", record, 1304, 7)
open(sys.argv[1], "wb").write(record)
PY
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wine wineboot -i >/dev/null 2>&1 || true
(cd "$work" && wine render_state.exe state.bin frame.ppm frame.nv12)
size=$(stat -c %s "$work/frame.nv12")
if [ "$size" -ne 1382400 ]; then
    echo "camera check_windows_build: the NV12 frame has $size bytes, not 1382400" >&2
    exit 1
fi
(cd "$work" && wine media_source_check.exe quorvanta_media_source.dll)
mkdir -p "$root/build/screenshots/camera"
cp "$work/frame.ppm" "$root/build/screenshots/camera/windows-running.ppm"
echo "camera check_windows_build: ok (ran under Wine; picture in build/screenshots/camera)"
