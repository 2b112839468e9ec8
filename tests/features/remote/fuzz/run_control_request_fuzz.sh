#!/usr/bin/env bash
# Builds the control API request fuzzer with clang (libFuzzer, ASan, UBSan) against the
# system's Qt Core in its own folder and runs it for a bounded time.
#
#   tests/features/remote/fuzz/run_control_request_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-control-request}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out/corpus"
# shellcheck disable=SC2207
qt=($(pkg-config --cflags --libs Qt6Core))
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$root/app")
sources=("$here/control_request_fuzz.cpp" "$root/app/features/remote/control_request.cpp")

rebuild=0
[ -x "$out/control_request_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$root/app/features/remote/control_request.h"; do
    [ "$s" -nt "$out/control_request_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/control_request_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" "${qt[@]}" -o "$out/control_request_fuzz"
fi

# Qt's own code is not instrumented; its allocations are still checked by ASan.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec "$out/control_request_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
