#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Makes the README's screenshots (docs/screenshots/*.png) from the real program on the sample
# catalogue, in a private Xvfb screen at 96 dpi, driven with xdotool.
#
#   scripts/screenshots.sh [ORVANE-EXECUTABLE]   (build/release/src/app/orvane by default)
#
# Needs Xvfb, xdotool, xwd (x11-apps) and ImageMagick's convert. The user's own settings are
# neither read nor changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/lib.sh"

ORVANE_EXE=$(realpath "${1:-$root/build/release/src/app/orvane}")
[[ -x "$ORVANE_EXE" ]] || {
  echo "no program at $ORVANE_EXE: build it first (scripts/build.sh release)" >&2
  exit 1
}
e2e_require Xvfb xdotool xwd convert
out="$root/docs/screenshots"
mkdir -p "$out"

e2e_setup
e2e_set_home "$root/examples/catalogue"
e2e_start_x 1280x1024 96
e2e_start_app
win=$(e2e_wait_window Orvane 60)
width=1024 height=720
e2e_place "$win" 0 0 "$width" "$height"

# Places in the window at 96 dpi, as in tests/e2e/window.sh.
e2e_wait_colours "the search panel" 598 118 180 140 'light * 100 >= total * 95'
e2e_click "$win" 114 141
xdotool type --delay 40 ac10
xdotool key Return
e2e_wait_colours "the results" 47 292 720 124 'dark * 100 >= total * 2'
e2e_click "$win" 300 301 # select the first row, which also makes "View Document" active
sleep 0.5
e2e_shot "$E2E_DIR/results.xwd"
convert "xwd:$E2E_DIR/results.xwd" -crop "${width}x${height}+0+0" +repage \
  "$out/search-results.png"

e2e_click "$win" 300 301 2
e2e_wait_colours "the RTF sheet" 598 118 180 140 \
  'light * 100 <= total * 2 && white * 100 >= total * 80'
sleep 0.5
e2e_shot "$E2E_DIR/sheet.xwd"
convert "xwd:$E2E_DIR/sheet.xwd" -crop "${width}x${height}+0+0" +repage "$out/rtf-sheet.png"

echo "wrote $out/search-results.png and $out/rtf-sheet.png"
