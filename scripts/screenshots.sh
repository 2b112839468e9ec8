#!/usr/bin/env bash
# Renders every screen in English and Japanese, light and dark, into PNG files.
#   bash scripts/screenshots.sh [output folder]    (default build/screenshots)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$here/build/screenshots}
cmake -S "$here" -B "$here/build/shots" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build/shots" --target quorvanta_screenshots
for language in en ja; do
    for theme in light dark; do
        "$here/build/shots/tests/screenshots/quorvanta_screenshots" "$out" "$language" "$theme"
    done
done
