#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

"""What a screen reader finds in the running program, read over AT-SPI.

accessibility.py: run by accessibility.sh with the program already started on the sample
catalogue under Xvfb with accessibility on. Checks the names and roles of the controls, that
the three links are links named by their text, and that they are reached and worked with the
keyboard (Tab and Space/Enter) and through their AT-SPI action. Keys are typed with xdotool, as
a person would type them. Exits non-zero on the first fault.
"""

import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=20):
    """Polls probe() until it gives something true; fails after the given time."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            fail(what + " (waited %d s)" % seconds)
        time.sleep(0.2)


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def walk(node, depth=0):
    yield node
    if depth < 12:
        for child in children(node):
            yield from walk(child, depth + 1)


def states(node):
    return {s.value_nick for s in node.get_state_set().get_states()}


def application(name):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == name:
            return app
    return None


def find(root, role, name=None, description=None):
    for node in walk(root):
        if node.get_role_name() != role:
            continue
        if name is not None and node.get_name() != name:
            continue
        if description is not None and node.get_description() != description:
            continue
        return node
    return None


def labelled_by(node):
    """The names of the labels that a control's LABELLED_BY relations point at."""
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(relation.get_target(i).get_name())
    return names


def action_names(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def press(node):
    action = node.get_action_iface()
    names = action_names(node)
    if "Press" not in names:
        fail("%r offers no Press action (it offers %s)" % (node.get_name(), names))
    action.do_action(names.index("Press"))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True, timeout=20)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True, timeout=20)


def text_of(node):
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text is not None else None


def list_text(node):
    """The text of a list: that of its text box."""
    box = next((c for c in children(node) if c.get_role_name() == "text"), None)
    return text_of(box) if box is not None else None


def wheel_over(node, button):
    """Turns the mouse wheel one notch (button 4 up, 5 down) with the pointer over the node."""
    box = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", str(button)], check=True, timeout=20)


def main():
    app = wait_for("the program on the accessibility bus", lambda: application("orvane"), 60)
    window = wait_for("the frame titled Orvane", lambda: find(app, "frame", "Orvane"))
    panel = wait_for("the search panel named Search", lambda: find(window, "frame", "Search"))
    wait_for("the search panel shown", lambda: "showing" in states(panel))

    # Names and roles of the controls.
    for name in ("Product Code", "Product SKU", "Product Name", "Text in Document"):
        node = find(panel, "text", name)
        if node is None or "focusable" not in states(node):
            fail("no focusable text box named %r" % name)
    # The lists are named by their labels and labelled by them; their text is that of their
    # text box ("<All>" after start-up), never their name.
    lists = {}
    for name in ("Document Language", "Format", "Subformat"):
        node = find(panel, "combo box", name)
        if node is None:
            names = [n.get_name() for n in walk(panel) if n.get_role_name() == "combo box"]
            fail("no combo box named %r (the combo boxes are named %s)" % (name, names))
        if name not in labelled_by(node):
            fail("the list %r is not labelled by its label (it is by %s)"
                 % (name, labelled_by(node)))
        wait_for("the list %r showing <All>" % name, lambda: list_text(node) == "<All>")
        lists[name] = node
    grid = find(panel, "table", "Documents")
    if grid is None or "focusable" not in states(grid):
        fail("no focusable table named 'Documents'")
    tooltips = ("Close this program", "Show search window", "Hide search window",
                "Set document location", "Print this docuemnt", "Show help file")
    for tip in tooltips:
        button = find(window, "push button", tip)
        if button is None or "Press" not in action_names(button):
            fail("no toolbar button named %r that can be pressed" % tip)

    # The links: named by their text, focusable, with a Press action; "View Document" is
    # unavailable (grey) until there is something to view.
    links = {}
    for name in ("Search Now", "Clear Search", "View Document"):
        node = find(panel, "link", name)
        if node is None:
            fail("no link named %r" % name)
        if "focusable" not in states(node):
            fail("the link %r cannot take the focus" % name)
        if "Press" not in action_names(node):
            fail("the link %r has no Press action" % name)
        links[name] = node
    if "enabled" not in states(links["Search Now"]):
        fail("'Search Now' is announced as unavailable")
    if "enabled" in states(links["View Document"]):
        fail("the grey 'View Document' is announced as available")

    message = wait_for("the message line", lambda: find(panel, "label", description="Search message"))
    code = find(panel, "text", "Product Code")

    # Keyboard: the focus starts in the product code; Shift+Tab goes back to the links.
    subprocess.run(["xdotool", "windowfocus", sys.argv[1]], check=True, timeout=10)
    code.get_component_iface().grab_focus()
    wait_for("the focus in 'Product Code'", lambda: "focused" in states(code))
    type_text("ac1001")
    keys("shift+Tab", "shift+Tab", "shift+Tab")
    wait_for("the focus on 'Search Now' after three Shift+Tabs",
             lambda: "focused" in states(links["Search Now"]))
    keys("space")
    wait_for("the search run by Space on 'Search Now'",
             lambda: message.get_name() == "Search found 6 documents")
    wait_for("'View Document' available after the search",
             lambda: "enabled" in states(links["View Document"]))
    keys("Tab", "Tab")
    wait_for("the focus on 'View Document' after two Tabs",
             lambda: "focused" in states(links["View Document"]))
    keys("Return")
    wait_for("the search panel hidden after Enter on 'View Document'",
             lambda: "showing" not in states(panel))
    viewer = next((n for n in walk(window) if n.get_name() == "Document"), None)
    if viewer is None:
        fail("no RTF viewer named 'Document'")
    wait_for("the RTF viewer shown", lambda: "showing" in states(viewer))

    # The toolbar's key for "Show search window", then the links' own action.
    keys("ctrl+k")
    wait_for("the search panel back after Ctrl+K", lambda: "showing" in states(panel))
    press(links["Clear Search"])
    wait_for("the criteria emptied by pressing 'Clear Search'", lambda: text_of(code) == "")
    wait_for("'View Document' unavailable after 'Clear Search'",
             lambda: "enabled" not in states(links["View Document"]))
    press(links["Search Now"])
    wait_for("a search over the whole catalogue by pressing 'Search Now'",
             lambda: re.fullmatch(r"Search found \d+ documents", message.get_name() or "")
             and message.get_name() != "Search found 6 documents")

    # The wheel over a list without the focus changes nothing; over the focused list it picks the
    # next entry. The second turn is seen only after the first has been handled.
    fmt = lists["Format"]
    wheel_over(fmt, 5)
    fmt.get_component_iface().grab_focus()
    wait_for("the focus in 'Format'", lambda: "focused" in states(fmt)
             or any("focused" in states(c) for c in children(fmt)))
    wheel_over(fmt, 5)
    wait_for("the focused 'Format' at its first entry after one notch of the wheel, the notch "
             "over it without the focus ignored", lambda: list_text(fmt) == "Safety Data Sheet")
    print("PASS: controls named, links reachable and working by keyboard and by AT-SPI")


if __name__ == "__main__":
    main()
