#!/usr/bin/env bash
# Builds Qt 6.4.2 for 64-bit Windows (x86_64-w64-mingw32) on Debian 12, with only what quorvanta
# needs: qtbase, qtsvg, qtdeclarative (with Qt Quick Dialogs, for the system's file dialogs),
# qtwebsockets and qthttpserver (the control API) and qtmultimedia (Media Foundation back-end),
# then QCoro.
#
#   scripts/windows_qt.sh build   fetch the sources, build and install every module not yet
#                                 installed, then pack the prefix as a tarball
#   scripts/windows_qt.sh prefix  print the installed prefix, or exit 1 when it is not complete
#
# It takes hours on two cores: run it in the background, e.g.
#   nohup nice -n 19 bash scripts/windows_qt.sh build >/tmp/windows_qt.log 2>&1 &
#
# Everything lives outside the work tree, in $QUORVANTA_QT_CACHE (default
# /var/cache/quorvanta/qt-windows): the sources, the build folders, a compiler cache, the prefix
# qt-6.4.2-x86_64-w64-mingw32/ and its tarball. A module whose install finished is not built
# again, so an interrupted run picks up where it stopped; a module whose build options changed
# since (its stamp names the option set) is configured again in its old build folder, so only
# what the change adds is compiled.
#
# The sources: qt6-base, qt6-multimedia from Debian's source packages (apt-get source through a
# private deb-src list, the archive the machine already uses; fetched only while a module built
# from them is missing); qtsvg, qtdeclarative, qtwebsockets, qthttpserver and QCoro from
# ../shared/toolchains/src (checked against their SHA256SUMS), or $QUORVANTA_QT_SOURCES.
# The host tools (moc, rcc, qmlcachegen, qsb, ...) are Debian's Qt 6.4.2.
#
# The prefix can be unpacked anywhere: its qt.toolchain.cmake names the toolchain file inside the
# prefix relative to itself.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=6.4.2
triplet=x86_64-w64-mingw32
cache=${QUORVANTA_QT_CACHE:-/var/cache/quorvanta/qt-windows}
prefix=$cache/qt-$version-$triplet
tarball=$cache/qt-$version-$triplet.tar.xz
sources=${QUORVANTA_QT_SOURCES:-$here/../shared/toolchains/src}
jobs=${QUORVANTA_QT_JOBS:-2}
host_cmake=/usr/lib/x86_64-linux-gnu/cmake
debian_sources=(qt6-base qt6-multimedia)
# Each module's stamp: a module whose options change gets a new stamp name and is built again.
stamps=(qtbase qtsvg qtdeclarative.dialogs qtwebsockets qthttpserver qtmultimedia qcoro)

host_packages=(build-essential cmake ninja-build ccache xz-utils dpkg-dev
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-shadertools-dev qt6-multimedia-dev)

log() { echo "windows_qt: $*"; }

complete() {
    local s
    for s in "${stamps[@]}"; do
        [ -f "$prefix/.quorvanta-stamps/$s" ] || return 1
    done
}

