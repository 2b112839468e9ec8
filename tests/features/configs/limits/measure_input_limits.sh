#!/usr/bin/env bash
# Measures what the largest files within the import and running-order limits cost: time and peak
# memory of reading the worst file of each kind, at the old limits and at the current ones. Builds
# the reader alone (optimised, against the system's Qt Core) from this checkout, or from the
# revision given, so that a change of the limits can be measured before and after:
#
#   tests/features/configs/limits/measure_input_limits.sh [REVISION]
#
# Prints figures only; nothing passes or fails.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

source_root=$root
if (($# > 0)); then
    source_root=$out/source
    mkdir -p "$source_root"
    git -C "$root" archive "$1" app | tar -x -C "$source_root"
fi

# shellcheck disable=SC2207
qt=($(pkg-config --cflags --libs Qt6Core))
"${CXX:-g++}" -std=c++20 -O2 -DNDEBUG -fPIC -I"$source_root/app" "$here/measure_input_limits.cpp" \
    "$source_root/app/features/configs/config_transfer.cpp" \
    "$source_root/app/features/configs/running_order_file.cpp" \
    "$source_root/app/core/timer_config.cpp" \
    "$source_root/app/platform/quorvanta_win/text_units.cpp" "${qt[@]}" -o "$out/measure"

echo "sources: ${1:-working tree}"
kib=1024
mib=$((1024 * 1024))
for bytes in $((4 * mib)) $((256 * kib)); do
    "$out/measure" order-line-breaks "$bytes"
done
"$out/measure" order-names $((256 * kib))
for bytes in $((16 * mib)) $((1 * mib)); do
    "$out/measure" import-small-records "$bytes"
    "$out/measure" import-zeros "$bytes"
done
