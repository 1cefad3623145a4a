#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, or when a GUI-free library includes
a Qt GUI header. The layers and what each may use are the table below; the README and
docs/ARCHITECTURE.md describe the same rule in words.

Usage: check_layers.py SOURCE_DIR QT_INCLUDE_DIR
"""
import pathlib
import re
import sys

# Each folder and the project folders its files may include. Folders not listed (ui, tests,
# bench, fuzz) sit on top and may include anything.
ALLOWED = {
    "platform": {"platform"},
    "link": {"platform", "link"},
    "measure": {"platform", "link", "measure"},
    # The settings record and the spreadsheet link show the operator's messages, whose texts
    # live in the string table.
    "record": {"platform", "res", "record"},
    "sim": {"platform", "sim"},
    # The string table, dialog templates and version: data for every layer, QtCore only.
    "res": {"res"},
    # The logger without a window: the libraries, never the window's code.
    "lyrlog": {"platform", "link", "measure", "record", "res", "lyrlog"},
}
# The libraries that must build without a display: QtCore at most.
GUI_FREE = {"platform", "link", "measure", "record", "sim", "res", "lyrlog"}
QT_GUI_MODULES = ("QtGui", "QtWidgets", "QtCharts", "QtOpenGL", "QtOpenGLWidgets",
                  "QtPrintSupport", "QtSvg", "QtQuick", "QtQml")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def qt_gui_headers(qt_include):
    names = set()
    for module in QT_GUI_MODULES:
        folder = qt_include / module
        if folder.is_dir():
            names.update(p.name for p in folder.iterdir())
        names.add(module)
    return names


def findings(source_dir, qt_include):
    gui_headers = qt_gui_headers(qt_include)
    for layer, allowed in sorted(ALLOWED.items()):
        for path in sorted((source_dir / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                name = match.group(2)
                line = text.count("\n", 0, match.start()) + 1
                where = "%s:%d" % (path.relative_to(source_dir), line)
                top = name.split("/", 1)[0]
                if "/" in name and top in ALLOWED.keys() | {"ui", "tests", "bench", "fuzz"}:
                    if top not in allowed:
                        yield "%s: %s includes %s from the layer above it" % (where, layer, name)
                elif layer in GUI_FREE and (name.split("/", 1)[0] in QT_GUI_MODULES
                                            or ("/" not in name and name in gui_headers)):
                    yield "%s: %s is GUI-free but includes <%s>" % (where, layer, name)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source_dir = pathlib.Path(sys.argv[1]).resolve()
    qt_include = pathlib.Path(sys.argv[2])
    if not (qt_include / "QtCore").is_dir():
        print("check_layers: no QtCore under %s" % qt_include, file=sys.stderr)
        return 2
    found = list(findings(source_dir, qt_include))
    for finding in found:
        print(finding)
    print("layering: %d finding(s)" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
