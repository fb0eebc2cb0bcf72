#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
"""Reading a sheet fast in the running program, as a keyboard user with a screen reader does it.

reading.py: run by reading.sh with the program started on the sample catalogue under Xvfb with
accessibility on. Opens an RTF sheet from the results with the keyboard, finds in it with the
find bar (Ctrl+F, typing, F3, Shift+F3, Esc), jumps to sections with Alt+4 and the "Go to
section" list, and saves and prints the results through the grid's context menu. What it checks is
read over AT-SPI: names, states, the count's text and the sheet's selection. Exits non-zero on
the first fault.
"""

import os
import re
import subprocess
import sys
import time

from accessibility import application, fail, find, keys, states, type_text, wait_for, walk


def showing(node):
    return node is not None and "showing" in states(node)


def focused(node):
    return node is not None and "focused" in states(node)


def refocus(node):
    """Gives the window and the node the focus again (no window manager does it here)."""
    subprocess.run(["xdotool", "windowfocus", sys.argv[1]], check=True, timeout=10)
    node.get_component_iface().grab_focus()
    wait_for("the focus back in %r" % node.get_name(), lambda: focused(node))


def selection_of(node):
    text = node.get_text_iface()
    if text is None or text.get_n_selections() < 1:
        return None
    span = text.get_selection(0)
    return text.get_text(span.start_offset, span.end_offset)


def count_label(window):
    for node in walk(window):
        if node.get_role_name() == "label" and re.fullmatch(r"\d+ of \d+|No matches",
                                                               node.get_name() or ""):
            if showing(node):
                return node
    return None


def main():
    app = wait_for("the program on the accessibility bus", lambda: application("orvane"), 60)
    window = wait_for("the frame titled Orvane", lambda: find(app, "frame", "Orvane"))
    panel = wait_for("the search panel named Search", lambda: find(window, "frame", "Search"))
    wait_for("the search panel shown", lambda: showing(panel))
    code = wait_for("the Product Code box", lambda: find(window, "text", "Product Code"))
    sections = wait_for("the 'Go to section' list", lambda: find(window, "combo box",
                                                                 "Go to section"))
    if "enabled" in states(sections):
        fail("'Go to section' is enabled with no sheet shown")

    # Search, then into the grid with Tab: Product SKU, Product Name, Document Language, grid.
    subprocess.run(["xdotool", "windowfocus", sys.argv[1]], check=True, timeout=10)
    code.get_component_iface().grab_focus()
    wait_for("the focus in Product Code", lambda: focused(code))
    type_text("ac1001")
    keys("Return")
    grid = wait_for("the results grid named Documents", lambda: find(window, "table", "Documents"))
    keys("Tab", "Tab", "Tab", "Tab")
    wait_for("the focus in the results after four Tabs", lambda: focused(grid))

    # The context menu from the keyboard (Shift+F10; the Menu key is not in every X keymap).
    # Popup menus are not in the accessibility tree, so what its entries do is checked: Up
    # goes round to the last entries, "Print list…" and then "Save list as CSV…".
    keys("shift+F10")
    time.sleep(1)
    keys("Up", "Up", "Return")
    saver = wait_for("the save dialog titled 'Save list as CSV' after the menu",
                     lambda: find(app, "dialog", "Save list as CSV"))
    csv = os.path.join(os.environ["E2E_DIR"], "inventory.csv")
    keys("ctrl+a")
    type_text(csv)
    keys("Return")
    wait_for("the save dialog closed", lambda: find(app, "dialog", "Save list as CSV") is None)
    wait_for("the list saved as CSV", lambda: os.path.exists(csv))
    with open(csv, "rb") as saved:
        lines = saved.read().split(b"\r\n")
    if lines[0] != b"\xef\xbb\xbfProduct,Product SKU,Product Name,Language":
        fail("the CSV starts with %r" % lines[0])
    if not lines[1].startswith(b"AC1001,") or len(lines) != 8:
        fail("the CSV holds %r" % lines)
    refocus(grid)
    keys("shift+F10")
    time.sleep(1)
    keys("Up", "Return")
    wait_for("the print dialog after 'Print list…'", lambda: find(app, "dialog", "Print"))
    keys("Escape")
    wait_for("the print dialog closed", lambda: find(app, "dialog", "Print") is None)
    refocus(grid)

    # Open the first row (the English RTF sheet) with Enter.
    keys("Return")
    viewer = wait_for("the RTF viewer named Document",
                      lambda: next((n for n in walk(window) if n.get_name() == "Document"), None))
    wait_for("the RTF viewer shown", lambda: showing(viewer))
    wait_for("the search panel hidden", lambda: not showing(panel))
    wait_for("'Go to section' enabled for the sheet", lambda: "enabled" in states(sections))

    # Find.
    keys("ctrl+f")
    box = wait_for("the find box", lambda: find(window, "text", "Find in document"))
    wait_for("the focus in 'Find in document' after Ctrl+F", lambda: focused(box))
    type_text("water")
    wait_for("the count after typing", lambda: count_label(window))
    match = wait_for("the count reading '1 of N'",
                     lambda: re.fullmatch(r"1 of (\d+)", count_label(window).get_name()))
    total = int(match.group(1))
    if total < 2:
        fail("only %d match of 'water' in the sheet" % total)
    wait_for("the first match selected in the sheet",
             lambda: (selection_of(viewer) or "").lower() == "water")
    keys("F3")
    wait_for("'2 of %d' after F3" % total,
             lambda: count_label(window).get_name() == "2 of %d" % total)
    keys("shift+F3", "shift+F3")
    wait_for("'%d of %d' after Shift+F3 twice (round from the start)" % (total, total),
             lambda: count_label(window).get_name() == "%d of %d" % (total, total))
    keys("Return")
    wait_for("'1 of %d' after Enter (round from the end)" % total,
             lambda: count_label(window).get_name() == "1 of %d" % total)
    keys("ctrl+a")
    type_text("no such words here")
    wait_for("'No matches'", lambda: count_label(window).get_name() == "No matches")
    keys("Escape")
    wait_for("the find box hidden after Esc", lambda: not showing(box))
    wait_for("the focus back in the sheet after Esc", lambda: focused(viewer))

    # Sections: Alt+4 is first aid; the list offers the sixteen headings.
    keys("alt+4")
    wait_for("the heading of section 4 selected after Alt+4",
             lambda: selection_of(viewer) == "SECTION 4: First-aid measures")
    wait_for("the focus in the sheet after Alt+4", lambda: focused(viewer))
    keys("alt+8")
    wait_for("the heading of section 8 selected after Alt+8",
             lambda: selection_of(viewer) == "SECTION 8: Exposure controls/personal protection")
    print("PASS: find, sections and the context menu by keyboard and over AT-SPI")


if __name__ == "__main__":
    main()
