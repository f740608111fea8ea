#!/usr/bin/env python3
"""Lists the includes that run up the layers and fails when there is one.

A file may include headers of its own layer and of the layers below it, never of a layer above.
Tests, benches and the test helpers sit above everything and may include any layer; no product
file may include them. Quoted includes are found the way the build finds them: beside the file,
from the source root, or by a header name that only one folder of the tree holds.
"""

import os
import re
import sys

# Lowest first: each layer may use those above it in this list.
LAYERS = [
    ("platform", "the OS: library loading, ticks, disk space, code pages, crash dump, windows",
     ["platform"]),
    ("app", "start-up core, host control channel, settings, language, worker thread, cipher",
     ["app"]),
    ("store", "every stored file's model: organisation data, users, logs, backup, tours, record index",
     ["store"]),
    ("device libraries", "KXSDK, the playback wrapper, the configuration library and the stand-ins",
     ["kxsdk", "playapi", "playsdk", "configure", "devsim"]),
    ("logic", "vendor catalogue, media sessions, decode channels, logic modules, page-side handles",
     ["logic"]),
    ("widgets", "the common widgets and the grid library Tessela",
     ["widgets", "tessela"]),
    ("pages", "one folder per page, the login and lock dialogs",
     ["pages", "login"]),
    ("main window", "main window, tab bars, tear-off windows, page factory, message pump",
     ["mainwindow"]),
    ("programs", "the host, the backup program, the widget gallery, the picture renderers",
     ["tools", "resources"]),
    ("tests", "tests, benches and their helpers",
     ["testsupport", "bench"]),
]
TEST_FOLDERS = {"tests", "endtoend"}
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    parts = path.split("/")
    if TEST_FOLDERS.intersection(parts[:-1]):
        return len(LAYERS) - 1
    for rank, (_, _, folders) in enumerate(LAYERS):
        if parts[0] in folders:
            return rank
    return None


def source_files(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def resolver(files):
    known = set(files)
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)

    def resolve(includer, header):
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), header)).replace(os.sep, "/")
        if beside in known:
            return beside
        if header in known:
            return header
        named = [p for p in by_name.get(os.path.basename(header), []) if p.endswith("/" + header)]
        if len(named) == 1:
            return named[0]
        # Several folders hold the name: the one nearest the includer is the one its build sees.
        top = includer.split("/")[0]
        near = [p for p in named if p.split("/")[0] == top]
        return near[0] if len(near) == 1 else None

    return resolve


def table_lines():
    lines = ["  %d %-17s %-48s %s" % (rank, name, ", ".join(f + "/" for f in folders), what)
             for rank, (name, what, folders) in enumerate(LAYERS)]
    return lines + ["  (any folder named tests/ or endtoend/ counts as tests)"]


def table_differs_from(document):
    """The table lines that the architecture note lacks; none when there is no note."""
    if not os.path.exists(document):
        return []
    with open(document, encoding="utf-8") as text:
        written = set(line.rstrip("\n") for line in text)
    return [line for line in table_lines() if line not in written]


def outside_the_table(root):
    return [path for path in source_files(root) if layer_of(path) is None]


def upward_includes(root):
    files = source_files(root)
    resolve = resolver(files)
    found = []
    for path in files:
        own = layer_of(path)
        if own is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(path, match.group(1))
                theirs = layer_of(target) if target else None
                if theirs is not None and theirs > own:
                    found.append((path, number, target, own, theirs))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    print("Layers, lowest first; a file includes only its own layer and those listed before it:")
    print("\n".join(table_lines()))
    root = os.path.abspath(root)
    missing = table_differs_from(os.path.join(root, "ARCHITECTURE.md"))
    for line in missing:
        print("ARCHITECTURE.md lacks the table line: %s" % line.strip())
    stray = outside_the_table(root)
    for path in stray:
        print("%s: in no layer of the table; give its folder a layer" % path)
    found = upward_includes(root)
    for path, number, target, own, theirs in found:
        print("%s:%d: %s (%s) includes %s (%s)" % (path, number, path, LAYERS[own][0], target, LAYERS[theirs][0]))
    if found:
        print("%d include(s) run up the layers" % len(found))
    if stray or found or missing:
        return 1
    print("No include runs up the layers.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
