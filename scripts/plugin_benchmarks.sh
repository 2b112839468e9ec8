#!/usr/bin/env bash
# Builds the native plug-in's benchmarks in an optimised native-only tree and prints their
# figures: the updateState round trip, and against a private PulseAudio daemon the playCue
# latency, how long stopRecording blocks, and the recorder's CPU use.
#
#   scripts/plugin_benchmarks.sh          (QUORVANTA_BENCH_DIR overrides the build folder)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVANTA_BENCH_DIR:-$here/build/bench-plugin}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANTA_NATIVE_ONLY=ON \
    -DQUORVANTA_BUILD_BENCHMARKS=ON >/dev/null
if ! cmake --build "$build" --target help | grep -q '^bench_plugin_update_state:'; then
    echo "benchmarks/plugin is not part of the build (is it added from the top-level" \
        "CMakeLists.txt, and is Google Benchmark installed?)" >&2
    exit 1
fi
cmake --build "$build" --target bench_plugin_update_state quorvanta_plugin_audio_latency_probe \
    bench_plugin_camera

echo "== updateState round trip through the plug-in library (goal: <= 100 us)"
"$build/benchmarks/plugin/bench_plugin_update_state" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
echo "== audio against a private PulseAudio daemon"
"$build/tests/plugin/audio/quorvanta_plugin_audio_latency_probe"
echo "== camera: changed frame (goal: < 5 ms), steady-state allocations (goal: none)," \
    "feeder CPU at 30 fps (goal: <= 2 % of one core)"
"$build/benchmarks/plugin/bench_plugin_camera"
if cmake --build "$build" --target help | grep -q '^quorvanta_win_plugin_wine_latency_probe:'; then
    cmake --build "$build" --target quorvanta_win_plugin_wine_latency_probe
    echo "== the Windows DLL under Wine, against a private PulseAudio daemon (goal: updateState < 100 us)"
    "$build/tests/plugin/windows/quorvanta_win_plugin_wine_latency_probe"
fi
