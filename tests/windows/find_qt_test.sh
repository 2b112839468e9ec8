#!/usr/bin/env bash
# scripts/windows_package.sh find-qt, on small stand-in tarballs shaped like Qt for Windows: the
# shared toolchain folder's tarball (prefix in a top folder), $QUORVANTA_QT_WINDOWS naming a tarball
# with or without that top folder, and an incomplete prefix that must be refused.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
name=qt-6.4.2-x86_64-w64-mingw32
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# stand_in DIR [complete|no-qcoro]: the files a usable prefix is recognised by.
stand_in() {
    mkdir -p "$1/lib/cmake/Qt6" "$1/bin"
    echo 'set(Qt6_FOUND TRUE)' >"$1/lib/cmake/Qt6/Qt6Config.cmake"
    echo dll >"$1/bin/Qt6Quick.dll"
    if [ "${2:-complete}" = complete ]; then
        mkdir -p "$1/lib/cmake/QCoro6"
        echo 'set(QCoro6_FOUND TRUE)' >"$1/lib/cmake/QCoro6/QCoro6Config.cmake"
    fi
}

# A checkout of our own beside a shared/toolchains folder, as on a build machine.
checkout=$tmp/work/checkout
mkdir -p "$checkout/scripts" "$tmp/work/shared/toolchains"
cp "$here/scripts/windows_package.sh" "$checkout/scripts/"
stand_in "$tmp/pack/$name"
tar -C "$tmp/pack" -cJf "$tmp/work/shared/toolchains/$name.tar.xz" "$name"

export QUORVANTA_QT_CACHE=$tmp/cache
unset QUORVANTA_QT_WINDOWS
if found=$(bash "$checkout/scripts/windows_package.sh" find-qt 2>"$tmp/err"); then
    [ -f "$found/lib/cmake/Qt6/Qt6Config.cmake" ] && [ "$(basename "$found")" = "$name" ] ||
        fail "shared tarball: printed '$found', not the unpacked prefix"
    case "$found" in "$tmp/cache/unpacked/"*) ;; *) fail "shared tarball unpacked outside the cache: $found" ;; esac
    again=$(bash "$checkout/scripts/windows_package.sh" find-qt)
    [ "$again" = "$found" ] || fail "second look found '$again', first '$found'"
else
    fail "shared tarball not found: $(cat "$tmp/err")"
fi

# $QUORVANTA_QT_WINDOWS: a tarball whose top level is the prefix itself.
stand_in "$tmp/flat"
tar -C "$tmp/flat" -cJf "$tmp/flat.tar.xz" .
if found=$(QUORVANTA_QT_WINDOWS=$tmp/flat.tar.xz bash "$checkout/scripts/windows_package.sh" find-qt 2>"$tmp/err"); then
    [ -f "$found/lib/cmake/QCoro6/QCoro6Config.cmake" ] || fail "flat tarball: printed '$found'"
else
    fail "flat tarball not found: $(cat "$tmp/err")"
fi

# A prefix without QCoro is not Qt for Windows as the program needs it: refused, with the reason.
rm -f "$tmp/work/shared/toolchains/$name.tar.xz"
stand_in "$tmp/partial/$name" no-qcoro
tar -C "$tmp/partial" -cJf "$tmp/partial.tar.xz" "$name"
status=0
QUORVANTA_QT_WINDOWS=$tmp/partial.tar.xz bash "$checkout/scripts/windows_package.sh" find-qt \
    >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 3 ] || fail "incomplete prefix: exit $status, expected 3"
grep -q "no complete Qt 6.4.2 for Windows" "$tmp/err" || fail "incomplete prefix: no reason given"
[ ! -s "$tmp/out" ] || fail "incomplete prefix: printed '$(cat "$tmp/out")'"

if ((failures)); then
    exit 1
fi
echo "find-qt: shared tarball, flat tarball and incomplete prefix as expected"
