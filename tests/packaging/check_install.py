#!/usr/bin/env python3
"""Installs LyrLogger into a temporary root and checks what a desktop needs of it.

--mode install: "cmake --install" of the build directory with DESTDIR, prefix /usr.
--mode deb:     "cpack -G DEB" of the build directory, the control fields of the package, what
                lintian says of it, and its payload unpacked with "dpkg-deb -x".
--mode script:  the same for the package scripts/package makes in a new, empty build directory,
                as on a fresh checkout (the build directory given is only the probe's).

Then, in the tree: the programs are executables whose libraries resolve, the desktop entry is
valid, named after the desktop id and its Exec command names an installed program, the AppStream
metainfo is installed and the installed tree validates (appstreamcli validate-tree), every
program has its compressed manual page, the icon is there in every size, the
udev rule is there and well formed, the package's copyright and changelog are in its own
documentation folder, the program starts from the desktop entry's command and keeps
running, and a program in the installed (not writable) program directory keeps its settings in
~/.config/LyrLogger/ and proposes the home directory for logs.
"""

import argparse
import gzip
import os
import pwd
import re
import shlex
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

RULE_NAME = "70-lyrlogger.rules"
# How long the program must keep running after its start; its window comes after a 1 s wait.
START_HOLD_S = 3.0

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def run(command, **kwargs):
    """Runs a command that must succeed; returns its standard output."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            **kwargs)
    if result.returncode != 0:
        print(result.stdout)
        raise SystemExit("command failed (%d): %s" % (result.returncode, shlex.join(command)))
    return result.stdout


def is_elf_executable(path):
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return False
    if not stat.S_ISREG(st.st_mode) or st.st_mode & 0o111 != 0o111:
        return False
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def check_program(usr, name):
    path = os.path.join(usr, "bin", name)
    if not is_elf_executable(path):
        fail("%s is not an executable for everyone" % path)
        return
    # The installed copy carries its own run path: every library must resolve from it.
    missing = [line.strip() for line in run(["ldd", path]).splitlines() if "not found" in line]
    if missing:
        fail("%s: libraries not found: %s" % (name, "; ".join(missing)))


def parse_desktop_entry(path):
    """The keys of the [Desktop Entry] group (the only group the entry has)."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            key, sep, value = line.partition("=")
            if not sep or group != "[Desktop Entry]":
                fail("desktop entry: line outside [Desktop Entry] or without '=': %r" % line)
                continue
            keys[key.strip()] = value.strip()
    return keys


