#!/usr/bin/env bash
# Builds quorvanta for 64-bit Windows and its installer, on Linux:
#
#   scripts/windows_package.sh build   cross-build the program, the plug-in and the camera's
#                                      media source with mingw-w64 against Qt for Windows, lay
#                                      the Qt runtime beside them, and make
#                                      build/windows/quorvanta-<version>-x64.msi with wixl
#   scripts/windows_package.sh find-qt print the Qt for Windows prefix that would be used, or
#                                      say why there is none and exit 3
#
# Qt for Windows (6.4.2 with QCoro, see scripts/windows_qt.sh) is looked for, in this order:
#   1. $QUORVANTA_QT_WINDOWS: a prefix folder, or a tarball of one (unpacked once into the cache);
#   2. ../shared/toolchains/ beside the checkout: qt-6.4.2-x86_64-w64-mingw32/ or its .tar.xz;
#   3. the cache folder of scripts/windows_qt.sh on this machine.
# A prefix counts when it holds Qt6 and QCoro6 for Windows.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
name=qt-6.4.2-x86_64-w64-mingw32
cache=${QUORVANTA_QT_CACHE:-/var/cache/quorvanta/qt-windows}
out=$here/build/windows
build=$out/app
stage=$out/stage
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

packages=(cmake ninja-build ccache python3 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-shadertools-dev wixl xz-utils)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return
    echo "windows_package: installing ${missing[*]}"
    local sudo=()
    ((EUID != 0)) && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

usable() { # prefix
    [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$1/lib/cmake/QCoro6/QCoro6Config.cmake" ] &&
        [ -f "$1/bin/Qt6Quick.dll" ]
}

# A tarball is unpacked once into the cache, keyed by its checksum.
unpacked() { # tarball
    local sum dest
    sum=$(sha256sum "$1" | cut -c1-16)
    dest=$cache/unpacked/$sum
    if [ ! -d "$dest" ]; then
        rm -rf "$dest.tmp"
        mkdir -p "$dest.tmp"
        tar -xf "$1" -C "$dest.tmp"
        mv "$dest.tmp" "$dest"
    fi
    # The prefix is the tarball's top folder (qt-6.4.2-x86_64-w64-mingw32/), or the unpack folder
    # itself: Qt6Config.cmake lies lib/cmake/Qt6/ below it, so at most five levels down.
    local config
    config=$(find "$dest" -maxdepth 5 -path '*/lib/cmake/Qt6/Qt6Config.cmake' | LC_ALL=C sort | head -n 1)
    [ -n "$config" ] && dirname "$(dirname "$(dirname "$(dirname "$config")")")"
}

candidate() { # folder or tarball
    if [ -d "$1" ]; then
        echo "$1"
    elif [ -f "$1" ]; then
        unpacked "$1"
    fi
}

find_qt() {
    local tried=() prefix
    if [ -n "${QUORVANTA_QT_WINDOWS:-}" ]; then
        prefix=$(candidate "$QUORVANTA_QT_WINDOWS" || true)
        if [ -n "$prefix" ] && usable "$prefix"; then
            echo "$prefix"
            return
        fi
        tried+=("QUORVANTA_QT_WINDOWS=$QUORVANTA_QT_WINDOWS")
    fi
    local shared=$here/../shared/toolchains
    for c in "$shared/$name" "$shared/$name.tar.xz"; do
        if [ -e "$c" ]; then
            prefix=$(candidate "$c" || true)
            if [ -n "$prefix" ] && usable "$prefix"; then
                echo "$prefix"
                return
            fi
            tried+=("$c")
        fi
    done
    if prefix=$(QUORVANTA_QT_CACHE=$cache bash "$here/scripts/windows_qt.sh" prefix 2>/dev/null) &&
        usable "$prefix"; then
        echo "$prefix"
        return
    fi
    tried+=("$cache/$name")
    echo "no complete Qt 6.4.2 for Windows (with QCoro) in: ${tried[*]};" \
        "build one with scripts/windows_qt.sh" >&2
    return 3
}

build() {
    install_missing
    local qt
    qt=$(find_qt) || exit 3
    echo "windows_package: Qt for Windows in $qt"
    mkdir -p "$out"

    cmake -S "$here" -B "$build" -G Ninja --toolchain "$here/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQUORVANTA_BUILD_TESTS=OFF -DQUORVANTA_BUILD_BENCHMARKS=OFF >"$out/configure.log" 2>&1 || {
        tail -n 40 "$out/configure.log" >&2
        exit 1
    }
    cmake --build "$build" --parallel "$jobs"

    rm -rf "$stage"
    cmake --install "$build" --prefix "$stage" --strip >/dev/null
    local program=$stage/bin
    python3 "$here/scripts/windows/deploy_qt.py" --qt-prefix "$qt" --dest "$program" \
        --qml-root "$here/app" \
        --runtime-dir /usr/lib/gcc/x86_64-w64-mingw32/12-posix \
        --runtime-dir /usr/x86_64-w64-mingw32/lib >"$out/deployed.txt"

    # shellcheck disable=SC1091
    source "$build/windows_installer.env"
    local msi=$out/quorvanta-$QUORVANTA_WINDOWS_VERSION-x64.msi
    local wix=$out/wix
    rm -rf "$wix"
    mkdir -p "$wix"
    # wixl reads sources relative to the folder it runs in.
    ln -s "$program" "$wix/program"
    cp "$here/host/windows/installer/quorvanta.wxs" "$here/resources/icon/quorvanta.ico" "$wix/"
    (cd "$wix" && find program/ -type f ! -path program/quorvanta.exe \
        ! -path program/quorvanta_media_source.dll | LC_ALL=C sort |
        wixl-heat -p program/ --directory-ref INSTALLDIR --component-group Deployed \
            --var var.SourceDir --win64 >deployed.wxs)
    (cd "$wix" && wixl -a x64 -D Win64=yes -D SourceDir=program \
        -D Version="$QUORVANTA_WINDOWS_VERSION" -D IconFile=quorvanta.ico \
        -D HomepageUrl="$QUORVANTA_HOMEPAGE_URL" -o "$msi.tmp" quorvanta.wxs deployed.wxs) \
        >"$out/wixl.log" 2>&1 || {
        cat "$out/wixl.log" >&2
        exit 1
    }
    mv "$msi.tmp" "$msi"
    echo "windows_package: $msi ($(du -k "$msi" | cut -f1) KiB, $(wc -l <"$out/deployed.txt") files deployed)"
}

case "${1:-}" in
build) build ;;
find-qt) find_qt ;;
*)
    echo "usage: $0 build|find-qt" >&2
    exit 2
    ;;
esac
