#!/usr/bin/env python3
"""Fails when an include runs against the layers: app -> game -> modules -> engine.

Rooms are the folders one level below engine/, game/, modules/ and app/. Rules:
- engine/ includes only engine/; modules/ include only modules/ and engine/;
- game/core/ (the kernel) includes only engine/ and itself;
- game/startup/ (the composition root) is included only by app/, tests/, bench/ and fuzz/;
- app/ is included only by app/, tests/, bench/ and fuzz/; SDL only in app/ and its tests;
- the rooms of game/ and of modules/ include each other without cycles, so a room that reaches
  back up into a room that depends on it fails.
Usage: check_layers.py ROOT [STAMP]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc")
LAYERS = ("engine", "modules", "game", "app")
OUTSIDE = ("tests", "bench", "fuzz")


def room_of(path):
    parts = path.split("/")
    if parts[0] in LAYERS and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def main():
    root = os.path.abspath(sys.argv[1])
    errors = []
    edges = {}
    for top in LAYERS + OUTSIDE:
        for base, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(base, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                src_layer, src_room = rel.split("/")[0], room_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line_no, target in find_includes(text):
                    where = f"{rel}:{line_no}: #include \"{target}\""
                    if target.startswith("SDL") and src_layer != "app" and not rel.startswith("tests/app/"):
                        errors.append(f"{where}: SDL belongs to app/ only")
                    dst_layer = target.split("/")[0]
                    if dst_layer not in LAYERS or "/" not in target:
                        continue
                    dst_room = room_of(target)
                    if src_layer in OUTSIDE:
                        continue
                    if src_layer == "engine" and dst_layer != "engine":
                        errors.append(f"{where}: engine/ includes only engine/")
                    elif src_layer == "modules" and dst_layer not in ("engine", "modules"):
                        errors.append(f"{where}: modules/ include only modules/ and engine/")
                    elif src_room == "game/core" and dst_layer != "engine" and dst_room != "game/core":
                        errors.append(f"{where}: the kernel game/core/ includes no feature")
                    elif dst_room == "game/startup" and src_layer != "app" and src_room != "game/startup":
                        errors.append(f"{where}: only app/ includes the composition root game/startup/")
                    elif dst_layer == "app" and src_layer != "app":
                        errors.append(f"{where}: app/ is included by no layer below it")
                    if (dst_room != src_room and src_layer in ("game", "modules") and dst_layer == src_layer
                            and dst_room != "game/startup"):
                        edges.setdefault(src_room, {}).setdefault(dst_room, where)
    errors += cycles(edges)
    for e in errors:
        print("[layers] " + e, file=sys.stderr)
    if errors:
        return 1
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.write("ok\n")
    return 0


def find_includes(text):
    for m in INCLUDE.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, m.group(1)


def cycles(edges):
    """One error per cycle between rooms, naming one include of each step of it."""
    found = []
    state = {}

    def visit(room, stack):
        state[room] = 1
        stack.append(room)
        for nxt, where in sorted(edges.get(room, {}).items()):
            if state.get(nxt) == 1:
                loop = stack[stack.index(nxt):] + [nxt]
                steps = "; ".join(edges[a][b] for a, b in zip(loop, loop[1:]))
                found.append(f"the rooms {' -> '.join(loop)} include each other in a cycle: {steps}")
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[room] = 2

    for room in sorted(edges):
        if room not in state:
            visit(room, [])
    return found


if __name__ == "__main__":
    sys.exit(main())