def check_desktop_entry(usr, app_id):
    path = os.path.join(usr, "share/applications/%s.desktop" % app_id)
    if not os.path.isfile(path):
        fail("missing " + path)
        return None
    validator = shutil.which("desktop-file-validate")
    if validator:
        result = subprocess.run([validator, path], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        # The validator prints hints as well as errors; only errors make an entry unusable.
        if result.returncode != 0 or "error:" in result.stdout:
            fail("desktop-file-validate: " + result.stdout.strip())
    else:
        print("desktop-file-validate not installed: checking the keys only", flush=True)
    keys = parse_desktop_entry(path)
    # StartupWMClass is the class X11 windows of the program carry: its application name.
    for key, expected in (("Type", "Application"), ("Name", "LyrLogger"), ("Icon", "lyrlogger"),
                          ("Terminal", "false"), ("StartupWMClass", "LyrLogger")):
        if keys.get(key) != expected:
            fail("desktop entry: %s=%r, expected %r" % (key, keys.get(key), expected))
    if not keys.get("Categories", "").endswith(";"):
        fail("desktop entry: Categories must be a ';'-terminated list")
    exec_line = keys.get("Exec", "")
    words = shlex.split(exec_line)
    if not words:
        fail("desktop entry: no Exec command")
        return None
    # Exec names the program as the desktop finds it: on PATH, i.e. in <prefix>/bin.
    program = words[0]
    installed = os.path.join(usr, "bin", os.path.basename(program))
    if keys.get("TryExec", program) != program:
        fail("desktop entry: TryExec and Exec name different programs")
    if (os.path.isabs(program) and program != "/usr/bin/lyrlogger") or \
            os.path.basename(program) != "lyrlogger" or not is_elf_executable(installed):
        fail("desktop entry: Exec=%r does not name the installed program" % exec_line)
        return None
    # A launcher drops the field codes (%f, %U, ...) when it has nothing to put in.
    return [w for w in words if not re.fullmatch(r"%[fFuUdDnNickvm]", w)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons(usr, sizes):
    hicolor = os.path.join(usr, "share/icons/hicolor")
    for size in sizes:
        path = os.path.join(hicolor, "%dx%d/apps/lyrlogger.png" % (size, size))
        if not os.path.isfile(path):
            fail("missing icon " + path)
        elif png_size(path) != (size, size):
            fail("%s is not a %dx%d PNG (%s)" % (path, size, size, png_size(path)))
    svg = os.path.join(hicolor, "scalable/apps/lyrlogger.svg")
    try:
        root = ET.parse(svg).getroot()
        if root.tag != "{http://www.w3.org/2000/svg}svg" or "viewBox" not in root.attrib:
            fail("%s is not an SVG drawing with a viewBox" % svg)
    except (OSError, ET.ParseError) as e:
        fail("scalable icon %s: %s" % (svg, e))


# One udev assignment or match: KEY or KEY{attr}, operator, quoted value.
UDEV_PAIR = re.compile(r'^[A-Z_]+(\{[^}]+\})?(==|!=|=|\+=|-=|:=)"[^"]*"$')


def check_udev_rule(usr):
    path = os.path.join(usr, "lib/udev/rules.d", RULE_NAME)
    if not os.path.isfile(path):
        fail("missing udev rule " + path)
        return
    granting = 0
    labels, gotos = set(), set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            pairs = [p.strip() for p in line.split(",")]
            for p in pairs:
                if not UDEV_PAIR.match(p):
                    fail("%s:%d: malformed %r" % (RULE_NAME, number, p))
                if p.startswith("LABEL="):
                    labels.add(p)
                if p.startswith("GOTO="):
                    gotos.add(p.replace("GOTO=", "LABEL=", 1))
            if {'ENV{ID_MM_DEVICE_IGNORE}="1"', 'GROUP="dialout"', 'MODE="0660"'} <= set(pairs):
                granting += 1
                if not any(p.startswith("ATTRS{idVendor}==") for p in pairs):
                    fail("%s:%d: a rule for every tty would hide USB modems too" % (RULE_NAME,
                                                                                     number))
    if granting == 0:
        fail(RULE_NAME + ": no rule grants dialout 0660 and sets ID_MM_DEVICE_IGNORE=1")
    if not gotos <= labels:
        fail(RULE_NAME + ": GOTO without its LABEL")


def check_metainfo(usr, app_id):
    path = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % app_id)
    if not os.path.isfile(path):
        fail("missing " + path)
        return
    # The tree as a software centre sees it: metainfo, desktop entry and icon together.
    root = os.path.dirname(usr)
    result = subprocess.run(["appstreamcli", "validate-tree", "--no-net", root],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        fail("appstreamcli validate-tree: " + result.stdout.strip())
    else:
        print("appstreamcli validate-tree: valid", flush=True)


def check_translations(usr, languages):
    for language in languages:
        path = os.path.join(usr, "share/lyrlogger/translations/lyrlogger_%s.qm" % language)
        try:
            with open(path, "rb") as f:
                magic = f.read(16)
        except OSError:
            fail("missing translation " + path)
            continue
        # The magic number lrelease writes at the start of every .qm file.
        if magic != bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd"):
            fail("%s is not a compiled Qt catalogue" % path)


def check_man_pages(usr, pages):
    for page in pages:
        path = os.path.join(usr, "share/man/man1/%s.1.gz" % page)
        if not os.path.isfile(path):
            fail("missing manual page " + path)
            continue
        env = dict(os.environ, LC_ALL="C.UTF-8")
        result = subprocess.run(["man", "--warnings=w", "-l", path], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=env)
        if result.returncode != 0 or result.stderr.strip() or page not in result.stdout:
            fail("man -l %s: %d %s" % (path, result.returncode, result.stderr.strip()))


def test_environment(base):
    home = os.path.join(base, "home")
    runtime = os.path.join(base, "run")
    os.makedirs(home, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen")
    return env


def check_starts(usr, words, base):
    """Starts the desktop entry's command from the installed tree; it must keep running."""
    env = test_environment(os.path.join(base, "start"))
    env["PATH"] = os.path.join(usr, "bin") + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    log_path = os.path.join(base, "start.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen(words, env=env, cwd=env["HOME"], stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + START_HOLD_S
    while time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.1)
    code = process.poll()
    if code is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        print("%s started and was still running after %.0f s" % (shlex.join(words),
                                                                   START_HOLD_S), flush=True)
    else:
        with open(log_path) as log:
            fail("%s ended at once with %d:\n%s" % (shlex.join(words), code, log.read()))


def check_settings_location(usr, probe, base):
    """A program in the installed program directory, run by an operator who cannot write there."""
    bindir = os.path.join(usr, "bin")
    installed_probe = os.path.join(bindir, "settings_location_probe")
    shutil.copy2(probe, installed_probe)
    os.chmod(installed_probe, 0o755)
    env = test_environment(os.path.join(base, "operator"))
    home = env["HOME"]
    kwargs = {}
    restore_mode = None
    if os.geteuid() == 0:
        # Root may write anywhere: run as an unprivileged user, as an operator would.
        try:
            user = pwd.getpwnam("nobody")
        except KeyError:
            print("no user 'nobody': settings location not checked", flush=True)
            return
        # The user must reach the program and its home: mkdtemp made the base private.
        for dirpath, _, _ in os.walk(base):
            os.chmod(dirpath, os.stat(dirpath).st_mode | 0o055)
        for d in (home, env["XDG_RUNTIME_DIR"]):
            os.chown(d, user.pw_uid, user.pw_gid)
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        kwargs = dict(user=user.pw_uid, group=user.pw_gid, extra_groups=[])
    else:
        restore_mode = os.stat(bindir).st_mode
        os.chmod(bindir, 0o555)
    try:
        lines = run([installed_probe], env=env, cwd=home, **kwargs).splitlines()
    finally:
        if restore_mode is not None:
            os.chmod(bindir, restore_mode)
        os.remove(installed_probe)
    expected = [os.path.join(home, ".config/LyrLogger/LyrSample.ini"), home]
    if lines != expected:
        fail("program in %s: settings and log folder %s, expected %s" % (bindir, lines,
                                                                          expected))
    else:
        print("settings go to %s, logs to %s" % tuple(lines), flush=True)


def check_lyrlog(usr, base):
    """lyrlog and its example service (its manual page is checked with the others)."""
    check_program(usr, "lyrlog")
    env = test_environment(os.path.join(base, "lyrlog"))
    result = subprocess.run([os.path.join(usr, "bin/lyrlog"), "--help"], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or "Exit status" not in result.stdout:
        fail("lyrlog --help ended with %d:\n%s" % (result.returncode, result.stdout))
    unit = os.path.join(usr, "lib/systemd/system/lyrlog@.service")
    if not os.path.isfile(unit):
        fail("missing service " + unit)
        return
    with open(unit, encoding="utf-8") as f:
        text = f.read()
    for section in ("[Unit]", "[Service]", "[Install]"):
        if section not in text:
            fail("lyrlog@.service lacks %s" % section)
    exec_start = [line for line in text.splitlines() if line.startswith("ExecStart=")]
    if len(exec_start) != 1 or not exec_start[0].startswith("ExecStart=/usr/bin/lyrlog ") \
            or "%I" not in exec_start[0]:
        fail("lyrlog@.service: ExecStart must run /usr/bin/lyrlog on the instance's port")


def check_lyrstore(usr, base):
    """lyrstore and its service (its manual page is checked with the others)."""
    check_program(usr, "lyrstore")
    env = test_environment(os.path.join(base, "lyrstore"))
    result = subprocess.run([os.path.join(usr, "bin/lyrstore"), "--help"], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or "Exit status" not in result.stdout:
        fail("lyrstore --help ended with %d:\n%s" % (result.returncode, result.stdout))
    unit = os.path.join(usr, "lib/systemd/system/lyrstore.service")
    if not os.path.isfile(unit):
        fail("missing service " + unit)
        return
    with open(unit, encoding="utf-8") as f:
        text = f.read()
    for needed in ("[Unit]", "[Service]", "[Install]", "StateDirectory=lyrstore",
                   "sqlite:/var/lib/lyrstore/lab.sqlite"):
        if needed not in text:
            fail("lyrstore.service lacks %s" % needed)
    exec_start = [line for line in text.splitlines() if line.startswith("ExecStart=")]
    if len(exec_start) != 1 or not exec_start[0].startswith("ExecStart=/usr/bin/lyrstore "):
        fail("lyrstore.service: ExecStart must run /usr/bin/lyrstore")


def check_documents(usr, args):
    """The copyright file and the Debian changelog, in the folder named after the package."""
    doc = os.path.join(usr, "share/doc/lyrlogger")
    if not os.path.isfile(os.path.join(doc, "copyright")):
        fail("missing " + os.path.join(doc, "copyright"))
    stray = [d for d in os.listdir(os.path.join(usr, "share/doc"))
             if d != "lyrlogger"] if os.path.isdir(os.path.join(usr, "share/doc")) else []
    if stray:
        fail("documents outside share/doc/lyrlogger: %s" % stray)
    changelog = os.path.join(doc, "changelog.gz")
    try:
        with gzip.open(changelog, "rt", encoding="utf-8") as f:
            first = f.readline()
    except OSError as e:
        fail("changelog %s: %s" % (changelog, e))
        return
    if not first.startswith("lyrlogger (%s) " % args.version):
        fail("changelog's newest entry is not version %s: %r" % (args.version, first))


def check_lintian(deb):
    """lintian's errors and warnings, and its hardening notes (shown as information only)."""
    result = subprocess.run(["lintian", "--info", "--fail-on", "error,warning", deb],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWI]: ", line)]
    hardening = [line for line in tags if " hardening-no-" in line]
    if result.returncode != 0 or hardening:
        fail("lintian (%d):\n%s" % (result.returncode, "\n".join(tags) or result.stdout))
    else:
        print("lintian: no error or warning, no hardening missing", flush=True)


def check_tree(usr, args, base):
    check_documents(usr, args)
    check_program(usr, "zorva-sim")
    check_lyrlog(usr, base)
    check_lyrstore(usr, base)
    check_man_pages(usr, [p for p in args.man_pages if args.ui or p != "lyrlogger"])
    check_udev_rule(usr)
    # Before the program is started: started as root in the temporary tree (not a system
    # folder), it saves its settings beside itself at exit, and the file found there would then
    # be used by every later start.
    check_settings_location(usr, args.probe, base)
    if args.ui:
        check_program(usr, "lyrlogger")
        words = check_desktop_entry(usr, args.app_id)
        check_metainfo(usr, args.app_id)
        check_translations(usr, args.languages)
        check_icons(usr, args.icon_sizes)
        if words:
            check_starts(usr, words, base)


def control_field(deb, name):
    return run(["dpkg-deb", "--field", deb, name]).strip()


def depends_names(field):
    """Package names of a Depends-style field, alternatives included, versions dropped."""
    names = set()
    for clause in field.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def check_control(deb, args):
    expected = {
        "Package": "lyrlogger",
        "Version": args.version,
        "Architecture": run(["dpkg", "--print-architecture"]).strip(),
    }
    for name, value in expected.items():
        if control_field(deb, name) != value:
            fail("control: %s is %r, expected %r" % (name, control_field(deb, name), value))
    # A name and an address, as Debian's tools (and lintian) read it.
    maintainer = control_field(deb, "Maintainer")
    if not re.fullmatch(r"LyrLogger developers <[^<>@\s]+@[^<>@\s]+\.[a-z]+>", maintainer):
        fail("control: Maintainer %r is not 'LyrLogger developers <address>'" % maintainer)
    if control_field(deb, "Section") not in ("electronics", "science"):
        fail("control: Section is %r" % control_field(deb, "Section"))
    description = control_field(deb, "Description").splitlines()
    if len(description) < 2 or not description[0].strip():
        fail("control: Description needs a summary and a long description")
    depends = depends_names(control_field(deb, "Depends"))
    # The programs find their ports through udev; the simulator alone needs neither.
    needed = {"libqt6core6", "libc6", "libstdc++6", "libudev1"}
    # lyrstore's engines.
    needed |= {"libsqlite3-0", "libpq5"}
    if args.ui:
        needed |= {"libqt6gui6", "libqt6widgets6"}
        # The Readings window's trend chart, and its export as SVG.
        needed |= {"libqt6charts6", "libqt6svg6"}
        # The main window's layout is drawn for DejaVu Sans Condensed, which only this
        # package carries; without it the serial number line wraps and is cut.
        needed |= {"fonts-dejavu-extra"}
    if args.calc:
        needed |= {"libuno-sal3", "libuno-cppu3"}
    if not needed <= depends:
        fail("control: Depends lacks %s" % ", ".join(sorted(needed - depends)))
    recommends = depends_names(control_field(deb, "Recommends"))
    if args.ui and not {"fonts-noto-cjk", "qt6-translations-l10n"} <= recommends:
        fail("control: Recommends lacks the Japanese face or Qt's catalogues: %s" % recommends)
    if args.calc:
        if "libreoffice-calc" not in recommends:
            fail("control: Recommends lacks libreoffice-calc")
        if "libreoffice-calc" in depends:
            fail("control: Calc is needed only for the sheet; it belongs in Recommends")
    outside = [line.split()[-1] for line in run(["dpkg-deb", "--contents", deb]).splitlines()
               if not line.split()[-1].startswith("./usr/")
               and line.split()[-1] not in ("./",)]
    if outside:
        fail("package installs outside /usr: %s" % ", ".join(outside))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("install", "deb", "script"), required=True)
    parser.add_argument("--script", help="scripts/package, for --mode script")
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon-sizes", type=int, nargs="+", required=True)
    parser.add_argument("--ui", type=int, default=1)
    parser.add_argument("--calc", type=int, default=1)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--man-pages", nargs="+", required=True)
    parser.add_argument("--languages", nargs="+", required=True)
    args = parser.parse_args()

    base = tempfile.mkdtemp(prefix="lyrlogger-packaging-")
    try:
        root = os.path.join(base, "root")
        if args.mode == "install":
            env = dict(os.environ, DESTDIR=root)
            run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"], env=env)
        elif args.mode == "script":
            # Its own empty build directory; scripts/package configures and builds it.
            env = dict(os.environ, LYR_PACKAGE_BUILD=os.path.join(base, "build-package"))
            result = subprocess.run([args.script], env=env, stdout=subprocess.PIPE, text=True)
            lines = result.stdout.splitlines()
            if result.returncode != 0 or len(lines) != 1 or not os.path.isfile(lines[0]):
                raise SystemExit("%s ended with %d and printed %r, not one package's path"
                                 % (args.script, result.returncode, result.stdout))
            deb = lines[0]
            print("package " + os.path.basename(deb), flush=True)
            check_control(deb, args)
            check_lintian(deb)
            run(["dpkg-deb", "-x", deb, root])
        else:
            out = os.path.join(base, "out")
            run([args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"),
                 "-G", "DEB", "-B", out])
            debs = [f for f in os.listdir(out) if f.endswith(".deb")]
            if len(debs) != 1:
                raise SystemExit("cpack made %s, expected one .deb" % debs)
            deb = os.path.join(out, debs[0])
            print("package " + debs[0], flush=True)
            check_control(deb, args)
            check_lintian(deb)
            run(["dpkg-deb", "-x", deb, root])
        check_tree(os.path.join(root, "usr"), args, base)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
