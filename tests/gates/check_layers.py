#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, when a folder's CMakeLists.txt links a
library of a layer above its own, or when a GUI-free library includes a Qt GUI header or links a
Qt GUI module. The layers and what each may use are the table below; the README and
docs/ARCHITECTURE.md describe the same rule in words.

The table is also the one list of the project's library folders: scripts/lint takes the folders
whose code clang-tidy checks from --folders, and this check fails when a top folder builds a
library the table does not name, or when .clang-tidy's header filter leaves out the headers of a
folder of the table.

Usage: check_layers.py SOURCE_DIR QT_INCLUDE_DIR
       check_layers.py --folders
       check_layers.py --self-test
"""
import pathlib
import re
import sys
import tempfile

# Each layer folder and the layer folders its files may include and its targets may link. A file
# belongs to the longest folder of the table its path starts with (ui/framework/ before ui/).
# Folders not listed (tests, bench, fuzz) sit on top and may use anything; no layer may use them.
ALLOWED = {
    "platform": {"platform"},
    "link": {"platform", "link"},
    "measure": {"platform", "link", "measure"},
    # The readings model (rows, statistics, trend, capability) that windows, the Lab and a
    # reviewed log share: no meter, no thread.
    "readings": {"platform", "readings"},
    # The settings record and the spreadsheet link show the operator's messages, whose texts
    # live in the string table.
    "record": {"platform", "res", "record"},
    "sim": {"platform", "sim"},
    # The string table, dialog templates and version: data for every layer, QtCore only.
    "res": {"res"},
    # A saved log read back into a reading log: the writers' vocabulary and the reading log,
    # never a run nor a window.
    "review": {"platform", "readings", "record", "res", "review"},
    # A run of the meter as the window and lyrlog both drive it: the libraries below, no window.
    "run": {"platform", "link", "measure", "readings", "record", "res", "run"},
    # Publishing to the lab's broker: a recorder of the run beside the others, no window.
    "publish": {"platform", "link", "measure", "readings", "record", "res", "run", "publish"},
    # The store of the lab's readings: its engines (SQLite, PostgreSQL) and schema; the names of
    # what the benches publish, never a run, a meter's link nor a window.
    "store": {"platform", "readings", "record", "res", "publish", "store"},
    # The lab at a glance: reads what the benches publish, beside publishing; no window.
    "lab": {"platform", "link", "measure", "readings", "record", "res", "run", "publish", "lab"},
    # The logger without a window: the libraries, never the window's code.
    "lyrlog": {"platform", "link", "measure", "readings", "record", "res", "run", "publish",
               "review", "lab", "lyrlog"},
    # The dialog framework knows templates, string ids and the program icon, never a window of
    # the application built on it.
    "ui/framework": {"platform", "res", "ui/framework"},
    "ui": {"platform", "link", "measure", "readings", "record", "res", "run", "publish", "review",
           "lab", "ui/framework", "ui"},
}
# Project folders above every layer: a layer that includes or links them depends on a test.
TOP_ONLY = {"tests", "bench", "fuzz"}
# The libraries that must build without a display: QtCore at most.
GUI_FREE = {"platform", "link", "measure", "readings", "record", "sim", "res", "run", "publish",
            "store", "review", "lab", "lyrlog"}
QT_GUI_MODULES = ("QtGui", "QtWidgets", "QtCharts", "QtOpenGL", "QtOpenGLWidgets",
                  "QtPrintSupport", "QtSvg", "QtQuick", "QtQml")
# The CMake targets of the project's libraries and programs, by the layer that builds them.
TARGET_LAYER = {
    "lyr_platform": "platform",
    "lyr_link": "link",
    "lyr_measure": "measure",
    "lyr_readings": "readings",
    "lyr_record": "record",
    "lyr_uno": "record",  # the office's runtime, linked by the spreadsheet writer
    "lyr_res": "res",
    "lyr_sim": "sim",
    "zorva-sim": "sim",
    "lyr_run": "run",
    "lyr_publish": "publish",
    "lyr_store": "store",
    "lyr_review": "review",
    "lyr_lab": "lab",
    "lyr_cli": "lyrlog",
    "lyrlog": "lyrlog",
    "lyr_dialog": "ui/framework",
    "lyr_ui": "ui",
    "lyrlogger": "ui",
    "lyr_test_support": "tests",
    "lyr_gui_test_main": "tests",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.IGNORECASE)
CMAKE_COMMENT = re.compile(r"#[^\n]*")


def layer_of(relative):
    """The layer a path relative to the source folder belongs to, or None."""
    parts = relative.split("/")
    for length in range(len(parts), 0, -1):
        folder = "/".join(parts[:length])
        if folder in ALLOWED or folder in TOP_ONLY:
            return folder
    return None


def layer_files(source_dir, suffixes):
    """Every file with one of `suffixes` under a layer folder, with the layer it belongs to."""
    seen = set()
    for top in sorted(ALLOWED):
        for path in sorted((source_dir / top).rglob("*")):
            if path in seen or not path.is_file():
                continue
            if path.suffix not in suffixes and path.name not in suffixes:
                continue
            seen.add(path)
            relative = path.relative_to(source_dir).as_posix()
            layer = layer_of(relative)
            if layer in ALLOWED:
                yield path, layer


def qt_gui_headers(qt_include):
    names = set()
    for module in QT_GUI_MODULES:
        folder = qt_include / module
        if folder.is_dir():
            names.update(p.name for p in folder.iterdir())
        names.add(module)
    return names


def include_findings(source_dir, qt_include):
    gui_headers = qt_gui_headers(qt_include)
    for path, layer in layer_files(source_dir, (".h", ".cpp")):
        allowed = ALLOWED[layer]
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            name = match.group(2)
            line = text.count("\n", 0, match.start()) + 1
            where = "%s:%d" % (path.relative_to(source_dir).as_posix(), line)
            target = layer_of(name) if "/" in name else None
            if target is not None:
                if target not in allowed:
                    yield "%s: %s includes %s from the layer above it" % (where, layer, name)
            elif layer in GUI_FREE and (name.split("/", 1)[0] in QT_GUI_MODULES
                                        or ("/" not in name and name in gui_headers)):
                yield "%s: %s is GUI-free but includes <%s>" % (where, layer, name)


def link_findings(source_dir):
    gui_targets = {"Qt6::" + module[2:] for module in QT_GUI_MODULES}
    for path, layer in layer_files(source_dir, ("CMakeLists.txt",)):
        allowed = ALLOWED[layer]
        text = path.read_text(encoding="utf-8", errors="replace")
        # Comments blanked to spaces of the same length keep the line numbers.
        code = CMAKE_COMMENT.sub(lambda m: " " * len(m.group(0)), text)
        for match in LINK.finditer(code):
            items = match.group(1).split()
            if not items:
                continue
            line = code.count("\n", 0, match.start()) + 1
            where = "%s:%d" % (path.relative_to(source_dir).as_posix(), line)
            owner = items[0]
            for item in items[1:]:
                target = TARGET_LAYER.get(item)
                if target is not None and target not in allowed:
                    yield "%s: %s (%s) links %s from the layer above it" % (where, owner, layer,
                                                                           item)
                elif layer in GUI_FREE and item in gui_targets:
                    yield "%s: %s (%s) is GUI-free but links %s" % (where, owner, layer, item)


ADD_LIBRARY = re.compile(r"\badd_library\s*\(\s*([A-Za-z0-9_-]+)", re.IGNORECASE)
HEADER_FILTER = re.compile(r"^HeaderFilterRegex:\s*'([^']*)'", re.MULTILINE)


def library_folders():
    """The top folders of the table: each builds one library (ui/framework goes with ui/)."""
    return sorted(folder for folder in ALLOWED if "/" not in folder)


def unlisted_library_findings(source_dir):
    """A top folder that builds a library must be a layer of the table, or no gate sees it."""
    for cmake in sorted(source_dir.glob("*/CMakeLists.txt")):
        folder = cmake.parent.name
        if folder in ALLOWED or folder in TOP_ONLY:
            continue
        code = CMAKE_COMMENT.sub("", cmake.read_text(encoding="utf-8", errors="replace"))
        for match in ADD_LIBRARY.finditer(code):
            yield "%s/CMakeLists.txt: %s builds %s but %s/ is not a layer of check_layers.py" % (
                folder, folder, match.group(1), folder)


def header_filter_findings(source_dir):
    """.clang-tidy's header filter must take the headers of every folder that holds layer code
    (subfolders such as record/calc/ included) and none of the tests' support."""
    config = source_dir / ".clang-tidy"
    if not config.is_file():
        return
    match = HEADER_FILTER.search(config.read_text(encoding="utf-8", errors="replace"))
    if match is None:
        yield ".clang-tidy: no HeaderFilterRegex"
        return
    pattern = re.compile(match.group(1))
    folders = {path.parent.relative_to(source_dir).as_posix()
               for path, _ in layer_files(source_dir, (".h", ".cpp"))}
    for folder in sorted(folders):
        if not pattern.search("/src/%s/probe.h" % folder):
            yield ".clang-tidy: HeaderFilterRegex leaves out the headers of %s/" % folder
    if pattern.search("/src/tests/support/probe.h"):
        yield ".clang-tidy: HeaderFilterRegex takes the headers of tests/support/"


