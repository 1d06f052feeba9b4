#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Wavegrid as a screen reader sees it, through the accessibility bus (at-spi).

Starts the real program on the X server named by DISPLAY, inside a private D-Bus session with its
own accessibility bus, finds it through pyatspi, and checks: the main window has the dialog role,
the drawing area is there by the name "Scene", the hidden Cancel button is not in the tree, and
the "toggle" action on "Bounding box" ticks it and enables "Axes" and "Coordinates", as a click
does. "Close" pressed through its action ends the program with status 0.

Debian's own python runs it: python3-pyatspi is installed for that one. Exits 77 (skipped) only
when no accessibility bus can be started; any other trouble is a failure.
"""
import os
import shutil
import subprocess
import sys
import time

SKIPPED = 77
IN_SESSION = "SCENEVIEW_ACCESSIBILITY_SESSION"
# How long the program may take to appear on the bus, and anything to follow an action.
APPEAR_S = 20.0
FOLLOW_S = 5.0
POLL_S = 0.1


def skip(why):
    print(f"accessibility_e2e: SKIPPED: {why}")
    sys.exit(SKIPPED)


def fail(why):
    print(f"accessibility_e2e: FAILED: {why}")
    sys.exit(1)


def in_private_session(argv):
    """Runs this script again inside a D-Bus session of its own, so the test neither needs nor
    touches the desktop's session bus."""
    runner = shutil.which("dbus-run-session")
    if runner is None:
        skip("dbus-run-session is missing (Debian package dbus-daemon): no session bus to start")
    env = dict(os.environ, **{IN_SESSION: "1"})
    return subprocess.run([runner, "--", sys.executable, os.path.abspath(__file__), *argv[1:]],
                          env=env).returncode


def start_accessibility_bus():
    """Asks the session bus for the accessibility bus, which starts it; skips when it cannot."""
    from gi.repository import Gio, GLib
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE,
                                  10000, None)
    except GLib.Error as error:
        skip(f"the accessibility bus did not start ({error.message}); package at-spi2-core")
    address = reply.unpack()[0]
    if not address:
        skip("the accessibility bus gave no address")


def wait_for(what, found, limit_s):
    deadline = time.monotonic() + limit_s
    while True:
        value = found()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"{what} within {limit_s:.0f} s")
        time.sleep(POLL_S)


def main(argv):
    if len(argv) != 2:
        print("usage: accessibility_e2e_test.py PATH-TO-WAVEGRID", file=sys.stderr)
        return 2
    if os.environ.get(IN_SESSION) != "1":
        return in_private_session(argv)
    if not os.environ.get("DISPLAY"):
        fail("no DISPLAY: run it on an X server (make test provides one)")
    start_accessibility_bus()
    import pyatspi

    def fresh(accessible):
        # States and children are kept by the client library; the test wants them as they are.
        accessible.clearCache()
        return accessible

    def by_name(root, name, role=None):
        return pyatspi.findDescendant(
            fresh(root), lambda a: a.name == name and (role is None or a.getRole() == role))

    def states(accessible):
        return fresh(accessible).getState()

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([argv[1]], env=env)
    try:
        def application():
            desktop = fresh(pyatspi.Registry.getDesktop(0))
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "Wavegrid":
                    return app
            return None

        app = wait_for("Wavegrid did not appear on the accessibility bus", application, APPEAR_S)
        dialog = wait_for("Wavegrid's window did not appear in its tree",
                          lambda: by_name(app, "Wavegrid", pyatspi.ROLE_DIALOG) or
                          (fresh(app).childCount > 0 and fresh(app).getChildAtIndex(0)), APPEAR_S)
        box = wait_for("no 'Bounding box' check box",
                       lambda: by_name(dialog, "Bounding box", pyatspi.ROLE_CHECK_BOX), APPEAR_S)

        problems = []
        if dialog.getRole() != pyatspi.ROLE_DIALOG:
            problems.append(f"the main window's role is '{dialog.getRoleName()}', not dialog")
        if by_name(dialog, "Scene") is None:
            problems.append("no element named 'Scene' for the drawing area")
        if by_name(dialog, "Placeholder") is not None:
            problems.append("the drawing area still goes by its template text 'Placeholder'")
        if by_name(dialog, "Cancel") is not None:
            problems.append("the hidden Cancel button is in the tree")
        axes = by_name(dialog, "Axes", pyatspi.ROLE_CHECK_BOX)
        coordinates = by_name(dialog, "Coordinates", pyatspi.ROLE_CHECK_BOX)
        if axes is None or coordinates is None:
            fail("no 'Axes' or 'Coordinates' check box; " + "; ".join(problems))
        if states(axes).contains(pyatspi.STATE_ENABLED):
            problems.append("'Axes' is enabled before the bounding box is ticked")

        actions = box.queryAction()
        # Qt names its actions for people ("Toggle", "Press").
        names = [actions.getName(i).lower() for i in range(actions.nActions)]
        if "toggle" not in names:
            fail(f"'Bounding box' offers no toggle action (it offers {names})")
        actions.doAction(names.index("toggle"))

        def followed():
            return (states(box).contains(pyatspi.STATE_CHECKED) and
                    states(axes).contains(pyatspi.STATE_ENABLED) and
                    states(coordinates).contains(pyatspi.STATE_ENABLED))

        deadline = time.monotonic() + FOLLOW_S
        while not followed() and time.monotonic() < deadline:
            time.sleep(POLL_S)
        if not states(box).contains(pyatspi.STATE_CHECKED):
            problems.append("the toggle action did not tick 'Bounding box'")
        for check, label in ((axes, "Axes"), (coordinates, "Coordinates")):
            if not states(check).contains(pyatspi.STATE_ENABLED):
                problems.append(f"'{label}' stayed disabled after the toggle action")

        close = by_name(dialog, "Close", pyatspi.ROLE_PUSH_BUTTON)
        if close is None:
            problems.append("no 'Close' button")
        else:
            close_actions = close.queryAction()
            close_names = [close_actions.getName(i).lower() for i in range(close_actions.nActions)]
            if "press" in close_names:
                close_actions.doAction(close_names.index("press"))
            try:
                status = program.wait(timeout=FOLLOW_S)
                if status != 0:
                    problems.append(f"the program ended with status {status} after Close")
            except subprocess.TimeoutExpired:
                problems.append("pressing 'Close' through its action did not end the program")

        if problems:
            fail("; ".join(problems))
        print("accessibility_e2e: dialog role, 'Scene' present, no hidden Cancel; the toggle "
              "action ticked 'Bounding box' and enabled 'Axes' and 'Coordinates'; Close ended it")
        return 0
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
