#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
"""A long sheet opened while a screen reader's interface listens, read over AT-SPI.

longsheet.py: run by longsheet.sh with the program started under Xvfb with accessibility on, on
a catalogue that holds the 4 MB table sheet LONG1. Listens to the text changes of every object,
as a screen reader does, opens the sheet from the results with the keyboard and asks the window
something every 50 ms until the sheet is built, then zooms it. Checks that no build step and no
zoom was announced with its part of the sheet, and that the window answered while the sheet was
built (prints the figures). Exits non-zero on the first fault.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from accessibility import application, fail, find, keys, states, type_text, wait_for, walk  # noqa: E402,E501

# The longest the window may leave a screen reader waiting while a long sheet is built: four
# times the quarter of a second a person notices, for slow builds and busy machines. A build
# that did the whole sheet's work in one go, or announced it, would take seconds.
LONGEST_WAIT_MS = 1000


def focused(node):
    return node is not None and "focused" in states(node)


def text_end(node, count=40):
    text = node.get_text_iface()
    length = text.get_character_count()
    return text.get_text(max(0, length - count), length)


def letter_height(node):
    """The height of the sheet's first letter on screen, which a zoom changes."""
    return node.get_text_iface().get_character_extents(0, Atspi.CoordType.WINDOW).height


def main():
    app = wait_for("the program on the accessibility bus", lambda: application("orvane"), 60)
    window = wait_for("the frame titled Orvane", lambda: find(app, "frame", "Orvane"))
    panel = wait_for("the search panel named Search", lambda: find(window, "frame", "Search"))
    wait_for("the search panel shown", lambda: "showing" in states(panel))
    code = wait_for("the Product Code box", lambda: find(panel, "text", "Product Code"))
    grid = wait_for("the results grid", lambda: find(panel, "table", "Documents"))
    message = wait_for("the message line",
                       lambda: find(panel, "label", description="Search message"))
    viewer = wait_for("the RTF viewer named Document",
                      lambda: next((n for n in walk(window) if n.get_name() == "Document"), None))

    # A screen reader's ears: every text change, with what it carries.
    heard = []

    def on_text_changed(event):
        heard.append((event.source, event.type, event.detail2))

    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed")
    context = GLib.MainContext.default()

    def dispatch():
        while context.pending():
            context.iteration(False)

    subprocess.run(["xdotool", "windowfocus", sys.argv[1]], check=True, timeout=10)
    code.get_component_iface().grab_focus()
    wait_for("the focus in Product Code", lambda: focused(code))
    type_text("long1")
    keys("Return")
    wait_for("the long sheet found", lambda: message.get_name() == "Search found 1 documents")
    keys("Tab", "Tab", "Tab", "Tab")
    wait_for("the focus in the results after four Tabs", lambda: focused(grid))

    # Enter opens the sheet; from then on the window is asked its place every 50 ms (a call
    # that always reaches the program) until the sheet's last words are there.
    dispatch()
    heard.clear()
    frame = window.get_component_iface()
    keys("Return")
    answered = [time.monotonic()]
    slowest = 0.0
    built = False
    deadline = answered[0] + 90
    while not built:
        if time.monotonic() > deadline:
            fail("the long sheet was not built within 90 s")
        asked = time.monotonic()
        frame.get_extents(Atspi.CoordType.SCREEN)
        answered.append(time.monotonic())
        slowest = max(slowest, answered[-1] - asked)
        asked = time.monotonic()
        built = "End of table." in text_end(viewer)
        answered.append(time.monotonic())
        slowest = max(slowest, answered[-1] - asked)
        dispatch()
        time.sleep(0.05)
    # Then until it is laid out: its scroll bar's range stops growing for a second.
    scroll_bar = next((n for n in walk(viewer) if n.get_role_name() == "scroll bar"
                       and n.get_value_iface() is not None
                       and n.get_component_iface().get_extents(Atspi.CoordType.WINDOW).height
                       > n.get_component_iface().get_extents(Atspi.CoordType.WINDOW).width), None)
    if scroll_bar is None:
        fail("the sheet has no vertical scroll bar")
    value = scroll_bar.get_value_iface()
    range_end, steady_since = value.get_maximum_value(), time.monotonic()
    while time.monotonic() - steady_since < 1.0:
        if time.monotonic() > deadline:
            fail("the long sheet was not laid out within 90 s")
        time.sleep(0.05)
        asked = time.monotonic()
        end = value.get_maximum_value()
        answered.append(time.monotonic())
        slowest = max(slowest, answered[-1] - asked)
        if end != range_end:
            range_end, steady_since = end, time.monotonic()
        dispatch()
    gaps = [b - a for a, b in zip(answered, answered[1:])]
    longest = max(gaps) * 1000
    print("while the sheet was built and laid out: %d calls in %.1f s, longest wait for an answer %.0f ms, "
          "slowest call %.0f ms" % (len(gaps), answered[-1] - answered[0], longest,
                                    slowest * 1000))

    # A zoom changes the whole sheet's formats, and no text.
    height = letter_height(viewer)
    keys("ctrl+plus")
    wait_for("the sheet zoomed after Ctrl++ (its first letter %d px high)" % height,
             lambda: letter_height(viewer) > height, 60)
    time.sleep(0.5)
    dispatch()

    told = [length for source, kind, length in heard if source == viewer]
    print("text changes of the sheet announced: %d, carrying %d characters"
          % (len(told), sum(told)))
    if told:
        fail("the sheet's build or zoom was announced as %d text changes, the largest carrying "
             "%d characters" % (len(told), max(told)))
    if longest > LONGEST_WAIT_MS:
        fail("the window left AT-SPI calls waiting %.0f ms while the sheet was built "
             "(at most %d)" % (longest, LONGEST_WAIT_MS))
    print("PASS: the window answered while the long sheet was built, and told no part of it")


if __name__ == "__main__":
    main()
