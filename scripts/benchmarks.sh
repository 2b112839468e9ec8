#!/usr/bin/env bash
# Builds an optimised tree and prints every benchmark's figures.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$here/build/bench/benchmarks
cmake -S "$here" -B "$here/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(bench_timer_session bench_config_repository bench_startup)
if command -v pulseaudio >/dev/null; then
    targets+=(bench_cue_latency)
fi
cmake --build "$here/build/bench" --target "${targets[@]}"

echo "== timer session"
"$bin/bench_timer_session"

echo "== configuration store"
"$bin/bench_config_repository"

echo "== start-up to first frame, offscreen, 50 stored configurations (5 runs)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin/bench_startup" "$tmp/quorvanta.ini" --seed 50
times=()
for _ in 1 2 3 4 5; do
    started=$(date +%s%N)
    out=$(QT_QPA_PLATFORM=offscreen "$bin/bench_startup" "$tmp/quorvanta.ini" 2>/dev/null)
    frame=$(sed -n 's/^first_frame_ns=//p' <<<"$out")
    rss=$(sed -n 's/^rss_kb=//p' <<<"$out")
    ms=$(((frame - started) / 1000000))
    times+=("$ms")
    echo "start to first frame: ${ms} ms, resident memory: $((rss / 1024)) MB"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median start to first frame: ${median} ms"

if command -v pulseaudio >/dev/null; then
    echo "== cues: the cue player against the one it replaced, idle and with every core busy"
    "$bin/bench_cue_latency" --compare
fi
