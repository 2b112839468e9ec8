#!/usr/bin/env python3
"""Checks which way the includes inside app/ run, and prints the folder graph's figures.

    python3 tools/layout/check_layers.py [--graph]

Folders are the layers of app/: shell/ over features/<name>/ over the base (navigation/, l10n/,
storage/, core/, platform/, in that order from the top). An include may run down or sideways
between features, never up; no two folders may include each other, directly or through others;
a feature reaches another only through headers that are not screens (*_screen.h), and nothing
outside features/timer/ but the shell includes the timer screen. Includes name their folder from
app/; only a file in the same folder may be included bare. Every file a QML view names by a
relative path ("icons/play.svg", "../../shell/icons/close.svg") exists, since a view that names a
moved file only logs a warning and shows nothing. Exits 1 and says why when a rule is broken.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
APP = os.path.join(ROOT, 'app')
BASE_ORDER = ['platform', 'core', 'storage', 'l10n', 'navigation']
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
RELATIVE_FILE = re.compile(r'"((?:\.\./)*[\w./-]+\.(?:svg|png|qml))"')


def folder_of(path):
    """The layer folder of a path relative to app/: 'features/timer', 'core', ..."""
    parts = path.split('/')
    if parts[0] == 'features' and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0] if len(parts) > 1 else '.'


def rank(folder):
    if folder == 'shell':
        return 100
    if folder.startswith('features/'):
        return 50
    if folder in BASE_ORDER:
        return BASE_ORDER.index(folder)
    return -1


def sources():
    for dirpath, _, files in os.walk(APP):
        for name in files:
            if name.endswith(('.h', '.cpp')):
                yield os.path.relpath(os.path.join(dirpath, name), APP)


def views():
    for dirpath, _, files in os.walk(APP):
        for name in files:
            if name.endswith('.qml'):
                yield os.path.relpath(os.path.join(dirpath, name), APP)


def main():
    problems = []
    for view in sorted(views()):
        text = open(os.path.join(APP, view), encoding='utf-8').read()
        for named in RELATIVE_FILE.findall(text):
            if not os.path.isfile(os.path.join(APP, os.path.dirname(view), named)):
                problems.append(f'{view}: names "{named}", which is not there')
    edges = defaultdict(set)
    for source in sorted(sources()):
        text = open(os.path.join(APP, source), encoding='utf-8').read()
        here = folder_of(source)
        for include in INCLUDE.findall(text):
            if include.endswith('.moc'):
                continue
            if '/' not in include and os.path.isfile(os.path.join(APP, os.path.dirname(source),
                                                                  include)):
                target = os.path.normpath(os.path.join(os.path.dirname(source), include))
            elif os.path.isfile(os.path.join(APP, include)):
                target = include
            else:
                continue  # a generated file, Qt's, the plug-in's or the channel's
            there = folder_of(target)
            if '/' not in include and os.path.dirname(target) != os.path.dirname(source):
                problems.append(f'{source}: "{include}" is bare but lies in another folder')
            if there == here:
                continue
            edges[here].add(there)
            if rank(there) > rank(here) or rank(here) < 0:
                problems.append(f'{source}: includes "{include}", which lies above it')
            if (here.startswith('features/') and there.startswith('features/')
                    and target.endswith('_screen.h')):
                problems.append(f'{source}: reaches into another feature\'s screen "{include}"')
            if (target == 'features/timer/timer_screen.h' and here != 'shell'):
                problems.append(f'{source}: only the timer and the shell see the timer screen')

    # Circles: folders that reach each other through the include graph.
    def reaches(start):
        seen, todo = set(), [start]
        while todo:
            for nxt in edges[todo.pop()]:
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return seen
    reach = {node: reaches(node) for node in list(edges)}
    circles = sorted({tuple(sorted([a, b])) for a in reach for b in reach[a]
                      if a != b and a in reach.get(b, ())})
    for a, b in circles:
        problems.append(f'include circle: {a} and {b} include each other')

    arrows = sum(len(targets) for targets in edges.values())
    upward = sum(1 for here, targets in edges.items() for there in targets
                 if rank(there) > rank(here))
    print(f'{arrows} arrows between folders, {upward} upward, {len(circles)} circles')
    if '--graph' in sys.argv:
        for here in sorted(edges):
            print(f'  {here} -> {", ".join(sorted(edges[here]))}')
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
