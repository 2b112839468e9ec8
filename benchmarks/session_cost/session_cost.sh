#!/usr/bin/env bash
# What a running session costs: the program's CPU and memory while a 10-minute appeal counts down
# on the timer screen, side by side with a browser showing a comparable countdown page
# (countdown.html beside this script), in one run on one display and one sound server.
#
#   benchmarks/session_cost/session_cost.sh [--seconds N] PROGRAM [PROGRAM ...]
#
# PROGRAM is a built quorvanta (build/release/host/quorvanta, say); given several (an older build
# beside a newer one), each is measured in turn. Every program runs three times: as it chooses
# itself ("default"), with Qt Quick's OpenGL scene graph forced (QSG_RHI_BACKEND=opengl; Mesa's
# software rasteriser on Xvfb) and with the software scene graph forced (QT_QUICK_BACKEND=software).
# Xvfb is the display, a private PulseAudio daemon the sound server.
# For each run: CPU as a share of one core over N seconds (default 30) of the appeal, all threads
# of all processes (the browser's too), the sound server's extra work against a window with nothing
# running, the display server's likewise (Xvfb draws what both send it), the proportional set size
# (PSS) at the end, and the program's busiest threads. Prints a table with the ratios against the
# browser (the ratios count the measured processes only). QUORVANTA_COST_BACKENDS="opengl" (or any
# of default, opengl, software) measures those runs only; QUORVANTA_COST_SHOTS=DIR keeps a
# screenshot of each run.
set -euo pipefail

seconds=30
if [ "${1:-}" = --seconds ]; then
    seconds=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--seconds N] PROGRAM [PROGRAM ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../lib/desktop.sh"
desktop_start
server=$sound_server
xserver=$display_server

# A process and all its descendants.
tree() {
    local pid=$1 child
    echo "$pid"
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree "$child"; done
}
# Every thread of the given processes: "<tid> <ns on a CPU> <name>" lines, sorted by tid (a
# name's spaces become underscores).
task_ns() {
    local pid task
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*; do
            echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)" \
                "$(tr ' ' _ <"$task/comm" 2>/dev/null)"
        done
    done | sort -k1,1
}
# Per thread, the time two task_ns snapshots (files) differ by: "<ns> <name>" lines. A thread that
# ends in between (an idle thread pool's workers expire after 30 s) counts 0, not minus its whole
# life; one that starts in between counts all of its time.
window_ns() {
    join -a 2 -e 0 -o 1.2,2.2,2.3 "$1" "$2" | awk '{ print $2 - $1, $3 }'
}
sum_ns() { awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# Time on a CPU in ns, all threads of the given processes alive now.
cpu_ns() { task_ns "$@" | awk '{ print $2 }' | sum_ns; }
pss_kb() {
    local pid
    for pid in "$@"; do awk '/^Pss:/ { print $2 }' /proc/"$pid"/smaps_rollup 2>/dev/null || true; done |
        awk '{ sum += $1 } END { print sum + 0 }'
}
percent() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / (s * 1e9) }'; }

# The sound server with nothing running, as the baseline of its extra work.
s0=$(cpu_ns "$server"); x0=$(cpu_ns "$xserver"); sleep "$seconds"
server_idle=$(percent "$s0" "$(cpu_ns "$server")")
xserver_idle=$(percent "$x0" "$(cpu_ns "$xserver")")

results=$work/results
# measure LABEL PID: CPU and PSS of PID's tree over the window, and the server's extra work.
measure() {
    local label=$1 root=$2 procs sa sb xa xb
    mapfile -t procs < <(tree "$root")
    task_ns "${procs[@]}" >"$work/tasks-before"
    sa=$(cpu_ns "$server"); xa=$(cpu_ns "$xserver")
    sleep "$seconds"
    mapfile -t procs < <(tree "$root")
    task_ns "${procs[@]}" >"$work/tasks-after"
    sb=$(cpu_ns "$server"); xb=$(cpu_ns "$xserver")
    window_ns "$work/tasks-before" "$work/tasks-after" >"$work/window"
    local cpu server_extra display_extra pss
    cpu=$(percent 0 "$(sum_ns <"$work/window")")
    server_extra=$(awk -v x="$(percent "$sa" "$sb")" -v i="$server_idle" 'BEGIN { printf "%.2f", x - i }')
    display_extra=$(awk -v x="$(percent "$xa" "$xb")" -v i="$xserver_idle" 'BEGIN { printf "%.2f", x - i }')
    pss=$(( $(pss_kb "${procs[@]}") / 1024 ))
    echo "$label|$cpu|$server_extra|$display_extra|$pss|${#procs[@]}" >>"$results"
    # The busiest threads, by name (threads of one name summed).
    awk -v s="$seconds" '{ a[$2] += $1 } END { for (n in a) { d = a[n] / (s * 1e7);
        if (d >= 0.01) printf "    %-18s %.2f %%\n", n, d } }' "$work/window" |
        sort -k2 -rn -t' ' >"$work/threads-$label" || true
}

