#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the include arrows of the platform's layers and the scene library.

Arrows point down only: app -> window -> resource -> draw. The scene library's own files use
the drawing layer alone; its window/ folder may use the windowing layer. No two files include
each other's headers, directly or round a longer circle. The widget (sceneview/widget/) uses
the drawing layer alone of the platform. A platform header that carries a Qt type is included
only from its own layer (and that layer's tests), so no Qt type leaks into the API the scene
view, the shell and the programs are written against. Prints each breach and exits 1.

A unit is a header with its source, or one of the UNIT_FOLDERS as a whole: files inside such a
folder may reach each other round a circle, but the folder, as one unit, may not be part of a
circle with any other unit.
"""
import pathlib
import re
import sys

LAYERS = ["draw", "resource", "window", "app"]
# The one Qt-typed header the Qt-using layers above draw share: the view of a PixelBuffer as a
# QImage, kept in one place rather than written again in each layer; the widget
# (sceneview/widget/, a QWidget on the drawing layer) shows its frames through it too. Never
# installed.
QT_BRIDGES = {"sceneview/platform/draw/pixel_image.h"}
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<Q', re.MULTILINE)
# The library's headers are named <sceneview/...>, the programs' own "shell/...".
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<(sceneview/[^>]+)>)', re.MULTILINE)


def layer_of(path):
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 3 and parts[:2] == ("sceneview", "platform") and parts[2] in LAYERS:
        return parts[2]
    return None


# Folders whose files make one object between them and call each other directly: the native
# window with its timers, paint surface, window menu, dialog keys and default processing.
UNIT_FOLDERS = ("sceneview/platform/window/native",)


def unit_of(path):
    # A header and its source are one unit: a.cpp including b.h and b.cpp including a.h is a
    # circle between the units a and b.
    pure = pathlib.PurePosixPath(path)
    for folder in UNIT_FOLDERS:
        if pure.is_relative_to(folder):
            return folder
    return str(pure.with_suffix(""))


def main(root):
    root = pathlib.Path(root)
    files = sorted(
        str(p.relative_to(root))
        for folder in ("sceneview", "shell", "wavegrid", "boxview")
        for p in (root / folder).rglob("*")
        if p.suffix in (".h", ".cpp")
    )
    qt_headers = {f for f in files if f.endswith(".h") and f.startswith("sceneview/platform/")
                  and QT_INCLUDE.search((root / f).read_text(encoding="utf-8"))}
    breaches = []
    graph = {}
    for f in files:
        includes = [a or b for a, b in INCLUDE.findall((root / f).read_text(encoding="utf-8"))]
        in_tests = "/tests/" in f or "/bench/" in f or "/testing/" in f
        own = layer_of(f)
        for inc in includes:
            target = layer_of(inc)
            if own is not None and target is not None:
                # Tests of a layer may drive it from above (the application object).
                if LAYERS.index(target) > LAYERS.index(own) and not (in_tests and own != "draw"):
                    breaches.append(f"{f}: the {own} layer includes {inc} of the {target} layer")
            if f.startswith("sceneview/scene/") and not f.startswith(
                    ("sceneview/scene/window/", "sceneview/scene/tests/")):
                if inc.startswith("sceneview/platform/") and target != "draw":
                    breaches.append(f"{f}: the scene library includes {inc}; only "
                                    "sceneview/platform/draw/ is allowed outside scene/window/")
            if inc in qt_headers and not in_tests and inc not in QT_BRIDGES and layer_of(inc) != own:
                breaches.append(f"{f}: includes {inc}, which carries a Qt type, from outside its layer")
            widget = f.startswith("sceneview/widget/")
            if widget and inc.startswith("sceneview/platform/") and target != "draw":
                breaches.append(f"{f}: the widget includes {inc}; it stands on "
                                "sceneview/platform/draw/ alone, not on the window platform")
            if inc in QT_BRIDGES and not in_tests and own not in ("draw", "window", "app") \
                    and not widget:
                breaches.append(f"{f}: includes the Qt view {inc} outside the platform")
            if not in_tests and inc.startswith("sceneview/"):
                a, b = unit_of(f), unit_of(inc)
                if a != b:
                    graph.setdefault(a, set()).add(b)

    # Circles among the units, found by a depth-first search.
    state = {}
    stack = []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for nxt in sorted(graph.get(unit, ())):
            if state.get(nxt) == "open":
                circle = stack[stack.index(nxt):] + [nxt]
                breaches.append("include circle: " + " -> ".join(circle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit)

    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} layering breach(es)", file=sys.stderr)
        return 1
    print(f"layering holds over {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
