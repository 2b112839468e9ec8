#!/usr/bin/env bash
# Builds the meeting link fuzzer with clang (libFuzzer, ASan, UBSan) against the system's Qt Core
# in its own folder and runs it for a bounded time.
#
#   tests/features/meeting/fuzz/run_meeting_link_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-meeting-link}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out/corpus"
# shellcheck disable=SC2207
qt=($(pkg-config --cflags --libs Qt6Core))
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$root/app")
sources=("$here/meeting_link_fuzz.cpp" "$root/app/features/meeting/meeting_link.cpp")

rebuild=0
[ -x "$out/meeting_link_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$root/app/features/meeting/meeting_link.h"; do
    [ "$s" -nt "$out/meeting_link_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/meeting_link_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" "${qt[@]}" -o "$out/meeting_link_fuzz"
fi

# Qt's own code is not instrumented; its allocations are still checked by ASan.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec "$out/meeting_link_fuzz" -max_total_time="$seconds" -max_len=512 -timeout=10 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
