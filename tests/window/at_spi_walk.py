#!/usr/bin/python3
# Debian's own Python, where python3-pyatspi installs.
"""Walks the accessible tree of the running volutra over AT-SPI, as a screen
reader does, and checks that it finds the window's named controls; then
presses the close button through its accessible action.

Usage: at_spi_walk.py PID
"""
import os
import sys
import time

import pyatspi

ENTRIES = {"dot size", "dot density", "a numerator", "a denominator", "φ (degrees)",
           "default theta", "canvas width", "canvas height", "file name"}
GROUPS = {"Type of spiral", "draw mode"}
BUTTONS = {"閉じる(C)", "draw spiral", "save image"}
PICTURE = "spiral picture"


def find_application(pid):
    """The program's application object, once it has joined the bus."""
    for _ in range(300):
        if not os.path.exists(f"/proc/{pid}"):
            sys.exit("the program ended before it showed up on the accessibility bus")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.1)
    sys.exit("the program never showed up on the accessibility bus")


def walk(node, found):
    """Every node under node, as (role name, name, node)."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        found.append((child.getRoleName(), child.name, child))
        walk(child, found)
    return found


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    nodes = walk(app, [])
    for role, name, _ in nodes:
        print(f"{role}: {name}")

    def named(role):
        return [name for r, name, _ in nodes if r == role]

    failures = []
    for role, expected in (("text", ENTRIES), ("panel", GROUPS), ("push button", BUTTONS),
                           ("image", {PICTURE})):
        names = named(role)
        if sorted(names) != sorted(expected):
            failures.append(f"{role}: found {sorted(names)}, expected {sorted(expected)}")
    windows = [n for r, n, _ in nodes if r == "frame"]
    if windows != ["Drawing a volutra"]:
        failures.append(f"frame: found {windows}")
    # The picture's description and the entries' one line of help.
    for role, name, node in nodes:
        if role in ("text", "image") and not node.description:
            failures.append(f"{role} {name!r} has no description")
    if failures:
        sys.exit("\n".join(failures))

    # The close button, pressed as an assistive tool presses it.
    close = next(node for r, n, node in nodes if r == "push button" and n == "閉じる(C)")
    actions = close.queryAction()
    press = next(i for i in range(actions.nActions) if actions.getName(i) == "Press")
    actions.doAction(press)


main()
