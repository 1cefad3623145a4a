#!/usr/bin/env python3
"""Renders each manual page as man(1) does and compares the options it documents with the
options its program lists in --help.

Arguments: one PAGE=PROGRAM pair a program: PAGE the built page (name.1), PROGRAM the built
program, or NONE for a program that takes no options (its page must then document none).

A page fails when groff warns while formatting it (-ww: every warning), when man-db's lexgrog
cannot read its NAME line, when its NAME line does not start with the program's name, or when the
options of its OPTIONS section and the options of --help differ either way.
"""

import os
import re
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def run(command, env=None):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          env=env)


def render(page):
    """The page as plain text, formatted by man itself; its warnings fail the page."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="100", MAN_KEEP_FORMATTING="")
    result = run(["man", "--warnings=w", "-l", "-Tutf8", "-P", "cat", page], env=env)
    if result.returncode != 0:
        fail("%s: man -l failed (%d): %s" % (page, result.returncode, result.stderr.strip()))
    elif result.stderr.strip():
        fail("%s: man warns: %s" % (page, result.stderr.strip()))
    groff = run(["groff", "-man", "-ww", "-z", page])
    if groff.returncode != 0 or groff.stderr.strip():
        fail("%s: groff -ww warns: %s" % (page, groff.stderr.strip()))
    # Overstrikes (bold, underline) away.
    return re.sub(r".\x08", "", result.stdout)


def check_name_line(page, program):
    result = run(["lexgrog", page])
    if result.returncode != 0 or "parse" in result.stdout.lower():
        fail("%s: lexgrog cannot read the NAME line: %s" % (page, result.stdout.strip()))
        return
    whatis = result.stdout.split(":", 1)[-1].strip().strip('"')
    if not whatis.startswith(program + " - "):
        fail("%s: NAME line %r does not describe %s" % (page, whatis, program))


def section(text, title):
    """The lines of a top-level section of rendered text (headings start in column 0)."""
    lines, inside = [], False
    for line in text.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() == title
            continue
        if inside:
            lines.append(line)
    return lines


OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def page_options(text):
    """Options that start an entry of the OPTIONS section (the tag lines of its .TP items)."""
    lines = section(text, "OPTIONS")
    indent = min((len(l) - len(l.lstrip()) for l in lines if l.strip()), default=0)
    options = set()
    for line in lines:
        if line.strip() and len(line) - len(line.lstrip()) == indent:
            stripped = line.strip()
            if stripped.startswith("-"):
                options.update(OPTION.findall(stripped.split("  ")[0]))
    return options


def help_options(program):
    result = run([program, "--help"], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if result.returncode != 0:
        fail("%s --help ended with %d" % (program, result.returncode))
    options = set()
    for line in result.stdout.splitlines():
        # "  -h, --help   Displays help ..." and "  --model <value>   Model text ...".
        m = re.match(r"^\s+(-[^ ].*?)(?:\s{2,}|$)", line)
        if m:
            options.update(o for o in OPTION.findall(m.group(1)))
    if not options:
        fail("%s --help lists no options" % program)
    return options


# What the page of a window program must describe besides its options: each window and command
# the main window leads to.
DESCRIBED = {
    "lyrlogger": ("Capture Settings", "Communication Settings", "Readings", "Open Log",
                  "Save Report", "Lab Window", "Publishing"),
}


def check_described(page, name, text):
    flowing = " ".join(re.sub(r"[-\u2010]\n\s*", "", text).split())
    missing = [words for words in DESCRIBED.get(name, ()) if words not in flowing]
    if missing:
        fail("%s says nothing of %s" % (page, ", ".join(missing)))


def check(page, program):
    name = os.path.basename(page).rsplit(".", 1)[0]
    text = render(page)
    check_name_line(page, name)
    check_described(page, name, text)
    if "OPTIONS" not in [l.strip() for l in text.splitlines() if l and not l[0].isspace()]:
        fail("%s: no OPTIONS section (a program without options says so there)" % page)
    documented = page_options(text)
    if program == "NONE":
        if documented:
            fail("%s: documents %s, but %s takes no options" % (page, sorted(documented), name))
        return
    listed = help_options(program)
    if documented - listed:
        fail("%s documents options %s takes not: %s" % (page, name,
                                                        sorted(documented - listed)))
    if listed - documented:
        fail("%s lacks options of %s --help: %s" % (page, name, sorted(listed - documented)))
    if documented == listed:
        print("%s: %d options, as --help lists them" % (name, len(listed)), flush=True)


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: check_man_pages.py PAGE=PROGRAM|NONE ...")
    for pair in sys.argv[1:]:
        page, _, program = pair.partition("=")
        check(page, program)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all pages render cleanly and agree with their programs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
