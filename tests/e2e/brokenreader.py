#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
"""The window's text search over a catalogue whose broken documents failed in the index.

brokenreader.py: run by brokenreader.sh with the program started under Xvfb with accessibility
on, on a copy of the sample catalogue with three documents that break the text reader. Waits
for the index to finish, then searches "Text in Document" for words that both the sample's
sheets and the broken documents hold: the sheets are found, the broken documents not. Exits
non-zero on the first fault.
"""

import subprocess
import sys

from accessibility import application, fail, find, keys, states, type_text, wait_for, walk


def showing(node):
    return node is not None and "showing" in states(node)


def indexing(window):
    return any(showing(node) and (node.get_name() or "").startswith("Indexing documents")
               for node in walk(window))


def codes(grid):
    """The product codes of the rows (column 0 is the narrow fixed one)."""
    table = grid.get_table_iface()
    return [table.get_accessible_at(row, 1).get_name() for row in range(table.get_n_rows())]


def main():
    app = wait_for("the program on the accessibility bus", lambda: application("orvane"), 60)
    window = wait_for("the frame titled Orvane", lambda: find(app, "frame", "Orvane"))
    text = wait_for("the Text in Document box", lambda: find(window, "text", "Text in Document"))
    # The hang costs its time limit twice (5 s, then 5 s alone); the crash and the end cost a
    # new reader each.
    wait_for("the index finished", lambda: not indexing(window), 90)

    subprocess.run(["xdotool", "windowfocus", sys.argv[1]], check=True, timeout=10)
    text.get_component_iface().grab_focus()
    wait_for("the focus in Text in Document", lambda: "focused" in states(text))
    type_text("surface degreaser")
    keys("Return")
    grid = wait_for("the results grid named Documents", lambda: find(window, "table", "Documents"))
    found = wait_for("documents found by their text", lambda: codes(grid))
    if not any(code.startswith("AC1001") for code in found):
        fail("the sample's degreaser sheets are not found: %r" % found)
    broken = [code for code in found if code.startswith("ZZ")]
    if broken:
        fail("documents that broke the reader are found by text: %r" % broken)
    if application("orvane") is None:
        fail("the program left the accessibility bus")
    print("PASS: the window indexed past three broken documents; %d found by text" % len(found))


if __name__ == "__main__":
    main()
