#!/usr/bin/env python3
"""Keeps the translation catalogues res/lyrlogger_<language>.ts in step with the program.

The texts to translate come from the program itself: lyr-catalogue-texts (built from
res/catalogue_texts.cpp) prints every string-table text and every template caption.

  translations.py update --texts BUILD/res/lyr-catalogue-texts [--language xx]
      Rewrites every catalogue (or creates lyrlogger_xx.ts): each text of the program is there
      once, in the program's order; translations already made are kept; a new text, or one whose
      English changed, is marked unfinished for the translator; texts the program no longer has
      are dropped.

  translations.py check --texts BUILD/res/lyr-catalogue-texts
      Fails unless every catalogue holds exactly the program's texts, each one translated, with
      the same placeholders (%1, %2 ...), one mnemonic where the English has one, and the words
      every language keeps (the meter's HI/IN/LO, product names, key names) unchanged.
"""

import argparse
import glob
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
PREFIX = "lyrlogger_"

# Words that are the same in every language: what the meter and the other programs say, names,
# the file patterns of the log chooser, and the key caps.
KEPT = re.compile(r"(?<![A-Za-z])(HI|IN|LO|EXT|COM|ENTER|ZORVA|LyrLogger|LibreOffice|Calc|Excel|"
                  r"F1|MIT)(?![A-Za-z])|\*idn\?|\*\.[a-z]+")
# The lab's words, one term each in every language, wherever a window or lyrlog says them: an
# operator who reads one word in the Publishing dialog and another in the Lab looks for two things.
BENCH = re.compile(r"(?<![A-Za-z])bench", re.I)
TERMS = {
    "de": [("bench", BENCH, "Messpl")],
    "ja": [("bench", BENCH, "測定台")],
}
PLACEHOLDER = re.compile(r"%\d")
MNEMONIC = re.compile(r"&(?!&)(?=\S)")


def program_texts(texts_program):
    out = subprocess.run([texts_program], stdout=subprocess.PIPE, check=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def key(context, source, disambiguation):
    return (context, source, disambiguation or "")


def read_catalogue(path):
    """{key: (translation, finished)} and the catalogue's language."""
    root = ET.parse(path).getroot()
    messages = {}
    for context in root.iterfind("context"):
        name = context.findtext("name")
        for message in context.iterfind("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            messages[key(name, message.findtext("source"), message.findtext("comment"))] = (
                translation.text or "" if translation is not None else "",
                kind == "")
    return messages, root.get("language")


def write_catalogue(path, language, texts, old):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="%s" sourcelanguage="en">' % language]
    by_id = {(k[0], k[2]): v for k, v in old.items() if k[2]}
    context = None
    unfinished = 0
    for t in texts:
        if t["context"] != context:
            if context is not None:
                lines.append("</context>")
            context = t["context"]
            lines += ["<context>", "    <name>%s</name>" % escape(context)]
        k = key(t["context"], t["source"], t["disambiguation"])
        translation, finished = old.get(k, ("", False))
        if k not in old and t["disambiguation"]:
            # The English of this id changed: the old translation is a start, to be reviewed.
            translation, finished = by_id.get((t["context"], t["disambiguation"]), ("", False))
            finished = False
        lines.append("    <message>")
        if t["comment"]:
            lines.append("        <extracomment>%s</extracomment>" % escape(t["comment"]))
        lines.append("        <source>%s</source>" % escape(t["source"]))
        if t["disambiguation"]:
            lines.append("        <comment>%s</comment>" % escape(t["disambiguation"]))
        kind = "" if finished and translation else ' type="unfinished"'
        unfinished += bool(kind)
        lines.append("        <translation%s>%s</translation>" % (kind, escape(translation)))
        lines.append("    </message>")
    if context is not None:
        lines.append("</context>")
    lines.append("</TS>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return unfinished


def catalogues():
    return sorted(glob.glob(os.path.join(HERE, PREFIX + "*.ts")))


def update(args):
    texts = program_texts(args.texts)
    paths = catalogues()
    if args.language:
        path = os.path.join(HERE, "%s%s.ts" % (PREFIX, args.language))
        if path not in paths:
            paths.append(path)
    for path in paths:
        old, language = read_catalogue(path) if os.path.exists(path) else ({}, None)
        language = language or os.path.basename(path)[len(PREFIX):-3]
        unfinished = write_catalogue(path, language, texts, old)
        print("%s: %d texts, %d to translate" % (os.path.basename(path), len(texts), unfinished))
    return 0


def problems_of(source, translation, language=None):
    problems = []
    for word, english, term in TERMS.get(language, []):
        if english.search(source) and term not in translation:
            problems.append("must say %r for %r, as every other text does" % (term, word))
    if sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(translation)):
        problems.append("placeholders differ")
    if MNEMONIC.search(source) and len(MNEMONIC.findall(translation)) != 1:
        problems.append("needs exactly one mnemonic (&)")
    for m in KEPT.finditer(source):
        if m.group(0) not in translation:
            problems.append("must keep %r" % m.group(0))
    return problems


def check(args):
    texts = program_texts(args.texts)
    wanted = {key(t["context"], t["source"], t["disambiguation"]) for t in texts}
    failures = 0
    paths = catalogues()
    if not paths:
        print("FAIL: no catalogues in " + HERE)
        return 1
    for path in paths:
        name = os.path.basename(path)
        messages, language = read_catalogue(path)
        for k in sorted(wanted - messages.keys()):
            print("FAIL: %s lacks %s %r (%s)" % (name, k[0], k[1], k[2]))
            failures += 1
        for k in sorted(messages.keys() - wanted):
            print("FAIL: %s holds %s %r (%s), which the program no longer has" % (name, *k))
            failures += 1
        for k in sorted(wanted & messages.keys()):
            translation, finished = messages[k]
            if not finished or not translation.strip():
                print("FAIL: %s: %r is not translated" % (name, k[1]))
                failures += 1
                continue
            for problem in problems_of(k[1], translation, language):
                print("FAIL: %s: %r -> %r: %s" % (name, k[1], translation, problem))
                failures += 1
        print("%s: %d texts checked" % (name, len(wanted)))
    if failures:
        print("%d problem(s); run res/translations.py update, then translate" % failures)
        return 1
    print("every catalogue is complete")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=("update", "check"))
    parser.add_argument("--texts", required=True, help="the built lyr-catalogue-texts")
    parser.add_argument("--language", help="update: also create the catalogue of this language")
    args = parser.parse_args()
    return update(args) if args.command == "update" else check(args)


if __name__ == "__main__":
    sys.exit(main())
