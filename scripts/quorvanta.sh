#!/usr/bin/env bash
# Sets up a Debian 12 machine for quorvanta, builds it, and either starts it or runs the tests.
#
#   scripts/quorvanta.sh run    install what is missing, build, start the program
#   scripts/quorvanta.sh test   install what is missing, build with sanitizers, run every test
#
# Installing is idempotent: packages already present are skipped, and apt-get is not called at
# all when nothing is missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev qcoro-qt6-dev
    qt6-qpa-plugins libqt6svg6 qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtquick-dialogs qml6-module-qtmultimedia qml6-module-qttest
    libpulse-dev pulseaudio pulseaudio-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    # Playing recordings: Qt Multimedia's GStreamer backend with WAV, m4a (AAC) and PulseAudio.
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio gstreamer1.0-libav
)

# Only the test run needs these: the cross compiler that checks the Windows code.
test_packages=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)

install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return
    fi
    echo "quorvanta: installing ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$jobs"
}

case "${1:-}" in
run)
    install_missing
    configure_and_build "$here/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORVANTA_BUILD_TESTS=OFF
    shift
    exec "$here/build/release/host/quorvanta" "$@"
    ;;
test)
    install_missing "${test_packages[@]}"
    configure_and_build "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTA_SANITIZE=ON
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --test-dir "$here/build/test" --output-on-failure --parallel "$jobs"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
