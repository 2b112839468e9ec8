#!/usr/bin/env bash
# Installs the Windows installer under Wine, uses the installed program as a user would, then
# uninstalls it and checks what is left.
#
#   bash tests/windows/installer/install_test.sh build/windows/quorvanta-<version>-x64.msi
#
# Everything runs in a throw-away Wine prefix, on a private Xvfb, with a private PulseAudio
# daemon that has two null sinks: "speakers" (the default) and "cable" (the device the spoken
# cues go to). Screenshots are read back with tesseract to find what to click. Steps:
#   - an older build of the same installer is installed, then this one upgrades it in place;
#   - the Apps entry (with the version), the Start-menu shortcut and the camera's class key exist;
#   - the installed quorvanta.exe starts from Program Files; its outer frame is at (10, 10),
#     1280 x 720; the language screen shows, English is chosen with a click;
#   - Settings, "Cue sound output" lists Cable, which is chosen;
#   - Settings, "Recordings" lists a recording planted in Documents\recordings; its Share button
#     finds no share sheet (Wine has none) and shows the file in its folder, an Explorer window;
#     then, with a stand-in for the sheet's Windows Runtime classes registered, Share hands the
#     file and its title to the stand-in sheet and removes its request handler afterwards;
#   - a stored two-presenter configuration runs a session by keys: the warning chimes reach the
#     speakers, the spoken warnings the cable (Wine has no virtual camera service, so the
#     camera stays off: its own check runs the media source under Wine);
#   - the control API, switched on in the settings file, is driven from Linux with curl (Wine's
#     sockets are the host's): the state, start and pause change the open timer; a wrong token gets
#     401, a foreign Host 403; the front door refuses oversized and chunked bodies at the head and
#     caps half-sent requests, and serves ::1 where Wine listens there (the program's log does not
#     reach Wine's debug channels, so that the token stays out of it is checked on Linux only); a
#     port another program holds is reported on the Remote control screen;
#   - the meeting window starts the browser found in Program Files (a stand-in chrome.exe) with
#     the installed extension;
#   - the program ends with exit code 0 when its window is closed; the settings are in
#     %APPDATA%\quorvanta\quorvanta.ini;
#   - uninstalling removes the program's folder, the class key, the shortcut and the Apps entry,
#     and leaves the user's settings.
# QUORVANTA_INSTALL_TEST_SHOTS names a folder to keep the screenshots in. QUORVANTA_WINEDEBUG
# replaces Wine's debug channels for the program.
set -euo pipefail

