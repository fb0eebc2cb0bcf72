#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# A long sheet opened with a screen reader's interface listening: the window answers AT-SPI
# while the sheet is built and laid out, and no build step or zoom is announced with its part
# of the sheet.
#
#   longsheet.sh ORVANE-EXECUTABLE SOURCE-DIR ORVANE-RTF-EXECUTABLE
#
# The sheet is the 4 MB table of `orvane-rtf --make-table 3000`, added to a copy of the sample
# catalogue. Runs in a session bus of its own (dbus-run-session), under a private Xvfb. Exits 77
# (skipped) when Xvfb, xdotool, dbus-run-session or the AT-SPI client libraries (python3-gi,
# gir1.2-atspi-2.0, at-spi2-core) are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

ORVANE_EXE=$(realpath "$1")
source_dir=$(realpath "$2")
rtf_tool=$(realpath "$3")
e2e_accessible_session "$@"
catalogue="$E2E_DIR/catalogue"
cp -r "$source_dir/examples/catalogue" "$catalogue"
"$rtf_tool" --make-table 3000 "$catalogue/1/LONG1-EN-SDS-GHS-01.rtf" >/dev/null ||
  e2e_fail "orvane-rtf could not write the long sheet"
printf 'LONG1;::;Long table sheet;::;LONG1-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;L1;::;\r\n' \
  >>"$catalogue/norvaviewer.txt"
e2e_set_home "$catalogue"
e2e_start_app
win=$(e2e_wait_window Orvane 60)
e2e_place "$win" 0 0 1280 1000
timeout 150 "$python" "$here/longsheet.py" "$win" || e2e_fail "the long sheet checks failed"
