#!/usr/bin/env bash
# Sets up a Debian 12 machine for quorvanta, builds it, and either starts it or runs the tests.
#
#   scripts/quorvanta.sh run    install what is missing, build, start the program
#   scripts/quorvanta.sh test   install what is missing, build with sanitizers, run every test
#   scripts/quorvanta.sh package  build the Debian package (build/package/quorvanta_*.deb) and
#                               check it with lintian and the desktop and AppStream validators
#   scripts/quorvanta.sh windows  build the Windows program and its installer
#                               (build/windows/quorvanta-<version>-x64.msi); builds Qt for
#                               Windows first (hours) when none is found
#
# Installing is idempotent: packages already present are skipped, and apt-get is not called at
# all when nothing is missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# The compiler cache keys paths relative to the checkout, so a fresh clone elsewhere (as CI makes)
# reuses what an earlier build on the machine compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev qcoro-qt6-dev
    qt6-qpa-plugins libqt6svg6 qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtquick-dialogs qml6-module-qtmultimedia qml6-module-qttest
    libpulse-dev pulseaudio pulseaudio-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-noto-cjk
    # Global shortcuts on X11: key grabs through xcb.
    libxcb1-dev libxcb-keysyms1-dev
    # HTTPS for the update check: Qt's TLS plug-ins (the OpenSSL one loads libssl) and the
    # system's root certificates.
    libqt6network6 libssl3 ca-certificates
    # The local control API: Qt's HTTP server (it brings Qt WebSockets along).
    qt6-httpserver-dev qt6-websockets-dev

    # Playing recordings: Qt Multimedia's GStreamer backend with WAV, m4a (AAC) and PulseAudio.
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio gstreamer1.0-libav
)

# Only the test run needs these: the cross compiler that checks the Windows code, tesseract
# with the PNG library for the camera pictures' OCR tests, and Wine for the camera's Windows check.
test_packages=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    tesseract-ocr tesseract-ocr-eng tesseract-ocr-jpn libpng-dev wine wine64)
# The main window's frame test: a private X server with a window manager.
test_packages+=(xvfb openbox)
# The update check's tests make their own certificate authority with the openssl program.
test_packages+=(openssl)
# The meeting window's tests: Debian's Chromium and a test certificate for the stand-in hosts.
test_packages+=(chromium openssl)
# Wine runs the cross-built Windows plug-in against the tests' PulseAudio daemon (libwine holds
# its PulseAudio driver).
test_packages+=(wine wine64 libwine)
# The package's install test drives the installed program under Xvfb and looks at its window.
test_packages+=(xvfb xdotool imagemagick)
# The Windows program's install test drives its control API from Linux.
test_packages+=(curl)
# "Show in folder" and the desktop portal's global shortcuts are tested against a private session
# bus (the portal's test starts dbus-daemon itself and a stand-in portal on it).
test_packages+=(dbus-daemon)
# Global shortcuts: key presses sent with xdotool while another X client (xmessage) has the
# keyboard.
test_packages+=(xvfb openbox xdotool x11-utils)
# qmllint (CI) reads the QtQml module's type information, which Qt's own tools do not bring.
test_packages+=(qml6-module-qtqml qml6-module-qtqml-models)
# Session reports: the exported PDF is read back with pdftotext and pdfinfo.
test_packages+=(poppler-utils)
# The control API's end-to-end check drives the running program with curl.
test_packages+=(curl)

# The package build needs these: dpkg-shlibdeps computes the dependencies, the others check the
# package and its desktop entry and metadata.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream)
# The install test checks the installed binaries with hardening-check.
package_packages+=(devscripts)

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
package)
    install_missing "${package_packages[@]}"
    # An optimised build without tests or benchmarks, compiled and linked with Debian's
    # hardening flags (stack protector, _FORTIFY_SOURCE, PIE, full RELRO); CPack strips the
    # installed binaries. A distribution package updates through the package manager, so it
    # never checks for (Windows) releases itself.
    dir="$here/build/package"
    flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
    cppflags=$(flags CPPFLAGS)
    ldflags=$(flags LDFLAGS)
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCHMARKS=OFF -DQUORVANTA_UPDATE_CHECK=OFF \
        -DCMAKE_C_FLAGS="$(flags CFLAGS) $cppflags" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $cppflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
    rm -f "$dir"/quorvanta_*.deb
    (cd "$dir" && cpack -G DEB)
    deb=$(ls "$dir"/quorvanta_*.deb)
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    dpkg-deb -x "$deb" "$staging"
    desktop-file-validate "$staging"/usr/share/applications/*.desktop
    appstreamcli validate --no-net --explain "$staging"/usr/share/metainfo/*.metainfo.xml
    lintian --fail-on error "$deb"
    echo "quorvanta: $deb ($(du -k "$deb" | cut -f1) KiB)"
    ;;
windows)
    if ! bash "$here/scripts/windows_package.sh" find-qt >/dev/null 2>&1; then
        echo "quorvanta: no Qt for Windows yet; building it (this takes hours)"
        nice -n 19 bash "$here/scripts/windows_qt.sh" build
    fi
    exec bash "$here/scripts/windows_package.sh" build
    ;;
*)
    echo "usage: $0 run|test|package|windows" >&2
    exit 2
    ;;
esac