msi=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
wix=$(dirname "$msi")/wix
work=$(mktemp -d /tmp/quorvanta-wine-install.XXXXXX)
shots=${QUORVANTA_INSTALL_TEST_SHOTS:-$work/shots}
mkdir -p "$shots"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset PUBLIC QUORVANTA_CAMERA_DEVICE
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
class='HKLM\Software\Classes\CLSID\{67C40278-CEAD-4DE1-9F1E-C879DF238642}'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    if [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
        kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    # QUORVANTA_INSTALL_TEST_KEEP=1 keeps the prefix and the logs for a look afterwards.
    [ "${QUORVANTA_INSTALL_TEST_KEEP:-}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "wine install test: FAILED: $*" >&2
    for log in "$work"/*.log; do
        [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; } >&2
    done
    exit 1
}
step() { echo "wine install test: $*"; }
since() { awk -v from="$1" -v to="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", to - from }'; }
windows_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }

step "preparing a Wine prefix"
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
program_files=$(windows_path 'C:\Program Files')
installed=$program_files/quorvanta
appdata=$(windows_path "$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
public=$(windows_path "$("$wine" cmd /c 'echo %PUBLIC%' 2>/dev/null | tr -d '\r')")
[ -d "$appdata" ] && [ -d "$public" ] || fail "the prefix has no APPDATA ($appdata) or PUBLIC ($public)"

# The test's own Windows helpers: the window's frame and close button, and a stand-in browser.
x86_64-w64-mingw32-gcc -municode -O2 "$here/window_tool.c" -ldwmapi -o "$work/window_tool.exe"
x86_64-w64-mingw32-gcc -municode -O2 "$here/stand_in_browser.c" -o "$work/chrome.exe"
window_tool() { "$wine" "$work/window_tool.exe" "$@" 2>/dev/null | tr -d '\r'; }

msi_install() { # msi, log
    "$wine" msiexec /i "$1" /qn /l*v "$("$wine" winepath -w "$2" 2>/dev/null | tr -d '\r')" \
        >/dev/null 2>&1
}

# An older version first, built from the same sources, so that this one must replace it.
if [ -f "$wix/quorvanta.wxs" ] && command -v wixl >/dev/null; then
    step "installing an older version (1.2.1.0) to upgrade"
    (cd "$wix" && wixl -a x64 -D Win64=yes -D SourceDir=program -D Version=1.2.1.0 \
        -D IconFile=quorvanta.ico -D HomepageUrl=https://quorvanta.org/ \
        -o "$work/older.msi" quorvanta.wxs deployed.wxs) >"$work/wixl-older.log" 2>&1 ||
        fail "could not build the older installer"
    msi_install "$work/older.msi" "$work/msiexec-older.log" || fail "the older version did not install"
    reg_query "$uninstall_key" /s | grep -q 'DisplayVersion *REG_SZ *1.2.1.0' ||
        fail "the older version has no Apps entry"
fi

step "installing $(basename "$msi") silently"
started=$(date +%s.%N)
msi_install "$msi" "$work/msiexec.log" || fail "msiexec /i failed"
step "installed in $(since "$started" | xargs printf '%.1f') s"
version=$(basename "$msi" | sed -E 's/^quorvanta-(.*)-x64\.msi$/\1/')
entries=$(reg_query "$uninstall_key" /s | grep -c 'DisplayName *REG_SZ *quorvanta$' || true)
[ "$entries" = 1 ] || fail "expected one Apps entry for quorvanta, found $entries"
reg_query "$uninstall_key" /s | grep -q "DisplayVersion *REG_SZ *$version\$" ||
    fail "the Apps entry does not show version $version"
reg_query "$uninstall_key" /s | grep -q 'DisplayVersion *REG_SZ *1.2.1.0' &&
    fail "the older version was not replaced"
for file in quorvanta.exe quorvanta_win_plugin.dll quorvanta_media_source.dll qt.conf \
    Qt6Core.dll Qt6Quick.dll platforms/qwindows.dll data/bundle/assets/sounds/warning.wav \
    voice_cues/en/warning.wav meet_autoname/manifest.json; do
    [ -f "$installed/$file" ] || fail "$file is not installed"
done
reg_query "$class\\InprocServer32" | grep -q '(Default) *REG_SZ *C:\\Program Files\\quorvanta\\quorvanta_media_source.dll' ||
    fail "the media source's class does not name the installed DLL"
reg_query "$class\\InprocServer32" | grep -q 'ThreadingModel *REG_SZ *Both' ||
    fail "the media source's class is not ThreadingModel Both"
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/quorvanta.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
grep -aq 'quorvanta.exe' "$shortcut" || fail "the shortcut does not start quorvanta.exe"

# The installer's session ends as a restart would end it: Wine's services from the install (a
# second service manager among them) otherwise stay, and the first start of the program waits on
# them without ever showing its window.
wineserver -k 2>/dev/null || true

# The private sound server and display.
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=speakers norewinds=1 sink_properties=device.description=Speakers" \
    -L "module-null-sink sink_name=cable norewinds=1 sink_properties=device.description=Cable" \
    -L "module-null-source source_name=mic" 2>"$work/pulseaudio.log" ||
    fail "the private PulseAudio daemon did not start"
pactl set-default-sink speakers
pactl set-default-source mic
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

# Two free loopback ports: one for the control API, one that a program of the test's holds.
read -r api_port held_port < <(python3 -c '
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks:
    s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in socks])')
api_token=$(python3 -c 'import secrets; print(secrets.token_urlsafe(32))')

# A stored two-presenter configuration of 11-second appeals, the control API on; no language
# chosen yet.
mkdir -p "$appdata/quorvanta"
cat >"$appdata/quorvanta/quorvanta.ini" <<INI
[General]
control_api_enabled=true
control_api_port=$api_port
control_api_token=$api_token
INI
cat >>"$appdata/quorvanta/quorvanta.ini" <<'INI'
configs_json="[{\"id\":\"wine-check\",\"name\":\"Wine check\",\"tableSize\":2,\"appealTimeSec\":11,\"questionMode\":\"NONE\",\"questionerCount\":1,\"timePerQuestionerSec\":60,\"questionerBufferTimeSec\":0,\"sharedQuestionTimeSec\":60,\"bufferTimeSec\":0,\"recordingEnabled\":false}]"
INI
# A recording as the recording service leaves one, for the recordings screen to list and share.
profile=$(windows_path "$("$wine" cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')")
share_session=20261216_101500_Wine_share
mkdir -p "$profile/Documents/recordings/$share_session"
python3 - "$profile/Documents/recordings/$share_session/01_Alice.wav" <<'WAV'
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(48000)
    out.writeframes(bytes(2 * 48000))
WAV
mkdir -p "$program_files/Google/Chrome/Application"
cp "$work/chrome.exe" "$program_files/Google/Chrome/Application/chrome.exe"

shot() { import -window root "$shots/$1.png"; }
brightness() { import -window root -format '%[fx:mean]' info: 2>/dev/null; }
# Clicks the centre of a phrase read from the screen, waiting up to 20 s for it to show.
click_text() { # shot name, words...
    local name=$1 spot=
    shift
    for _ in $(seq 20); do
        shot "$name"
        spot=$(python3 "$here/ocr.py" find "$shots/$name.png" "$@") && break
        sleep 1
    done
    [ -n "$spot" ] || fail "\"$*\" is not on the screen ($shots/$name.png)"
    # shellcheck disable=SC2086
    xdotool mousemove $spot click 1
    sleep 1.5
}
expect_text() { # shot name, words...
    local name=$1
    shift
    for _ in $(seq 20); do
        shot "$name"
        python3 "$here/ocr.py" find "$shots/$name.png" "$@" >/dev/null && return 0
        sleep 1
    done
    fail "\"$*\" is not on the screen ($shots/$name.png)"
}
key() {
    xdotool key "$1"
    sleep 1
}

start_program() {
    # Under Wine on Xvfb, Qt Quick draws only the window's background through Direct3D 11 (Qt's
    # default on Windows) and through the software scene graph; OpenGL (Wine's, on Mesa) draws it
    # all. The test, and only the test, asks for OpenGL; real Windows keeps Qt's default.
    (cd "$installed" && QSG_RHI_BACKEND=opengl WINEDEBUG=${QUORVANTA_WINEDEBUG:--all,err+seh} \
        exec "$wine" "$installed/quorvanta.exe") >>"$work/quorvanta.log" 2>&1 &
    app=$!
    pids+=($app)
}

step "starting the installed quorvanta.exe"
blank=$(brightness)
started=$(date +%s.%N)
start_program
first_frame=
for _ in $(seq 600); do
    if ! kill -0 "$app" 2>/dev/null; then
        wait "$app" && code=0 || code=$?
        # Seen under Wine only, at the first start in a fresh prefix: a fault at start. Said
        # loudly, and the program is started once more; a second fault fails the test.
        [ -z "${retried:-}" ] || fail "the program ended at start again, exit code $code"
        retried=yes
        echo "wine install test: WARNING: the program ended at start (exit code $code):" \
            "$(grep -m 1 -i fault "$work/quorvanta.log" || true); starting it again" >&2
        started=$(date +%s.%N)
        start_program
        continue
    fi
    if [ "$(brightness)" != "$blank" ]; then
        first_frame=$(since "$started")
        break
    fi
    sleep 0.05
done
[ -n "$first_frame" ] || fail "the window never drew"
step "first frame after $(printf '%.2f' "$first_frame") s"
expect_text 1-language Select Language
# The frame is placed once the window system reports its margins: wait for it to settle.
frame=
for _ in $(seq 50); do
    frame=$(window_tool rect quorvanta) && [ "$frame" = "10 10 1280 720" ] && break
    sleep 0.2
done
[ -n "$frame" ] || fail "no visible window titled quorvanta; visible windows: $(window_tool list | tr '\n' '|')"
[ "$frame" = "10 10 1280 720" ] || fail "the outer frame is at $frame, not 10 10 1280 720"
step "the window's outer frame is $frame"
# Read again once the frame is in place: the first picture may show the screen half drawn or
# the window before it moved, and the title's place below is taken from this one. The pointer
# starts in the middle of the screen, over "System Default", whose hover shade OCR cannot read
# through: it is moved off the window first.
xdotool mousemove 0 0
title=
for _ in $(seq 20); do
    shot 1-language
    python3 "$here/ocr.py" find "$shots/1-language.png" System Default >/dev/null &&
        title=$(python3 "$here/ocr.py" find "$shots/1-language.png" Select Language) && break
    sleep 1
done
[ -n "$title" ] || fail "the language screen does not offer the system's language ($shots/1-language.png)"

# Clicks at a point of the window's client area (the program's own drawing).
click() { # x y within the client area
    local area cx cy cw ch
    area=$(window_tool client quorvanta) && [ -n "$area" ] || fail "the window has no client area"
    read -r cx cy cw ch <<<"$area"
    xdotool mousemove $((cx + $1)) $((cy + $2)) click 1
    sleep 1.5
}
client_width() { window_tool client quorvanta | cut -d' ' -f3; }

# The language choices are white on the theme's colour, which OCR reads poorly in Wine's
# fonts: they are found below the title, whose place OCR gives.
step "choosing English"
read -r title_x title_y <<<"$title"
xdotool mousemove "$title_x" $((title_y + 67)) click 1
sleep 1
shot 2-english
xdotool mousemove "$title_x" $((title_y + 258)) click 1
sleep 1.5
expect_text 3-list Wine check

# The header's buttons from the right: the menu, Settings, the meeting.
step "exporting the configurations through the system's file dialog"
click $(($(client_width) - 29)) 24
click_text 4-menu Export all configurations
# Wine's own Save As dialog, the file name filled in: Enter saves. On a busy machine the dialog
# takes seconds to come up, so Enter waits until its "File name" field is on the screen.
expect_text 4-save-dialog File name
key Return
shot 4-exported
# Wine's dialog opens on its desktop folder, which is the home folder here.
exported=
for _ in $(seq 20); do
    exported=$(find "$WINEPREFIX/drive_c/users" "$HOME" -name quorvanta-configurations.json \
        2>/dev/null | head -n 1)
    [ -n "$exported" ] && break
    sleep 0.5
done
[ -n "$exported" ] && grep -q '"quorvanta-configurations"' "$exported" ||
    fail "the export was not written ($shots/4-exported.png)"
grep -q '"Wine check"' "$exported" || fail "the export lacks the configuration: $(cat "$exported")"
step "exported to $exported"

step "choosing the cable for the spoken cues"
click $(($(client_width) - 82)) 24
click_text 4-settings Cue sound output
click_text 5-cue-output Cable
shot 6-cable-chosen
key Escape

# Share: Wine has no share sheet (no Windows Runtime classes), so the program takes its documented
# way round and shows the recording in its folder, in an Explorer window of its own.
step "sharing a recording"
click_text 7-settings Recordings
spot=
for _ in $(seq 20); do
    shot 7-recordings
    # OCR reads the name as one word or two, depending on the font.
    spot=$(python3 "$here/ocr.py" find "$shots/7-recordings.png" 01_Alice.wav ||
        python3 "$here/ocr.py" find "$shots/7-recordings.png" Alice.wav) && break
    sleep 1
done
[ -n "$spot" ] || fail "the planted recording is not listed ($shots/7-recordings.png)"
read -r _ item_y <<<"$spot"
read -r cx _ cw _ <<<"$(window_tool client quorvanta)"
# The row's Share button stands left of its Delete button at the row's right end.
share_button() { xdotool mousemove $((cx + cw - 85)) "$item_y" click 1; }
share_button
explorer=
for _ in $(seq 40); do
    explorer=$(window_tool list | grep -m 1 -F "$share_session" || true)
    [ -n "$explorer" ] && break
    sleep 0.5
done
shot 7-shared
[ -n "$explorer" ] ||
    fail "no window shows the recording's folder ($shots/7-shared.png); windows: $(window_tool list | tr '\n' '|')"
kill -0 "$app" 2>/dev/null || fail "the program ended after Share"
step "no share sheet under Wine: the folder opened in \"$explorer\""
window_tool close "$explorer" || fail "could not close the folder's window"
sleep 1

# The share path itself, against a stand-in for the two Windows Runtime classes (registered as
# Windows registers them) that plays the sheet's part and writes down what it was asked.
step "sharing a recording through a stand-in share sheet"
x86_64-w64-mingw32-g++ -std=c++20 -O2 -shared -static -I "$root/app/platform" \
    "$here/share_stand_in.cpp" "$root/app/platform/winrt_iid.cpp" -lole32 \
    -o "$WINEPREFIX/drive_c/share_stand_in.dll" || fail "could not build the stand-in share sheet"
for class in Windows.ApplicationModel.DataTransfer.DataTransferManager Windows.Storage.StorageFile; do
    key="HKLM\\Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\$class"
    "$wine" reg add "$key" /v DllPath /t REG_SZ /d 'C:\share_stand_in.dll' /f >/dev/null 2>&1 &&
        "$wine" reg add "$key" /v ActivationType /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        fail "could not register the stand-in for $class"
done
stand_in_log=$WINEPREFIX/drive_c/share_stand_in.dll.log
click 640 600
share_button
for _ in $(seq 40); do
    grep -q '^remove_DataRequested' "$stand_in_log" 2>/dev/null && break
    sleep 0.5
done
shot 7-shared-through-stand-in
[ -f "$stand_in_log" ] || fail "the program did not ask for the share sheet's classes"
recording=$("$wine" winepath -w "$profile/Documents/recordings/$share_session/01_Alice.wav" \
    2>/dev/null | tr -d '\r')
expect_call() { # exact line of the stand-in's log
    grep -qxF "$1" "$stand_in_log" ||
        fail "the share sheet was not asked: \"$1\"; it was asked: $(tr '\n' '|' <"$stand_in_log")"
}
expect_call "GetFileFromPathAsync $recording"
expect_call "GetForWindow of a top-level window: yes"
expect_call "add_DataRequested 1"
expect_call "ShowShareUIForWindow"
expect_call "handler answered 0"
expect_call "title 01_Alice.wav"
expect_call "readOnly 1"
expect_call "item $recording"
expect_call "remove_DataRequested 1"
grep -q '^unexpected' "$stand_in_log" && fail "unexpected calls: $(grep '^unexpected' "$stand_in_log")"
window_tool list | grep -qF "$share_session" && fail "the folder opened although the sheet came up"
kill -0 "$app" 2>/dev/null || fail "the program ended after Share"
step "the stand-in sheet got the title and the file, and its handler was removed"
click 640 600
key Escape
key Escape
expect_text 8-list Wine check

# The session: the configuration, "Go to Timer" (Enter) and Start (Space). Each 11-second appeal
# sounds its warning chime (on the speakers) and says its warning (on the cable) at 10 s left.
record() { # sink, output file
    parec -d "$1.monitor" --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
        --raw >"$2" 2>>"$work/parec.log" &
    pids+=($!)
}
record speakers "$work/speakers.raw"
record cable "$work/cable.raw"
step "running a two-presenter session by keys"
click_text 8-summary Wine check
key Return
shot 9-timer
key space
sleep 3
shot 10-running
sleep 24
shot 11-finished
python3 "$root/tests/package/cue_spans.py" "$work/speakers.raw" \
    "$installed/data/bundle/assets/sounds/warning.wav" "$installed/voice_cues/en/warning.wav" ||
    fail "the warning chime did not reach the default output"
python3 "$root/tests/package/cue_spans.py" "$work/cable.raw" \
    "$installed/voice_cues/en/warning.wav" "$installed/data/bundle/assets/sounds/warning.wav" ||
    fail "the spoken warning did not reach the cable"
step "the chime reached the speakers and the spoken warning the cable"

# The control API of the installed program, from Linux: Wine's sockets are the host's.
api() { # method path [curl options...]: prints the status code (000: no answer), the body goes to $work/api.json
    local method=$1 path=$2
    shift 2
    curl -s -o "$work/api.json" -w '%{http_code}' --max-time 5 -X "$method" "$@" \
        "http://127.0.0.1:$api_port$path" || true
}
authorized=(-H "Authorization: Bearer $api_token")
api_field() { # name: a field of the last answer
    python3 -c 'import json, sys; v = json.load(open(sys.argv[1]))[sys.argv[2]]; print(json.dumps(v))' \
        "$work/api.json" "$1" 2>/dev/null
}
expect_api() { # status code, status field or "", method, path, curl options...
    local code=$1 status=$2 answer
    shift 2
    answer=$(api "$@")
    [ "$answer" = "$code" ] || fail "$1 $2 answered $answer, not $code: $(head -c 300 "$work/api.json" 2>/dev/null)"
    [ -z "$status" ] || [ "$(api_field status)" = "\"$status\"" ] ||
        fail "$1 $2: status $(api_field status), not $status: $(head -c 300 "$work/api.json")"
}
step "driving the control API on port $api_port with curl"
expect_api 200 finished GET /v1/state "${authorized[@]}"
expect_api 401 "" GET /v1/state -H "Authorization: Bearer ${api_token%?}x"
expect_api 401 "" POST /v1/start
expect_api 403 "" GET /v1/state "${authorized[@]}" -H "Host: quorvanta.example:$api_port"
key Escape
key Escape
expect_api 200 none GET /v1/state "${authorized[@]}"
click_text 12-summary Wine check
expect_api 200 ready GET /v1/state "${authorized[@]}"
expect_api 200 running POST /v1/start "${authorized[@]}"
sleep 2
expect_api 200 paused POST /v1/pause "${authorized[@]}"
paused_at=$(api_field remainingSec)
sleep 1.5
expect_api 200 paused GET /v1/state "${authorized[@]}"
[ "$(api_field remainingSec)" = "$paused_at" ] ||
    fail "the paused timer went on: $paused_at s, then $(api_field remainingSec) s"
[ "$paused_at" -lt 11 ] || fail "the started timer did not count down: $paused_at s left"
expect_api 409 "" POST /v1/pause "${authorized[@]}"
shot 12-paused-by-api
python3 "$here/api_front_door.py" "$api_port" "$api_token" || fail "the control API's front door"
# The session is ended through the API as well, so that leaving the finished timer is one key.
expect_api 200 running POST /v1/resume "${authorized[@]}"
for _ in 1 2 3 4; do
    expect_api 200 "" POST /v1/skip "${authorized[@]}"
    [ "$(api_field status)" = '"finished"' ] && break
done
[ "$(api_field status)" = '"finished"' ] || fail "skipping did not finish the session: $(cat "$work/api.json")"
step "GET /v1/state, POST /v1/start, /v1/pause, /v1/resume and /v1/skip drove the timer; 401 and 403 as they should be"

# A port that another program holds: the Remote control screen says so.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
time.sleep(120)' "$held_port" &
holder=$!
pids+=($holder)
key Escape
key Escape
click $(($(client_width) - 82)) 24
click_text 13-settings Remote control
expect_text 13-remote-control Listening on
apply=$(python3 "$here/ocr.py" find "$shots/13-remote-control.png" Apply) ||
    fail "no Apply button on the Remote control screen ($shots/13-remote-control.png)"
read -r apply_x apply_y <<<"$apply"
# The port field stands left of Apply.
xdotool mousemove $((apply_x - 140)) "$apply_y" click --repeat 3 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 50 "$held_port"
key Return
# "Port N is used by another program. Choose another port.": red bold text, which OCR reads now
# one half, now the other.
taken=
for _ in $(seq 20); do
    shot 14-port-taken
    for phrase in "Choose another port" "used by another program"; do
        # shellcheck disable=SC2086
        python3 "$here/ocr.py" find "$shots/14-port-taken.png" $phrase >/dev/null && taken=yes && break
    done
    [ -n "$taken" ] && break
    sleep 1
done
[ -n "$taken" ] || fail "the port held by another program is not reported ($shots/14-port-taken.png)"
[ "$(api GET /v1/state "${authorized[@]}")" = 000 ] ||
    fail "the API still answers on port $api_port after moving to $held_port"
kill "$holder" 2>/dev/null || true
step "port $held_port, held by another program, is reported on the screen"

# The meeting window starts the browser found in Program Files with the installed extension.
step "opening the meeting window"
key Escape
key Escape
key Escape
click $(($(client_width) - 135)) 24
shot 12-join
xdotool type --delay 50 abc-defg-hij
key Return
browser_arguments=$program_files/Google/Chrome/Application/arguments.txt
for _ in $(seq 50); do
    [ -s "$browser_arguments" ] && break
    sleep 0.2
done
shot 13-joined
[ -s "$browser_arguments" ] || fail "the meeting window's browser was not started"
grep -q -- '--load-extension=C:\\Program Files\\quorvanta\\meet_autoname' "$browser_arguments" ||
    fail "the browser was not given the installed extension: $(cat "$browser_arguments")"
# The address goes through a page of the program's own in the browser's profile, so that no
# passcode is ever on a command line.
opener=$(grep -o -- '--app=file:///[^ "]*' "$browser_arguments" | sed 's|^--app=file:///||') ||
    fail "the browser was not given the meeting's opening page: $(cat "$browser_arguments")"
opener_file=$(windows_path "$opener")
case "$opener" in
*/AppData/Local/quorvanta/meetprofile/quorvanta-open-*.html) ;;
*) fail "the opening page is not in the profile folder: $opener" ;;
esac
grep -q 'url=https://meet.google.com/abc-defg-hij"' "$opener_file" ||
    fail "the opening page does not lead to the meeting: $(head -c 400 "$opener_file")"