def findings(source_dir, qt_include):
    yield from include_findings(source_dir, qt_include)
    yield from link_findings(source_dir)
    yield from unlisted_library_findings(source_dir)
    yield from header_filter_findings(source_dir)


# The self-test: a small tree that keeps every rule, and one breach of each rule added to it.
def header_filter(leave_out=None):
    """A .clang-tidy whose header filter takes every folder of the table but `leave_out`."""
    folders = sorted(set(ALLOWED) | {"record/calc"})
    return "HeaderFilterRegex: '^.*/(%s)/[^/]+\\.h$'\n" % "|".join(
        folder for folder in folders if folder != leave_out)


CLEAN_TREE = {
    "platform/CMakeLists.txt": "add_library(lyr_platform STATIC a.cpp)\n"
                               "target_link_libraries(lyr_platform PUBLIC Qt6::Core)\n",
    "platform/a.cpp": "#include <QString>\n#include \"platform/a.h\"\n",
    "record/CMakeLists.txt": "# lyr_ui is named in a comment only\n"
                             "target_link_libraries(lyr_record PUBLIC\n"
                             "    lyr_platform lyr_res Qt6::Core)\n",
    "record/calc/b.cpp": "#include \"record/b.h\"\n#include \"res/resource.h\"\n",
    "run/CMakeLists.txt": "target_link_libraries(lyr_run PUBLIC lyr_measure lyr_record)\n",
    "run/c.cpp": "#include \"measure/m.h\"\n#include \"record/r.h\"\n",
    "review/CMakeLists.txt": "target_link_libraries(lyr_review PUBLIC lyr_readings lyr_record)\n",
    "review/r.cpp": "#include \"readings/reading_log.h\"\n#include \"record/text_log.h\"\n",
    "lab/CMakeLists.txt": "target_link_libraries(lyr_lab PUBLIC lyr_publish lyr_readings)\n",
    "lab/l.cpp": "#include \"publish/payload.h\"\n#include \"readings/reading_log.h\"\n",
    "lyrlog/CMakeLists.txt": "target_link_libraries(lyr_cli PUBLIC lyr_run lyr_review lyr_lab)\n",
    "ui/framework/CMakeLists.txt": "target_link_libraries(lyr_dialog PUBLIC lyr_res Qt6::Widgets)\n",
    "ui/framework/dialog.cpp": "#include <QWidget>\n#include \"ui/framework/dialog.h\"\n",
    "ui/CMakeLists.txt": "add_subdirectory(framework)\n"
                         "target_link_libraries(lyr_ui PUBLIC lyr_dialog lyr_run Qt6::Charts)\n",
    "ui/window.cpp": "#include \"ui/framework/dialog.h\"\n#include \"run/c.h\"\n",
    "tests/t.cpp": "#include \"ui/window.h\"\n",
    "tests/CMakeLists.txt": "target_link_libraries(t PRIVATE lyr_ui lyr_sim)\n",
    "docs/CMakeLists.txt": "install(FILES a.1 DESTINATION share/man/man1)\n",
    ".clang-tidy": header_filter(),
}
# Each breach: the file it adds or replaces, its text, and a word its finding must hold.
BREACHES = [
    ("include from a layer above", "record/d.cpp", "#include \"ui/window.h\"\n", "ui/window.h"),
    ("ui/framework includes ui", "ui/framework/e.cpp", "#include \"ui/lyr_sample_dlg.h\"\n",
     "ui/lyr_sample_dlg.h"),
    ("run includes ui", "run/f.cpp", "#include \"ui/framework/dialog.h\"\n", "ui/framework"),
    ("run includes publish, a layer above it", "run/p.cpp",
     "#include \"publish/publish_recorder.h\"\n", "publish/publish_recorder.h"),
    ("publish includes lab, a layer above it", "publish/q.cpp",
     "#include \"lab/lab_model.h\"\n", "lab/lab_model.h"),
    ("lab includes ui", "lab/m.cpp", "#include \"ui/readings_window.h\"\n", "ui/readings_window.h"),
    ("lab is GUI-free", "lab/n.cpp", "#include <QWidget>\n", "<QWidget>"),
    ("lab links the window", "lab/CMakeLists.txt",
     "target_link_libraries(lyr_lab PUBLIC lyr_publish lyr_ui)\n", "lyr_ui"),
    ("a layer includes a test's header", "measure/g.cpp", "#include \"tests/support/x.h\"\n",
     "tests/support/x.h"),
    ("GUI-free includes a GUI header", "link/h.cpp", "#include <QWidget>\n", "<QWidget>"),
    ("GUI-free includes a GUI module path", "res/i.cpp", "#include <QtGui/QColor>\n", "QtGui"),
    ("a library links a layer above", "record/CMakeLists.txt",
     "target_link_libraries(lyr_record PUBLIC lyr_platform lyr_ui)\n", "lyr_ui"),
    ("ui/framework links ui", "ui/framework/CMakeLists.txt",
     "target_link_libraries(lyr_dialog\n    PUBLIC lyr_res\n    PRIVATE lyr_ui)\n", "lyr_ui"),
    ("review includes run, a layer beside it", "review/s.cpp",
     "#include \"run/logging_run.h\"\n", "run/logging_run.h"),
    ("review links the window", "review/CMakeLists.txt",
     "target_link_libraries(lyr_review PUBLIC lyr_readings lyr_ui)\n", "lyr_ui"),
    ("record includes review, a layer above it", "record/e.cpp",
     "#include \"review/log_reader.h\"\n", "review/log_reader.h"),
    ("GUI-free review includes a GUI header", "review/t.cpp", "#include <QWidget>\n",
     "<QWidget>"),
    ("measure links run", "measure/CMakeLists.txt",
     "target_link_libraries(lyr_measure PUBLIC lyr_run)\n", "lyr_run"),
    ("lyrlog links the window", "lyrlog/CMakeLists.txt",
     "target_link_libraries(lyrlog PRIVATE lyr_cli lyr_dialog)\n", "lyr_dialog"),
    ("a library links the test support", "platform/CMakeLists.txt",
     "target_link_libraries(lyr_platform PRIVATE lyr_test_support)\n", "lyr_test_support"),
    ("GUI-free links a GUI module", "sim/CMakeLists.txt",
     "target_link_libraries(lyr_sim PUBLIC Qt6::Widgets)\n", "Qt6::Widgets"),
    ("a library folder outside the table", "vault/CMakeLists.txt",
     "add_library(lyr_vault STATIC s.cpp)\n", "vault/"),
    ("store includes run, a layer above it", "store/s.cpp", "#include \"run/logging_run.h\"\n",
     "run/logging_run.h"),
    ("clang-tidy's header filter leaves out a layer", ".clang-tidy",
     header_filter(leave_out="lab"),
     "lab/"),
    ("clang-tidy's header filter leaves out a subfolder", ".clang-tidy",
     header_filter(leave_out="record/calc"),
     "record/calc/"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    for module, header in (("QtCore", "QString"), ("QtWidgets", "QWidget"), ("QtGui", "QColor")):
        (root / "qt" / module).mkdir(parents=True, exist_ok=True)
        (root / "qt" / module / header).write_text("", encoding="utf-8")


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        clean = pathlib.Path(temp) / "clean"
        write_tree(clean, CLEAN_TREE)
        found = list(findings(clean, clean / "qt"))
        if found:
            failures.append("the clean tree has findings: %s" % found)
        for number, (rule, name, text, word) in enumerate(BREACHES):
            root = pathlib.Path(temp) / ("breach%d" % number)
            write_tree(root, dict(CLEAN_TREE, **{name: text}))
            found = list(findings(root, root / "qt"))
            if len(found) != 1 or name not in found[0] or word not in found[0]:
                failures.append("%s (%s): expected one finding naming %s, got %s"
                                % (rule, name, word, found))
    for failure in failures:
        print("self-test: " + failure)
    print("layering self-test: %d rule(s), %d failure(s)" % (len(BREACHES), len(failures)))
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if sys.argv[1:] == ["--folders"]:
        print("\n".join(library_folders()))
        return 0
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
