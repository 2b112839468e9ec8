#!/usr/bin/env bash
# How long the program takes from exec until its window is seen on the display, as a person
# would see it: Xvfb (Qt Quick on Mesa's software OpenGL), a private PulseAudio daemon, the
# program in English; once with no saved configuration and once with 50 unlike ones. Each figure
# is the median (with min and max) of RUNS starts after one unmeasured warm-up start; the CPU
# column is the program's CPU time by the moment its window was seen.
#
#   benchmarks/startup/startup_shown.sh [--runs N] PROGRAM [PROGRAM ...]
set -euo pipefail

runs=9
if [ "${1:-}" = --runs ]; then
    runs=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--runs N] PROGRAM [PROGRAM ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../lib/desktop.sh"
desktop_start

gcc -O2 -o "$work/first_sight" "$here/first_sight.c" -lxcb

# A preferences file in English with COUNT configurations, no two alike.
preferences() {
    python3 - "$1" "$2" <<'PY'
import json, sys
path, count = sys.argv[1], int(sys.argv[2])
modes = ["NONE", "SHARED", "INDIVIDUAL"]
configs = [{"id": f"start-{i}", "name": f"Session {i + 1}", "tableSize": 2 + i % 9,
            "appealTimeSec": 60 + 15 * (i % 13), "questionMode": modes[i % 3],
            "questionerCount": 1 + i % 4, "timePerQuestionerSec": 30 + i % 5 * 15,
            "questionerBufferTimeSec": i % 3 * 5, "sharedQuestionTimeSec": 60 + i % 7 * 10,
            "bufferTimeSec": i % 4 * 5, "recordingEnabled": i % 2 == 0} for i in range(count)]
text = json.dumps(configs, separators=(",", ":")).replace("\\", "\\\\").replace('"', '\\"')
with open(path, "w") as f:
    f.write('[General]\nlanguage_code=en\nwindows_cue_output_mode=default\n')
    f.write(f'configs_json="{text}"\n')
PY
}

stats() { # values on stdin: median, min, max
    sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
        printf "%7.0f %5.0f-%-5.0f", m, v[1], v[NR] }'
}

printf '%-10s %-10s %21s %21s\n' program configs "shown ms (min-max)" "CPU ms (min-max)"
n=0
for program in "$@"; do
    n=$((n + 1))
    for count in 0 50; do
        export HOME=$work/home-$n-$count
        mkdir -p "$HOME/.config/quorvanta"
        preferences "$HOME/.config/quorvanta/quorvanta.ini" "$count"
        : >"$work/figures"
        for run in $(seq 0 "$runs"); do
            # The window's area: the frame is placed at (10, 10), 1280 × 720.
            figures=$("$work/first_sight" 10 10 1280 720 "$program" 2>>"$work/errors") || {
                echo "run $run of $program: no window" >&2; cat "$work/errors" >&2; exit 1; }
            [ "$run" -eq 0 ] || echo "$figures" >>"$work/figures"
            sleep 0.3
        done
        printf '%-10s %-10s %21s %21s\n' "#$n" "$count" \
            "$(cut -d' ' -f1 "$work/figures" | stats)" "$(cut -d' ' -f2 "$work/figures" | stats)"
    done
done
n=0
for program in "$@"; do n=$((n + 1)); echo "#$n = $program"; done