step "the meeting window runs the browser with the installed extension"

step "closing the window"
window_tool close quorvanta || fail "could not close the window"
# The meeting window is taken out first: a browser that ignores the request to end is ended
# after 5 s.
code=
for _ in $(seq 200); do
    if ! kill -0 "$app" 2>/dev/null; then
        wait "$app" && code=0 || code=$?
        break
    fi
    sleep 0.1
done
[ -n "$code" ] || fail "the program did not end when its window was closed"
[ "$code" = 0 ] || fail "the program ended with exit code $code"
grep -q '^language_code=en' "$appdata/quorvanta/quorvanta.ini" ||
    fail "the language chosen is not in %APPDATA%\\quorvanta\\quorvanta.ini"
for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
done
sleep 0.5

step "uninstalling"
"$wine" wineserver -k 2>/dev/null || true
"$wine" msiexec /x "$msi" /qn >/dev/null 2>&1 || fail "msiexec /x failed"
[ ! -e "$installed" ] || fail "files are left in Program Files: $(find "$installed" | head)"
reg_query "$class" >/dev/null 2>&1 && reg_query "$class" | grep -q InprocServer32 &&
    fail "the media source's class key is left"
reg_query "$uninstall_key" /s | grep -q 'DisplayName *REG_SZ *quorvanta$' &&
    fail "the Apps entry is left"
[ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/quorvanta.lnk')" ] ||
    fail "the Start-menu shortcut is left"
[ -f "$appdata/quorvanta/quorvanta.ini" ] || fail "the user's settings were removed"
echo "wine install test: passed (first frame after $(printf '%.2f' "$first_frame") s)"
