#!/usr/bin/env bash
# Installs the built Debian package with apt, uses the installed program as a user would, then
# removes the package and checks that nothing of it is left outside the user's home.
#
#   bash tests/package/install_test.sh build/package/quorvanta_<version>_<arch>.deb
#
# Runs as root (apt), on a machine without quorvanta installed. The program runs under its own
# Xvfb, with a temporary home and a private PulseAudio daemon with two null sinks: "speakers"
# (the default) and "cable" (the device chosen for the spoken cues). A 12-second appeal is
# started from the window; its warning at ten seconds must reach the speakers as the installed
# chime and the cable as the installed English voice. Where the package carries the meet_autoname
# extension, the meeting window's browser (a stand-in that records its command line) must be
# given the installed folder.
set -euo pipefail

deb=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data=/usr/share/quorvanta
work=$(mktemp -d /tmp/quorvanta-install-test.XXXXXX)
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset XDG_DATA_DIRS XDG_DATA_HOME XDG_CONFIG_HOME PUBLIC QUORVANTA_CAMERA_DEVICE
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

pids=()
cleanup() {
    local pid
    if [ -f "$work/browser.pid" ]; then
        kill "$(cat "$work/browser.pid")" 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
        kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    if dpkg-query -W -f='${Status}' quorvanta 2>/dev/null | grep -q 'ok installed'; then
        apt-get -o DPkg::Lock::Timeout=1200 purge -y -qq quorvanta >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "install test: FAILED: $*" >&2
    for log in "$work"/*.log; do
        [ -f "$log" ] && { echo "--- $log"; tail -n 40 "$log"; } >&2
    done
    exit 1
}

if dpkg-query -W -f='${Status}' quorvanta 2>/dev/null | grep -q 'ok installed'; then
    echo "install test: quorvanta is already installed; remove it first" >&2
    exit 2
fi

# What lies outside any home before the package comes. Left out: apt's and dpkg's own records,
# and the caches that the desktop's triggers (re)write for every package with a menu entry or
# icons, which hold nothing of ours after the removal.
outside_homes() {
    find /usr /etc /opt /srv /var/lib /var/opt -xdev \
        -not -path '/var/lib/apt/*' -not -path '/var/lib/dpkg/*' -not -path '/var/lib/ucf/*' \
        -not -path '/var/lib/systemd/*' -not -path '/var/lib/dhcp/*' -not -path '/etc/ld.so.cache' \
        -not -name mimeinfo.cache -not -name icon-theme.cache 2>/dev/null | sort
}
outside_homes >"$work/before.txt"

echo "install test: installing $(basename "$deb")"
env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 install -y -qq \
    --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1 || fail "apt could not install"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents.txt"

for path in /usr/bin/quorvanta "$data/assets/sounds/warning.wav" \
    "$data/voice_cues/en/warning.wav" "$data/voice_cues/ja/alarm.wav"; do
    [ -f "$path" ] || fail "$path is not installed"
done
ldd /usr/bin/quorvanta | grep -q 'not found' && fail "a library of the program is missing"
# The program and its plug-in were built with Debian 12's hardening flags: PIE, stack protector,
# _FORTIFY_SOURCE, read-only relocations and immediate binding (control-flow protection is not
# among them). A binary whose every fortifiable call has a size the compiler cannot know has
# "only unprotected functions": hardening-check's manual names that as no fault of the flags.
fortified=no
for binary in /usr/bin/quorvanta $(grep -E '/quorvanta/[^/]*\.so$' "$work/contents.txt"); do
    hardening-check --nocfprotection "$binary" >"$work/hardening.log" 2>&1 || true
    missing=$(grep -E '^ [^:]+: no' "$work/hardening.log" |
        grep -v -e 'Fortify Source functions: no, only unprotected functions found' -e '(ignored)' || true)
    [ -z "$missing" ] || fail "$binary lacks hardening: $missing"
    grep -q 'Fortify Source functions: yes' "$work/hardening.log" && fortified=yes
done
[ "$fortified" = yes ] || fail "no installed binary has fortified functions"
with_extension=false
if grep -qx "$data/meet_autoname/manifest.json" "$work/contents.txt"; then
    with_extension=true
fi

# The private sound server, as the audio tests use it.
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=speakers norewinds=1 sink_properties=device.description=Speakers" \
    -L "module-null-sink sink_name=cable norewinds=1 sink_properties=device.description=Cable" \
    -L "module-null-source source_name=mic" 2>"$work/pulseaudio.log" ||
    fail "the private PulseAudio daemon did not start"
pactl set-default-sink speakers
pactl set-default-source mic

# The user's choices as the program stores them: English, spoken cues to "cable", and one
# configuration of a single 12-second appeal.
mkdir -p "$HOME/.config/quorvanta"
cat >"$HOME/.config/quorvanta/quorvanta.ini" <<'INI'
[General]
language_code=en
windows_cue_output_mode=selected
windows_cue_output_device_id=cable
configs_json="[{\"id\":\"install-check\",\"name\":\"Install check\",\"tableSize\":1,\"appealTimeSec\":12,\"questionMode\":\"NONE\",\"questionerCount\":1,\"timePerQuestionerSec\":60,\"questionerBufferTimeSec\":0,\"sharedQuestionTimeSec\":60,\"bufferTimeSec\":0,\"recordingEnabled\":false}]"
INI

# A stand-in browser first on the PATH: it writes down how the meeting window starts it.
mkdir -p "$work/bin"
cat >"$work/bin/chromium" <<STANDIN
#!/bin/sh
echo \$\$ >"$work/browser.pid"
printf '%s\n' "\$@" >"$work/browser-arguments.txt"
exec sleep 120
STANDIN
chmod +x "$work/bin/chromium"
export PATH=$work/bin:$PATH

display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=:$n
        break
    fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

record() { # sink, output file
    parec -d "$1.monitor" --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
        --raw >"$2" 2>>"$work/parec.log" &
    pids+=($!)
}
record speakers "$work/speakers.raw"
record cable "$work/cable.raw"

echo "install test: starting /usr/bin/quorvanta"
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="quorvanta.update.*=true" \
    QT_MESSAGE_PATTERN="%{category}: %{message}" /usr/bin/quorvanta \
    >"$work/quorvanta.log" 2>&1 &
app=$!
pids+=($app)

window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^quorvanta$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || fail "the program ended at start"
    sleep 0.2
done
[ -n "$window" ] || fail "no window opened"
sleep 2
shots=${QUORVANTA_INSTALL_TEST_SHOTS:-$work/shots}
mkdir -p "$shots"
import -window root "$shots/1-list.png"

click() { # x y within the window
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 1
}
key() {
    xdotool key --window "$window" "$1"
    sleep 1
}
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
echo "install test: window $WIDTH x $HEIGHT"

# The configuration, then "Go to Timer" (Enter) and Start (Space): the 12-second appeal says its
# warning after two seconds and its alarm at twelve.
click 300 120
import -window root "$shots/2-summary.png"
key Return
key space
sleep 14
import -window root "$shots/3-finished.png"

# The meeting window, where the package carries its extension: the header's camera button, a
# Meet code and Enter; the stand-in browser writes down its command line.
if $with_extension; then
    key Escape
    key Escape
    # The header's buttons from the right: the menu, Settings, the meeting.
    click $((WIDTH - 132)) 24
    xdotool type --window "$window" --delay 50 abc-defg-hij
    key Return
    for _ in $(seq 50); do
        [ -s "$work/browser-arguments.txt" ] && break
        sleep 0.2
    done
    import -window root "$shots/4-meeting.png"
    [ -s "$work/browser-arguments.txt" ] || fail "the meeting window's browser was not started"
    grep -qx -- "--load-extension=$data/meet_autoname" "$work/browser-arguments.txt" ||
        fail "the browser was not given the installed extension: $(cat "$work/browser-arguments.txt")"
    echo "install test: the meeting window loads $data/meet_autoname"
fi

kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
done
sleep 0.5

# A distribution package updates through apt: the home screen never asked for the releases
# (which are Windows installers).
if grep -q 'quorvanta.update' "$work/quorvanta.log"; then
    fail "the packaged program checks for updates itself: $(grep 'quorvanta.update' "$work/quorvanta.log")"
fi

# The speakers heard the installed chime first, the cable the installed English words.
python3 "$here/cue_spans.py" "$work/speakers.raw" "$data/assets/sounds/warning.wav" \
    "$data/voice_cues/en/warning.wav" || fail "the warning chime did not reach the default sink"
python3 "$here/cue_spans.py" "$work/cable.raw" "$data/voice_cues/en/warning.wav" \
    "$data/assets/sounds/warning.wav" || fail "the spoken warning did not reach the chosen sink"

echo "install test: removing the package"
env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 purge -y -qq quorvanta \
    >"$work/apt-remove.log" 2>&1 || fail "apt could not remove the package"
while read -r path; do
    if [ -n "$path" ] && [ "$path" != / ] && [ -e "$path" ] && [ ! -d "$path" ]; then
        fail "$path is left after removal"
    fi
done <"$work/contents.txt"
outside_homes >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
    grep '^[-+]/' "$work/left.diff" >&2 || true
    fail "the file tree outside the home changed"
fi
echo "install test: passed"
