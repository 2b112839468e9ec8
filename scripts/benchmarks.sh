#!/usr/bin/env bash
# Builds an optimised tree and prints every benchmark's figures.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake -S "$here" -B "$here/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/bench" --target bench_timer_session bench_config_repository
echo "== timer session"
"$here/build/bench/benchmarks/bench_timer_session"
echo "== configuration store"
"$here/build/bench/benchmarks/bench_config_repository"