install_host_packages() {
    local missing=()
    for p in "${host_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return
    log "installing ${missing[*]}"
    local sudo=()
    ((EUID != 0)) && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Debian's source tarballs, fetched with a sources list of our own so the system's apt
# configuration is left alone.
fetch_debian_sources() {
    local dir=$cache/src
    local p missing=()
    for p in "${debian_sources[@]}"; do
        # qt6-base builds qtbase, qt6-multimedia qtmultimedia: a module installed needs no source.
        local module=qt${p#qt6-}
        [ -f "$prefix/.quorvanta-stamps/$module" ] && continue
        ls "$dir/${p}_$version"*.orig.tar.xz >/dev/null 2>&1 || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return
    mkdir -p "$dir/apt/lists/partial"
    local list=$dir/apt/sources.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
    else
        list=$dir/apt/sources.list
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$list"
    fi
    local opts=(-o "Dir::Etc::sourcelist=$list" -o Dir::Etc::sourceparts=/nonexistent
        -o "Dir::State::Lists=$dir/apt/lists")
    apt-get "${opts[@]}" update -qq
    (cd "$dir" && apt-get "${opts[@]}" source --download-only "${missing[@]}")
}

check_shared_sources() {
    (cd "$sources" && sha256sum --check --quiet SHA256SUMS) || {
        log "the sources in $sources do not match their SHA256SUMS" >&2
        exit 1
    }
}

# unpack NAME TARBALL [PATCH]: a fresh source tree in $cache/src/NAME, patched.
unpack() {
    local name=$1 archive=$2 patch=${3:-}
    local dest=$cache/src/$name
    rm -rf "$dest" "$dest.tmp"
    mkdir -p "$dest.tmp"
    tar -xf "$archive" -C "$dest.tmp" --strip-components=1
    if [ -n "$patch" ]; then
        patch -d "$dest.tmp" -p1 --quiet <"$patch"
    fi
    mv "$dest.tmp" "$dest"
}

write_toolchain() {
    mkdir -p "$prefix/share/quorvanta"
    cat >"$prefix/share/quorvanta/mingw-w64-x86_64.cmake" <<'EOF'
# The mingw-w64 cross toolchain this Qt was built with (posix thread model). It lies inside the
# prefix so the prefix can be unpacked anywhere.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
get_filename_component(_quorvanta_qt_prefix "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${_quorvanta_qt_prefix}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No host pkg-config module may leak into a Windows build.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "pkg-config is not used for Windows" FORCE)
EOF
}

# qtbase writes the toolchain file it was configured with into qt.toolchain.cmake as an absolute
# path; named relative to qt.toolchain.cmake itself, the prefix works wherever it is unpacked.
relocatable_toolchain() {
    local file=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
    local absolute=$prefix/share/quorvanta/mingw-w64-x86_64.cmake
    local relative='${CMAKE_CURRENT_LIST_DIR}/../../../share/quorvanta/mingw-w64-x86_64.cmake'
    sed -i "s|\"$absolute\"|\"$relative\"|" "$file"
    grep -qF "\"$relative\"" "$file" || {
        log "$file does not name the toolchain file relative to itself" >&2
        exit 1
    }
}

# build_module NAME[.OPTIONS] SOURCE_DIR CMAKE_ARGS...: NAME's build folder, with the stamp
# NAME.OPTIONS (or NAME).
build_module() {
    local name=${1%%.*} src=$2
    local stamp=$prefix/.quorvanta-stamps/$1
    shift 2
    if [ -f "$stamp" ]; then
        log "$name is installed"
        return
    fi
    local dir=$cache/build/$name
    log "configuring $name ($(date -u +%H:%M:%S))"
    cmake -S "$src" -B "$dir" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        "$@" >"$cache/log-$name-configure.txt" 2>&1 || {
        tail -n 60 "$cache/log-$name-configure.txt" >&2
        exit 1
    }
    log "building $name ($(date -u +%H:%M:%S))"
    if ! nice -n 19 cmake --build "$dir" --parallel "$jobs" >"$cache/log-$name-build.txt" 2>&1; then
        grep -B 5 -A 20 -m 3 'error\|FAILED' "$cache/log-$name-build.txt" | head -n 120 >&2
        exit 1
    fi
    cmake --install "$dir" >"$cache/log-$name-install.txt" 2>&1
    mkdir -p "$prefix/.quorvanta-stamps"
    date -u +%FT%TZ >"$stamp"
    log "$name installed ($(date -u +%H:%M:%S))"
}

build() {
    install_host_packages
    mkdir -p "$cache/src" "$cache/build" "$prefix"
    export CCACHE_DIR=$cache/ccache
    ccache --max-size=8G >/dev/null

    fetch_debian_sources
    check_shared_sources

    local qt_toolchain=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
    local host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake")
    local no_extras=(-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
        -DQT_BUILD_MANUAL_TESTS=OFF -DQT_BUILD_TESTS_BY_DEFAULT=OFF -DQT_BUILD_EXAMPLES_BY_DEFAULT=OFF)

    if [ ! -f "$prefix/.quorvanta-stamps/qtbase" ]; then
        unpack qtbase "$(ls "$cache"/src/qt6-base_"$version"*.orig.tar.xz | head -n 1)" \
            "$here/scripts/windows_qt/qtbase.patch"
        write_toolchain
    fi
    build_module qtbase "$cache/src/qtbase" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/share/quorvanta/mingw-w64-x86_64.cmake" \
        "${host[@]}" "${no_extras[@]}" \
        -DBUILD_SHARED_LIBS=ON -DFEATURE_separate_debug_info=OFF \
        -DFEATURE_widgets=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_libproxy=OFF -DFEATURE_pkg_config=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_system_libb2=OFF -DFEATURE_system_textmarkdownreader=OFF \
        -DINPUT_opengl=desktop -DFEATURE_direct2d=OFF

    if [ ! -f "$prefix/.quorvanta-stamps/qtsvg" ]; then
        unpack qtsvg "$sources/qtsvg-everywhere-src-$version.tar.xz"
    fi
    build_module qtsvg "$cache/src/qtsvg" -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" "${no_extras[@]}"

    # Built once without Qt Quick Dialogs (stamp qtdeclarative): the old build folder and source
    # tree are kept, so adding the dialogs compiles only them. The dialogs' own QML fallback, used
    # where the system has no file dialog, needs the labs folder model.
    if [ ! -f "$prefix/.quorvanta-stamps/qtdeclarative.dialogs" ] &&
        [ ! -f "$prefix/.quorvanta-stamps/qtdeclarative" ]; then
        unpack qtdeclarative "$sources/qtdeclarative-everywhere-src-$version.tar.xz" \
            "$here/scripts/windows_qt/qtdeclarative.patch"
    fi
    build_module qtdeclarative.dialogs "$cache/src/qtdeclarative" \
        -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" "${no_extras[@]}" \
        -DQT_SKIP_QUICK_DIALOGS_AND_NATIVE_STYLE=OFF -DQT_SKIP_LABS=OFF \
        -DFEATURE_qml_debug=OFF -DFEATURE_qml_profiler=OFF -DFEATURE_qml_preview=OFF \
        -DFEATURE_qml_xmllistmodel=OFF -DFEATURE_quick_particles=OFF -DFEATURE_quick_designer=OFF \
        -DFEATURE_quickcontrols2_fusion=OFF -DFEATURE_quickcontrols2_imagine=OFF \
        -DFEATURE_quickcontrols2_universal=OFF -DFEATURE_quickcontrols2_windows=OFF \
        -DFEATURE_quickcontrols2_macos=OFF -DFEATURE_quickcontrols2_ios=OFF

    # Qt HTTP Server (the control API) uses Qt WebSockets when it is there, as Debian's does.
    if [ ! -f "$prefix/.quorvanta-stamps/qtwebsockets" ]; then
        unpack qtwebsockets "$sources/qtwebsockets-everywhere-src-$version.tar.xz"
    fi
    build_module qtwebsockets "$cache/src/qtwebsockets" -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        "${no_extras[@]}"
    if [ ! -f "$prefix/.quorvanta-stamps/qthttpserver" ]; then
        unpack qthttpserver "$sources/qthttpserver-everywhere-src-$version.tar.xz"
    fi
    build_module qthttpserver "$cache/src/qthttpserver" -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        "${no_extras[@]}"

    if [ ! -f "$prefix/.quorvanta-stamps/qtmultimedia" ]; then
        unpack qtmultimedia "$(ls "$cache"/src/qt6-multimedia_"$version"*.orig.tar.xz | head -n 1)" \
            "$here/scripts/windows_qt/qtmultimedia.patch"
    fi
    # mingw-w64 spells these headers and import libraries in lower case; Qt Multimedia asks for
    # them in mixed case.
    local mixed=$cache/src/mingw-mixed-case
    mkdir -p "$mixed"
    local inc=/usr/$triplet/include lib=/usr/$triplet/lib
    for h in Dbt.h Functiondiscoverykeys_devpkey.h InitGuid.h Mferror.h Mfidl.h Mfreadwrite.h \
        Wmcodecdsp.h; do
        ln -sf "$inc/${h,,}" "$mixed/$h"
    done
    local wmf=()
    for l in STRMIIDS AMSTRMID DMOGUIDS UUID MSDMO OLE32 OLEAUT32 MF MFUUID MFPLAT MFCORE PROPSYS; do
        wmf+=("-DWMF_${l}_LIBRARY=$lib/lib${l,,}.a")
    done
    build_module qtmultimedia "$cache/src/qtmultimedia" -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        "${no_extras[@]}" "${wmf[@]}" -DCMAKE_CXX_FLAGS="-I$mixed" \
        -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF -DFEATURE_spatialaudio=OFF \
        -DFEATURE_spatialaudio_quick3d=OFF

    if [ ! -f "$prefix/.quorvanta-stamps/qcoro" ]; then
        unpack qcoro "$sources/qcoro-0.8.0.tar.xz"
    fi
    build_module qcoro "$cache/src/qcoro" -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
        -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTNETWORK=ON \
        -DQCORO_WITH_QML=ON -DQCORO_WITH_QTQUICK=ON

    relocatable_toolchain
    log "packing $tarball"
    tar -C "$cache" -cJf "$tarball.tmp" "$(basename "$prefix")"
    mv "$tarball.tmp" "$tarball"
    log "done: $prefix ($(du -sm "$prefix" | cut -f1) MB, tarball $(du -m "$tarball" | cut -f1) MB)"
}

case "${1:-}" in
build) build ;;
prefix)
    complete || exit 1
    echo "$prefix"
    ;;
*)
    echo "usage: $0 build|prefix" >&2
    exit 2
    ;;
esac
