# Sourced by the benchmark scripts that run the real program: a temporary folder, a private
# PulseAudio daemon and an Xvfb display of their own, all gone when the script exits.
#
#   source benchmarks/lib/desktop.sh
#   desktop_start        # sets work, XDG_RUNTIME_DIR, HOME (the daemon's), DISPLAY,
#                        # sound_server and display_server (their pids)
#
# The daemon has a null sink "speakers" (the default output) and a null source "mic" (the default
# input); the display is 1400 × 900. Processes the script starts and adds to `pids` are ended too.

work=$(mktemp -d)
pids=()
desktop_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -s "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/pid" ]; then
        kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap desktop_cleanup EXIT

desktop_start() {
    export XDG_RUNTIME_DIR=$work/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export HOME=$work/daemon-home
    mkdir -p "$HOME"
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=stderr \
        -L module-native-protocol-unix \
        -L "module-null-sink sink_name=speakers norewinds=1 sink_properties=device.description=Speakers" \
        -L "module-null-source source_name=mic" 2>"$work/pulseaudio.log"
    pactl set-default-sink speakers
    pactl set-default-source mic
    sound_server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")

    # Xvfb picks a free display itself and says which.
    Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    display_server=$!
    pids+=("$display_server")
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(cat "$work/display")
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}
