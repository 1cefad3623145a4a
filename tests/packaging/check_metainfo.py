#!/usr/bin/env python3
"""Checks the AppStream metainfo file of the source tree as software centres will read it.

- appstreamcli validates it without network access, strictly (any issue above a pedantic hint
  fails);
- the file, its <id>, its desktop launchable and the desktop entry in the same folder carry the
  one desktop id the build gives the program;
- the newest release is the project's version, and the releases run newest first;
- every screenshot is a PNG of docs/ in the repository, of the size the file declares;
- the Qt translation it names is the one the build compiles.
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def version_key(version):
    return [int(part) for part in re.findall(r"\d+", version)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--metainfo", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--translation", required=True)
    args = parser.parse_args()

    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", "--explain",
                             args.metainfo], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    print(result.stdout.strip(), flush=True)
    if result.returncode != 0:
        fail("appstreamcli validate: exit status %d" % result.returncode)

    name = os.path.basename(args.metainfo)
    if name != args.app_id + ".metainfo.xml":
        fail("file %s is not named after the id %s" % (name, args.app_id))
    root = ET.parse(args.metainfo).getroot()
    if root.findtext("id") != args.app_id:
        fail("<id> is %r, expected %r" % (root.findtext("id"), args.app_id))
    desktop = args.app_id + ".desktop"
    if root.findtext("launchable[@type='desktop-id']") != desktop:
        fail("launchable is %r, expected %r" % (root.findtext("launchable"), desktop))
    if not os.path.isfile(os.path.join(os.path.dirname(args.metainfo), desktop)):
        fail("no desktop entry %s beside the metainfo file" % desktop)

    releases = [r.get("version") for r in root.iterfind("releases/release")]
    if not releases or releases[0] != args.version:
        fail("newest release %r is not the project's version %s" % (releases[:1], args.version))
    if [version_key(v) for v in releases] != sorted((version_key(v) for v in releases),
                                                    reverse=True):
        fail("releases are not listed newest first: %s" % releases)

    images = list(root.iterfind("screenshots/screenshot/image"))
    if not images:
        fail("no screenshots")
    for image in images:
        url = (image.text or "").strip()
        match = re.search(r"/(docs/[^/]+\.png)$", url)
        if not match:
            fail("screenshot %r is not a PNG of docs/" % url)
            continue
        path = os.path.join(args.source_dir, match.group(1))
        if not os.path.isfile(path):
            fail("screenshot %s is missing from the repository" % match.group(1))
            continue
        declared = (int(image.get("width", 0)), int(image.get("height", 0)))
        if png_size(path) != declared:
            fail("%s is %s, the metainfo says %s" % (match.group(1), png_size(path), declared))

    if root.findtext("translation[@type='qt']") != args.translation:
        fail("translation is %r, expected %r" % (root.findtext("translation[@type='qt']"),
                                                 args.translation))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("metainfo valid and consistent with the build")
    return 0


if __name__ == "__main__":
    sys.exit(main())
