#!/usr/bin/env bash
# Builds the camera state reader's fuzzer (with the drawing core and the FreeType text backend)
# with clang (libFuzzer, ASan, UBSan) in its own folder and runs it for a bounded time.
#
#   tests/plugin/camera/fuzz/run_state_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-camera-state}
cxx=${CXX_FUZZ:-clang++}
camera=$root/plugin/common/camera

mkdir -p "$out/corpus"
# shellcheck disable=SC2207
text_flags=($(pkg-config --cflags --libs freetype2 harfbuzz fontconfig))
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$camera")
sources=("$here/state_record_fuzz.cpp" "$camera/camera_state.cpp" "$camera/camera_picture.cpp"
         "$camera/surface.cpp" "$camera/frame_formats.cpp" "$camera/freetype_text_backend.cpp"
         "$camera/state_file_reader_posix.cpp")

# Rebuild only when a source is newer than the binary.
rebuild=0
[ -x "$out/state_record_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$camera"/*.h; do
    [ "$s" -nt "$out/state_record_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/state_record_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" "${text_flags[@]}" -o "$out/state_record_fuzz"
fi

# fontconfig's and FreeType's caches live as long as the process: not leaks of the reader.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# New inputs go to the scratch corpus; the committed seeds are only read.
exec "$out/state_record_fuzz" -max_total_time="$seconds" -max_len=1400 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$out/corpus" "$here/corpus"