# The browser page.
browser_args=(--user-data-dir="$work/chromium" --no-first-run --no-default-browser-check
    --disable-background-networking --disable-component-update --disable-sync
    --password-store=basic --test-type --window-position=10,10 --window-size=1280,720
    --app="file://$here/countdown.html")
[ "$(id -u)" -eq 0 ] && browser_args+=(--no-sandbox)
chromium "${browser_args[@]}" >"$work/chromium.log" 2>&1 &
browser=$!
sleep 8
measure "browser page" "$browser"
if [ -n "${QUORVANTA_COST_SHOTS:-}" ]; then
    mkdir -p "$QUORVANTA_COST_SHOTS"
    import -window root "$QUORVANTA_COST_SHOTS/browser.png"
fi
kill "$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true

n=0
for program in "$@"; do
    n=$((n + 1))
    for backend in ${QUORVANTA_COST_BACKENDS:-default opengl software}; do
        export HOME=$work/home-$n-$backend
        mkdir -p "$HOME/.config/quorvanta"
        cat >"$HOME/.config/quorvanta/quorvanta.ini" <<'INI'
[General]
language_code=en
windows_cue_output_mode=default
configs_json="[{\"id\":\"cost\",\"name\":\"Cost\",\"tableSize\":2,\"appealTimeSec\":600,\"questionMode\":\"NONE\",\"questionerCount\":1,\"timePerQuestionerSec\":60,\"questionerBufferTimeSec\":0,\"sharedQuestionTimeSec\":60,\"bufferTimeSec\":0,\"recordingEnabled\":false}]"
INI
        case $backend in
        software) QT_QUICK_BACKEND=software "$program" >"$work/program.log" 2>&1 & ;;
        opengl) QSG_RHI_BACKEND=opengl "$program" >"$work/program.log" 2>&1 & ;;
        *) "$program" >"$work/program.log" 2>&1 & ;;
        esac
        app=$!
        window=
        for _ in $(seq 150); do
            window=$(xdotool search --onlyvisible --name '^quorvanta$' 2>/dev/null | head -n 1) &&
                [ -n "$window" ] && break
            sleep 0.2
        done
        [ -n "$window" ] || { echo "no window opened" >&2; cat "$work/program.log" "$work/xvfb.log" >&2; exit 1; }
        sleep 2
        xdotool mousemove --window "$window" 300 120 click 1
        sleep 1
        xdotool key --window "$window" Return
        sleep 1
        xdotool key --window "$window" space
        # The pointer leaves the window, as when the meeting is in front.
        xdotool mousemove 1395 895
        sleep 5
        measure "#$n $backend" "$app"
        if [ -n "${QUORVANTA_COST_SHOTS:-}" ]; then
            mkdir -p "$QUORVANTA_COST_SHOTS"
            import -window root "$QUORVANTA_COST_SHOTS/program-$n-$backend.png"
        fi
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    done
done

echo "with nothing running: sound server $server_idle %, display server $xserver_idle % of a core"
n=0
for program in "$@"; do n=$((n + 1)); echo "#$n = $program"; done
printf '%-16s %8s %12s %12s %9s %14s %14s\n' run "CPU %" "sound +%" "display +%" "PSS MiB" \
    "CPU / browser" "PSS / browser"
browser_cpu=$(awk -F'|' 'NR == 1 { print $2 }' "$results")
browser_pss=$(awk -F'|' 'NR == 1 { print $5 }' "$results")
while IFS='|' read -r label cpu extra dextra pss _; do
    printf '%-16s %8s %12s %12s %9s %14s %14s\n' "$label" "$cpu" "$extra" "$dextra" "$pss" \
        "$(awk -v a="$cpu" -v b="$browser_cpu" 'BEGIN { printf "%.3f", a / b }')" \
        "$(awk -v a="$pss" -v b="$browser_pss" 'BEGIN { printf "%.3f", a / b }')"
done <"$results"
for f in "$work"/threads-\#*; do
    echo "threads of ${f##*/threads-}:"
    cat "$f"
done
