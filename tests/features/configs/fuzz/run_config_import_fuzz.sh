#!/usr/bin/env bash
# Builds the fuzzer of the configuration import and the running order reader with clang
# (libFuzzer, ASan, UBSan) against the system's Qt Core in its own folder and runs it for a
# bounded time.
#
#   tests/features/configs/fuzz/run_config_import_fuzz.sh [SECONDS]    (default 60)
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${QUORVANTA_FUZZ_DIR:-$root/build/fuzz-config-import}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out/corpus"
# shellcheck disable=SC2207
qt=($(pkg-config --cflags --libs Qt6Core))
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer -I"$root/app")
sources=("$here/config_import_fuzz.cpp" "$root/app/features/configs/config_transfer.cpp"
         "$root/app/features/configs/running_order_file.cpp" "$root/app/core/timer_config.cpp"
         "$root/app/platform/quorvanta_win/text_units.cpp")

rebuild=0
[ -x "$out/config_import_fuzz" ] || rebuild=1
for s in "${sources[@]}" "$root"/app/features/configs/*.h "$root"/app/features/configs/*.inc \
    "$root/app/core/timer_config.h" "$root/app/platform/quorvanta_win/text_units.h"; do
    [ "$s" -nt "$out/config_import_fuzz" ] && rebuild=1
done
if ((rebuild)); then
    echo "building $out/config_import_fuzz"
    "$cxx" "${flags[@]}" "${sources[@]}" "${qt[@]}" -o "$out/config_import_fuzz"
fi

# Qt's own code is not instrumented; its allocations are still checked by ASan.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec "$out/config_import_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
