#!/usr/bin/python3
"""LyrLogger as a Linux screen reader meets it: over the AT-SPI bus, with Qt's own bridge.

Run inside a D-Bus session of its own (CTest: dbus-run-session); it starts an X server of its own
on a display that Xvfb picks itself (-displayfd), so tests running at once never share one.
Starts the accessibility bus, a simulated meter and the program on it, then reads the program's
accessibility tree with pyatspi, as Orca does:
- every radio button is a radio button, every input is named, the reading and the judgement are
  labels named by what they show, HI, IN or LO as a word;
- Start and Capture pressed through their accessible actions: the live region sends
  text-changed events whose text is the reading, its judgement and its number, number 1 and,
  after the capture, number 2.

Arguments: the built lyrlogger and zorva-sim.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

failures = []
pyatspi = None  # imported once the accessibility bus runs (it looks for the bus on import)
GLib = None


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def find_all(acc, role):
    found = [acc] if acc.getRoleName() == role else []
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            found += find_all(child, role)
    return found


def visible(acc):
    return acc.getState().contains(pyatspi.STATE_VISIBLE)


def wait_for_application(name, seconds=30):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.3)
    return None


def check_tree(app):
    radios = [r for r in find_all(app, "radio button") if visible(r)]
    if len(radios) != 5:
        fail("%d radio buttons in the tree, expected 5 (check boxes: %s)" % (
            len(radios), [c.name for c in find_all(app, "check box")]))
    for role in ("radio button", "push button", "text"):
        for acc in find_all(app, role):
            if visible(acc) and not acc.name:
                fail("a %s without a name" % role)
    notifications = find_all(app, "notification")
    if len(notifications) != 1:
        fail("%d notifications (the reading's live region), expected 1" % len(notifications))
    return notifications[0] if notifications else None


def press(app, name):
    for button in find_all(app, "push button"):
        if button.name == name:
            button.queryAction().doAction(0)
            return True
    fail("no button %r" % name)
    return False


def start_x_server():
    """Xvfb on a free display of its own choosing; returns the process and the display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def main():
    program, simulator = sys.argv[1], sys.argv[2]
    xvfb, display = start_x_server()
    os.environ["DISPLAY"] = display
    base = tempfile.mkdtemp(prefix="lyrlogger-atspi-")
    env = dict(os.environ, HOME=os.path.join(base, "home"),
               XDG_RUNTIME_DIR=os.path.join(base, "run"), QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANGUAGE="", LC_ALL="", LANG="C.UTF-8")
    os.makedirs(env["HOME"])
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    processes = []
    try:
        processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                                           "--launch-immediately"], env=env))
        time.sleep(1)
        global pyatspi, GLib
        import pyatspi as atspi_module
        from gi.repository import GLib as glib_module
        pyatspi, GLib = atspi_module, glib_module
        sim = subprocess.Popen([simulator], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, text=True)
        processes.append(sim)
        port = sim.stdout.readline().strip()
        # A copy of the program in a folder of its own keeps its settings beside it.
        folder = os.path.join(base, "program")
        os.makedirs(folder)
        shutil.copy2(program, folder)
        with open(os.path.join(folder, "LyrSample.ini"), "w") as f:
            f.write("[COMM]\nComNo=%s\nBaudRate=9600\n[FILE_TYPE]\nCsvEnable=0\n" % port)
        processes.append(subprocess.Popen([os.path.join(folder, "lyrlogger")], env=env,
                                          cwd=env["HOME"]))
        os.environ.update({k: env[k] for k in ("HOME", "XDG_RUNTIME_DIR")})

        app = wait_for_application("LyrLogger")
        if app is None:
            fail("LyrLogger never showed on the accessibility bus")
            return 1
        # The window comes after the program's one-second pause, later on a loaded machine.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not find_all(app, "notification"):
            time.sleep(0.3)
        time.sleep(0.5)
        region = check_tree(app)

        announced = []

        def on_text(event):
            if event.type.startswith("object:text-changed:insert") and \
                    event.source.getRoleName() == "notification":
                announced.append(str(event.any_data))

        pyatspi.Registry.registerEventListener(on_text, "object:text-changed")

        def announced_number(n, seconds=20):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                if any(a.endswith("number %d" % n) for a in list(announced)):
                    return True
                time.sleep(0.1)
            return False

        def drive():
            # Capture is offered from the run's first reading on.
            if press(app, "Start") and announced_number(1):
                press(app, "Capture")
                announced_number(2)
            press(app, "Stop")
            GLib.idle_add(pyatspi.Registry.stop)

        threading.Thread(target=drive, daemon=True).start()
        pyatspi.Registry.start()

        shape = re.compile(r"^\S+, (HI|IN|LO), number (\d+)$")
        numbers = [int(m.group(2)) for m in map(shape.match, announced) if m]
        print("announced: %s" % announced[:6], flush=True)
        if len(numbers) != len(announced):
            fail("announcements not of the form '<value>, <judgement>, number <n>': %s" %
                 announced)
        if 1 not in numbers or 2 not in numbers:
            fail("the reading was not announced with number 1 and, after Capture, 2")
        if region is not None and not region.name:
            fail("the reading's live region has no name")
    finally:
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(base, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("the accessibility tree and the announcements are as a screen reader needs them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
