#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# High-DPI: the real window on a 96-dpi screen and on a 192-dpi screen, where it must come out
# twice the size in pixels with nothing cut off: the restored window, the search panel, a text
# box, a label's text, a toolbar picture, the grid's rows and the message under the grid.
#
#   highdpi.sh ORVANE-EXECUTABLE SOURCE-DIR
#
# Qt on X11 takes its scale from the Xft.dpi resource, which desktops set along with their
# scaling; the server's own -dpi alone changes nothing. Each screen therefore gets both.
# Prints the sizes it measured. Exits 77 (skipped) when Xvfb, xdotool, xwd or xprop is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

ORVANE_EXE=$(realpath "$1")
source_dir=$(realpath "$2")
e2e_require Xvfb xdotool xwd xprop od awk timeout
e2e_setup
e2e_set_home "$source_dir/examples/catalogue"

stop() {
  local pid
  for pid in "$E2E_APP_PID" "$E2E_XVFB_PID"; do
    if [[ -n "$pid" ]]; then
      kill "$pid" 2>/dev/null || true
      timeout 10 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null || true
    fi
  done
  E2E_APP_PID= E2E_XVFB_PID=
}

# Measures the window at a scale of 1 (96 dpi) or 2 (192 dpi). Places are those of the
# 96-dpi window (see window.sh) times the scale. Sets the globals named m_<what>_<scale>.
measure() {
  local s=$1 dpi=$(($1 * 96))
  e2e_step "$dpi dpi"
  e2e_start_x "$((1000 * s))x$((760 * s))" "$dpi"
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%d\n' "$dpi")"
  e2e_start_app
  local win
  win=$(e2e_wait_window Orvane 60)
  e2e_geometry "$win" # the restored size, before it is placed
  printf -v "m_window_$s" '%dx%d' "$WIN_W" "$WIN_H"
  e2e_place "$win" 0 0 $((1000 * s)) $((700 * s))

  e2e_wait_colours "the search panel" $((598 * s)) $((162 * s)) $((180 * s)) $((90 * s)) \
    'light * 100 >= total * 95'
  e2e_wait_colours "the white left of the panel" $((2 * s)) $((70 * s)) $((22 * s)) $((400 * s)) \
    'white * 100 >= total * 99'
  e2e_wait_colours "the white above the panel" $((40 * s)) $((40 * s)) $((700 * s)) $((14 * s)) \
    'white * 100 >= total * 99'
  e2e_wait_colours "the inside of the product code box" $((50 * s)) $((134 * s)) $((120 * s)) \
    $((12 * s)) 'white * 100 >= total * 99'
  cp "$E2E_DIR/last.xwd" "$E2E_DIR/panel-$dpi.xwd"
  printf -v "m_label_$s" '%s' "$(e2e_dark_box "$E2E_DIR/last.xwd" $((44 * s)) $((108 * s)) \
    $((159 * s)) $((20 * s)))"
  printf -v "m_icon_$s" '%s' "$(e2e_dark_box "$E2E_DIR/last.xwd" 0 0 $((38 * s)) $((34 * s)))"

  e2e_click "$win" $((114 * s)) $((141 * s))
  xdotool type --delay 40 ac1001
  xdotool key Return
  # Six rows of 21 pixels at 96 dpi: text in the sixth, none in the seventh.
  e2e_wait_colours "the sixth row" $((47 * s)) $((397 * s)) $((720 * s)) $((19 * s)) \
    'dark * 100 >= total * 2'
  e2e_wait_colours "the empty seventh row" $((47 * s)) $((418 * s)) $((720 * s)) $((19 * s)) \
    'dark == 0'
  cp "$E2E_DIR/last.xwd" "$E2E_DIR/results-$dpi.xwd"
  printf -v "m_message_$s" '%s' "$(e2e_dark_box "$E2E_DIR/last.xwd" $((44 * s)) $((503 * s)) \
    $((400 * s)) $((24 * s)))"
  stop
}

# Width and height of a "left top right bottom" box.
box_size() {
  local -a b
  read -r -a b <<<"$1"
  [[ ${#b[@]} -eq 4 ]] || e2e_fail "nothing dark where $2 should be"
  echo "$((b[2] - b[0] + 1)) $((b[3] - b[1] + 1))"
}

# The 192-dpi size must be twice the 96-dpi one, give or take what font hinting and rounding
# move: compare WHAT SIZE-AT-96 SIZE-AT-192 TOLERANCE.
twice() {
  local what=$1 one=$2 two=$3 tolerance=$4
  local diff=$((two - 2 * one))
  ((diff < 0)) && diff=$((-diff))
  ((diff <= tolerance)) || e2e_fail "$what: $one pixels at 96 dpi but $two at 192 dpi"
}

measure 1
measure 2

echo "restored window: ${m_window_1} at 96 dpi, ${m_window_2} at 192 dpi"
twice "window width" "${m_window_1%x*}" "${m_window_2%x*}" 2
twice "window height" "${m_window_1#*x}" "${m_window_2#*x}" 2
for what in label icon message; do
  one_var="m_${what}_1" two_var="m_${what}_2"
  read -r w1 h1 <<<"$(box_size "${!one_var}" "$what")"
  read -r w2 h2 <<<"$(box_size "${!two_var}" "$what")"
  echo "$what: ${w1}x$h1 at 96 dpi, ${w2}x$h2 at 192 dpi"
  twice "$what width" "$w1" "$w2" 6
  twice "$what height" "$h1" "$h2" 3
done
echo "PASS: twice the size at 192 dpi, nothing cut off"
