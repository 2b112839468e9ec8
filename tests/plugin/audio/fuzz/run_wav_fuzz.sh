#!/usr/bin/env bash
# Builds the cue WAV walk's fuzzer with clang (libFuzzer, ASan, UBSan) in its own folder and runs
# it for a bounded time.
#
#   tests/plugin/audio/fuzz/run_wav_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-wav}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out/corpus"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$root/plugin/common")
sources=("$here/wav_cue_fuzz.cpp" "$root/plugin/common/audio/wav_cue.cpp")

# Rebuild only when a source is newer than the binary.
rebuild=0
[ -x "$out/wav_cue_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$root/plugin/common/audio/wav_cue.h"; do
    [ "$s" -nt "$out/wav_cue_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/wav_cue_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" -o "$out/wav_cue_fuzz"
fi

# New inputs go to the scratch corpus; the committed seeds are only read.
exec "$out/wav_cue_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
    -print_final_stats=1 "$out/corpus" "$here/corpus"
