#!/usr/bin/env python3
"""Lays the Qt runtime beside a cross-built quorvanta.exe, as Qt's deployment tool would on Windows.

Qt's own deployment tool runs only on Windows, so this does its job from Linux:

- the QML modules that the host's qmlimportscanner finds imported by our QML (each module's
  folder without its sub-modules, which are listed on their own);
- the Qt plug-ins the program loads: the Windows platform, the Media Foundation multimedia
  back-end, SVG images, TLS through Schannel and the network information back-end;
- every DLL that the program, our DLLs and those plug-ins import, found by reading their import
  tables recursively in the Qt prefix and the compiler's runtime folders. DLLs found in neither
  are the system's; a Qt or compiler runtime DLL that cannot be found is an error;
- a qt.conf that points Qt at the plug-ins beside the program and the QML modules under qml\\.

The DLLs are copied without their symbols.

Nothing else is copied, so nothing unused ships. Prints what it laid down.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

# Folder (relative to <prefix>/plugins) and file of each Qt plug-in the program needs, and
# whether a Qt without it cannot serve. The network information back-end only makes Qt's
# network code notice connectivity changes sooner; a mingw build of Qt 6.4 has none.
QT_PLUGINS = [
    ("platforms", "qwindows.dll", True),
    ("multimedia", "windowsmediaplugin.dll", True),
    ("imageformats", "qsvg.dll", True),
    ("tls", "qschannelbackend.dll", True),
    ("networkinformation", "qnetworklistmanager.dll", False),
]

# DLLs that are ours or Qt's or the compiler's: one of these left unresolved is a broken deploy.
OWN_DLL = re.compile(r"^(qt6.*|lib(stdc\+\+|gcc_s|winpthread|qcoro).*|quorvanta.*)\.dll$", re.I)

QT_CONF = """\
; Written by the deployment: Qt's plug-ins lie beside the program, its QML modules under qml.
[Paths]
Prefix = .
Plugins = .
QmlImports = qml
"""


def imports_of(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name:\s*(\S+)\s*$", out, re.M)


def qml_modules(scanner, qml_root, import_path):
    out = subprocess.run(
        [scanner, "-rootPath", qml_root, "-importPath", import_path],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    modules = []
    for entry in json.loads(out):
        path = entry.get("path")
        if entry.get("type") == "module" and path and os.path.isdir(path):
            if os.path.realpath(path).startswith(os.path.realpath(import_path) + os.sep):
                modules.append(path)
    return sorted(set(modules))


def copy(src, dest, laid, strip):
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    shutil.copy2(src, dest)
    # Symbols and debug sections (mingw's C++ runtime carries 20 MB of them) are of no use to
    # the people who install the program.
    if dest.lower().endswith(".dll"):
        subprocess.run([strip, "--strip-unneeded", dest], check=True)
    laid.append(dest)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qt-prefix", required=True)
    parser.add_argument("--dest", required=True, help="the folder holding quorvanta.exe")
    parser.add_argument("--qml-root", help="the folder of our QML sources (none: no QML modules)")
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("--strip", default="x86_64-w64-mingw32-strip")
    parser.add_argument("--qmlimportscanner", default="/usr/lib/qt6/libexec/qmlimportscanner")
    parser.add_argument(
        "--runtime-dir",
        action="append",
        default=[],
        help="a folder holding the compiler's runtime DLLs (may be given more than once)",
    )
    args = parser.parse_args()

    prefix = os.path.realpath(args.qt_prefix)
    dest = os.path.realpath(args.dest)
    laid = []
    roots = [
        os.path.join(dest, name)
        for name in os.listdir(dest)
        if name.lower().endswith((".exe", ".dll"))
    ]

    # QML modules.
    qml_prefix = os.path.join(prefix, "qml")
    modules = qml_modules(args.qmlimportscanner, args.qml_root, qml_prefix) if args.qml_root else []
    for module in modules:
        rel = os.path.relpath(module, qml_prefix)
        for name in sorted(os.listdir(module)):
            src = os.path.join(module, name)
            if os.path.isfile(src):
                target = os.path.join(dest, "qml", rel, name)
                copy(src, target, laid, args.strip)
                if name.lower().endswith(".dll"):
                    roots.append(target)

    # Qt plug-ins.
    for folder, name, required in QT_PLUGINS:
        src = os.path.join(prefix, "plugins", folder, name)
        if not os.path.isfile(src):
            if not required:
                continue
            sys.exit(f"deploy_qt: the Qt plug-in {folder}/{name} is not in {prefix}")
        target = os.path.join(dest, folder, name)
        copy(src, target, laid, args.strip)
        roots.append(target)

    # Every imported DLL, recursively.
    search = [os.path.join(prefix, "bin")] + args.runtime_dir
    available = {}
    for folder in search:
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.lower().endswith(".dll"):
                    available.setdefault(name.lower(), os.path.join(folder, name))
    present = {name.lower() for name in os.listdir(dest)}
    pending = list(roots)
    seen = set()
    missing = set()
    while pending:
        binary = pending.pop()
        for dll in imports_of(args.objdump, binary):
            key = dll.lower()
            if key in seen:
                continue
            seen.add(key)
            if key in available and key not in present:
                target = os.path.join(dest, os.path.basename(available[key]))
                copy(available[key], target, laid, args.strip)
                present.add(key)
                pending.append(target)
            elif key not in present and OWN_DLL.match(dll):
                missing.add(dll)
    if missing:
        sys.exit("deploy_qt: cannot find " + ", ".join(sorted(missing)))

    conf = os.path.join(dest, "qt.conf")
    with open(conf, "w", newline="\r\n") as f:
        f.write(QT_CONF)
    laid.append(conf)

    for path in laid:
        print(os.path.relpath(path, dest))


if __name__ == "__main__":
    main()
