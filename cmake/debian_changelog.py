#!/usr/bin/env python3
"""Writes the Debian changelog of the package from the releases of the AppStream metainfo.

Usage: debian_changelog.py METAINFO PACKAGE MAINTAINER OUTPUT

The metainfo's <releases> are the one record of what each version brought; the package's
changelog (usr/share/doc/<package>/changelog.gz of a native package) repeats them in the format
dpkg-parsechangelog and lintian read: one entry a release, newest first, its text wrapped at 76
columns, dated at midnight UTC of the release's date so that every build writes the same bytes.
OUTPUT is written gzip-compressed without a name or time stamp inside (gzip -9n).
"""

import datetime
import gzip
import io
import sys
import textwrap
import xml.etree.ElementTree as ET


def release_text(release):
    """The paragraphs and list items of a release's description, as plain text."""
    parts = []
    description = release.find("description")
    if description is None:
        return ["Release %s." % release.get("version")]
    for element in description.iter():
        if element.tag in ("p", "li"):
            text = " ".join("".join(element.itertext()).split())
            if text:
                parts.append(text)
    return parts or ["Release %s." % release.get("version")]


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__.strip().splitlines()[2])
    metainfo, package, maintainer, output = sys.argv[1:]
    releases = ET.parse(metainfo).getroot().findall("releases/release")
    if not releases:
        raise SystemExit("%s: no <release> to make a changelog from" % metainfo)
    text = io.StringIO()
    for release in releases:
        version = release.get("version")
        date = datetime.datetime.strptime(release.get("date"), "%Y-%m-%d").replace(
            tzinfo=datetime.timezone.utc)
        text.write("%s (%s) unstable; urgency=medium\n\n" % (package, version))
        for part in release_text(release):
            text.write(textwrap.fill(part, width=78, initial_indent="  * ",
                                     subsequent_indent="    ") + "\n")
        text.write("\n -- %s  %s\n\n" % (maintainer,
                                          date.strftime("%a, %d %b %Y %H:%M:%S +0000")))
    with open(output, "wb") as raw:
        # mtime 0 and no file name: gzip -9n.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw,
                           mtime=0) as compressed:
            compressed.write(text.getvalue().rstrip("\n").encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
