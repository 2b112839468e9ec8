#!/usr/bin/env bash
# Runs a test program on a private X server with a window manager, so that its windows get real
# frames the way a desktop frames them:
#
#   with_window_manager.sh <program> [arguments...]
#
# Without Xvfb or openbox the program runs on its own platform (offscreen in the tests) and skips
# what needs a frame.
set -euo pipefail

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    echo "with_window_manager: Xvfb or openbox not installed; running without a window manager"
    exec "$@"
fi

tmp=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# The server picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
    [ -s "$tmp/display" ] && break
    sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
    echo "with_window_manager: Xvfb did not start" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"

# A private configuration folder, so nothing of the user's desktop is read or written.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm=$!
sleep 0.5

QT_QPA_PLATFORM=xcb "$@"
