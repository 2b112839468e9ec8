#!/usr/bin/env bash
# Builds the codec fuzzer with clang (libFuzzer, ASan, UBSan) in its own folder and runs it for
# a bounded time.
#
#   tests/embedding/fuzz/run_codec_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-codec}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out/corpus"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$root/embedding/include")
sources=("$here/codec_fuzz.cpp" "$root/embedding/src/codec.cpp" "$root/embedding/src/value.cpp")

# Rebuild only when a source is newer than the binary.
rebuild=0
[ -x "$out/codec_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$root"/embedding/include/quorvanta/embedding/*.h; do
    [ "$s" -nt "$out/codec_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/codec_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" -o "$out/codec_fuzz"
fi

# New inputs go to the scratch corpus; the committed seeds are only read. The harness itself
# stops at a decoder that takes more than sizeof(Value) bytes a byte of input; the malloc limit
# also stops any single allocation that no 4 KiB message can need (a runaway reservation).
exec "$out/codec_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
    -malloc_limit_mb=16 -print_final_stats=1 "$out/corpus" "$here/corpus"
