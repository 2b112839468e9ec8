#!/usr/bin/env bash
# Runs a session in the real program as a person would, and measures every cue and what the sound
# server spends while no cue is due.
#
#   benchmarks/cue_session.sh [--busy] [--presenters N] PROGRAM [PROGRAM ...]
#
# PROGRAM is a built quorvanta (build/test/host/quorvanta, say); given several (an older build
# beside a newer one), they run one after the other on the same sound server and display, so the
# figures are side by side. For each: a private PulseAudio daemon's null sink "speakers" is the
# default output, Xvfb the display; the program starts in English with the cues on the default
# device and one configuration of N (default 2) 40-second appeals, five cues each; xdotool opens
# it and starts it; parec records the speakers' monitor. With --busy, one busy loop per core runs
# at normal priority the whole time. Prints the sound server's CPU over 20 s of the first appeal in which no cue is due
# (against a window just before with no program, the monitor recorded in both) and how many
# streams the program had open then, then each cue against its file (cue_session.py).
set -euo pipefail

busy=false
presenters=2
while [ $# -gt 0 ]; do
    case $1 in
    --busy) busy=true; shift ;;
    --presenters) presenters=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] && [ "$presenters" -ge 1 ] 2>/dev/null ||
    { echo "usage: $0 [--busy] [--presenters N] PROGRAM [PROGRAM ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
sounds=$here/../resources/assets/sounds

source "$here/lib/desktop.sh"
desktop_start
server=$sound_server

# The server's time on a CPU, all threads, in ns.
server_ns() { cat /proc/"$server"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
share() { # ns before, ns after, seconds
    awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.3f", 100 * (b - a) / (s * 1e9) }'
}

if $busy; then
    for _ in $(seq "$(nproc)"); do
        sh -c 'while :; do :; done' &
        pids+=($!)
    done
fi

record() { # file: the speakers' monitor, as the session is recorded
    parec -d speakers.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=20 --raw \
        >"$1" 2>>"$work/parec.log" &
    parec_pid=$!
}

# The server's work in a window of `window_s` seconds, and the most streams it played at once then.
window_s=20
measure() {
    local start streams=0 n
    start=$(server_ns)
    for _ in $(seq $window_s); do
        sleep 1
        n=$(pactl list short sink-inputs | wc -l)
        [ "$n" -gt "$streams" ] && streams=$n
    done
    echo "$(share "$start" "$(server_ns)" $window_s) $streams"
}

status=0
for program in "$@"; do
    echo "== $program${busy:+ }$($busy && echo '(every core busy)')"
    export HOME=$work/home-$RANDOM
    mkdir -p "$HOME/.config/quorvanta"
    cat >"$HOME/.config/quorvanta/quorvanta.ini" <<INI
[General]
language_code=en
windows_cue_output_mode=default
configs_json="[{\"id\":\"cues\",\"name\":\"Cues\",\"tableSize\":$presenters,\"appealTimeSec\":40,\"questionMode\":\"NONE\",\"questionerCount\":1,\"timePerQuestionerSec\":60,\"questionerBufferTimeSec\":0,\"sharedQuestionTimeSec\":60,\"bufferTimeSec\":0,\"recordingEnabled\":false}]"
INI
    # The recording costs the server work too: the window with no program has it as well.
    record /dev/null
    sleep 1
    read -r idle _ < <(measure)
    kill "$parec_pid"
    wait "$parec_pid" 2>/dev/null || true
    recording=$work/speakers-$RANDOM.raw
    record "$recording"
    "$program" >"$work/program.log" 2>&1 &
    app=$!
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^quorvanta$' 2>/dev/null | head -n 1) &&
            [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window opened" >&2; cat "$work/program.log" >&2; exit 1; }
    sleep 2
    xdotool mousemove --window "$window" 300 120 click 1
    sleep 1
    xdotool key --window "$window" Return
    sleep 1
    xdotool key --window "$window" space
    sleep 5
    read -r used streams < <(measure)
    echo "sound server, no cue due: $idle % of a core with no program, $used % during the" \
        "session (extra $(awk -v a="$used" -v b="$idle" 'BEGIN { printf "%.3f", a - b }') %);" \
        "at most $streams stream(s) of the program open"
    sleep $((40 * presenters - 5 - window_s + 3))
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    kill "$parec_pid" 2>/dev/null || true
    wait "$parec_pid" 2>/dev/null || true
    python3 "$here/cue_session.py" "$recording" "$sounds" "$presenters" || status=1
done
exit $status
