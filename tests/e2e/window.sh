#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# The real program in a real X server, driven as a person drives it: type a product code and
# press Enter, double-click rows, use the toolbar's buttons, answer the volume prompt and the
# folder pickers with the keyboard. It checks what a person would see (windows and dialogs by
# title, the colours of screen regions) and the settings file after "Set document location".
#
#   window.sh ORVANE-EXECUTABLE SOURCE-DIR
#
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing. Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

ORVANE_EXE=$(realpath "$1")
source_dir=$(realpath "$2")
catalogue="$source_dir/examples/catalogue"
e2e_require Xvfb xdotool xwd od awk timeout
[[ -x "$ORVANE_EXE" ]] || e2e_fail "no program at $ORVANE_EXE"

e2e_setup
# This walk shows no web page, so it needs no OpenGL: without it no GL driver is loaded and
# unloaded at exit, where Mesa's software driver leaves allocations that the leak checker of
# sanitizer builds cannot tell from ours once the driver is gone.
export QT_XCB_GL_INTEGRATION=none
e2e_set_home "$catalogue"
e2e_start_x 1280x1024 96

# Places in the window at 96 dpi (a twip is 1/15 pixel there): the toolbar is 36 pixels high,
# the search panel starts at 28,58, its controls at their twips divided by 15 from there.
declare -A button=([exit]=20 [open]=60 [close]=93 [sethome]=126 [print]=159 [help]=192)
button_y=18
prod_box=(114 141)                 # txtProd
rows=(47 292 720 124)              # the grid's data rows (x y w h)
row_x=300 row1_y=301 row_height=21 # centre of the first data row; rows are 21 pixels apart
message=(46 505 300 20)            # lblMsg
panel_free=(598 162 180 90)        # a part of the search panel with no control on it
viewer_text=(20 60 560 300)        # where a shown sheet's first lines lie
client=(0 40 1280 900)             # the inner area between the toolbar and the status bar

click_button() {
  e2e_click "$win" "${button[$1]}" "$button_y"
}
row_y() {
  echo $((row1_y + ($1 - 1) * row_height))
}
panel_shown() {
  e2e_wait_colours "$1" "${panel_free[@]}" 'light * 100 >= total * 95'
}
sheet_shown() {
  # A sheet in the RTF viewer: white paper where the panel was, and dark text at the top.
  e2e_wait_colours "$1 (viewer over the panel's place)" "${panel_free[@]}" \
    'light * 100 <= total * 2 && white * 100 >= total * 80'
  e2e_wait_colours "$1 (the sheet's text)" "${viewer_text[@]}" \
    'dark * 100 >= total * 1 && (white + dark) * 100 >= total * 80'
}

e2e_step "start: the window titled Orvane, the search panel after loading"
e2e_start_app
win=$(e2e_wait_window Orvane 60)
[[ "$(xdotool getwindowname "$win")" == "Orvane" ]] || e2e_fail "the window's title is not Orvane"
# No window manager runs here to maximise it: give it most of the screen by hand.
e2e_place "$win" 0 0 1280 1000
panel_shown "the search panel (light grey) after start-up"
e2e_wait_colours "the grid before any search" "${rows[@]}" 'dark * 1000 <= total'

e2e_step "search: type a product code and press Enter"
e2e_click "$win" "${prod_box[@]}"
xdotool type --delay 40 ac1001
xdotool key Return
e2e_wait_colours "the grid's rows after the search" "${rows[@]}" 'dark * 100 >= total * 2'
e2e_wait_colours "the message under the grid" "${message[@]}" 'dark * 100 >= total * 3'
cp "$E2E_DIR/last.xwd" "$E2E_DIR/results.xwd"

e2e_step "open: double-click the first row (English RTF sheet, volume 1)"
e2e_click "$win" "$row_x" "$(row_y 1)" 2
sheet_shown "the RTF sheet of row 1"
cp "$E2E_DIR/last.xwd" "$E2E_DIR/sheet.xwd"

e2e_step "print: the print dialog for the shown sheet, cancelled with Escape"
click_button print
dialog=$(e2e_wait_window "Print" 20)
e2e_focus "$dialog"
xdotool key Escape
e2e_wait_window_gone "Print"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
sheet_shown "the RTF sheet after the print dialog"

e2e_step "toolbar: close hides everything, open brings the panel back as it was"
click_button close
e2e_wait_colours "the empty window after close" "${client[@]}" 'white * 1000 >= total * 999'
click_button open
panel_shown "the search panel after open"
e2e_wait_colours "the grid's rows after open" "${rows[@]}" 'dark * 100 >= total * 2'

e2e_step "volume 2: the prompt, answered Cancel (Escape) and then No with a picked folder"
e2e_click "$win" "$row_x" "$(row_y 6)" 2
prompt=$(e2e_wait_window "Action required" 20)
e2e_focus "$prompt"
xdotool key Escape
e2e_wait_window_gone "Action required"
# Cancel shows nothing, so the search panel stays in front as it was, one click from the next try.
panel_shown "the search panel after Cancel"

e2e_click "$win" "$row_x" "$(row_y 6)" 2
prompt=$(e2e_wait_window "Action required" 20)
e2e_focus "$prompt"
xdotool key n
e2e_wait_window_gone "Action required"
picker=$(e2e_wait_window "Select location of ZadUza documents on CD Volume # 2" 20)
e2e_focus "$picker"
xdotool key ctrl+a
xdotool type --delay 20 "$catalogue/2"
for _ in 1 2 3; do
  # The first Enter may only close the completion list of the path box.
  xdotool key Return
  sleep 0.5
  e2e_window_shown "Select location of ZadUza documents on CD Volume # 2" || break
done
e2e_wait_window_gone "Select location of ZadUza documents on CD Volume # 2"
sheet_shown "the RTF sheet of volume 2 from the picked folder"

e2e_step "sethome: pick a new home folder in Qt's folder dialog; the settings file holds it"
click_button open
panel_shown "the search panel after open"
new_home="$E2E_DIR/new home"
mkdir -p "$new_home"
click_button sethome
picker=$(e2e_wait_window "Select Document folder" 20)
e2e_focus "$picker"
xdotool key ctrl+a
xdotool type --delay 20 "$new_home"
for _ in 1 2 3; do
  xdotool key Return
  sleep 0.5
  e2e_window_shown "Select Document folder" || break
done
e2e_wait_window_gone "Select Document folder"
ini="$XDG_CONFIG_HOME/orvane/orvane.ini"
grep -qxF "HomeFolder=$new_home/" "$ini" ||
  e2e_fail "the settings file does not name the new home folder: $(cat "$ini")"
# The new folder counts at once for opening: it holds no documents, so the sheet of row 1
# cannot be found now and a message box titled Orvane says so.
e2e_focus "$win"
e2e_click "$win" "$row_x" "$(row_y 1)" 2
box=$(e2e_wait_other_window Orvane "$win" 20)
e2e_focus "$box"
xdotool key Return
e2e_wait_other_window_gone Orvane "$win"

e2e_step "exit: the program ends at once"
click_button exit
for _ in $(seq 1 100); do
  kill -0 "$E2E_APP_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$E2E_APP_PID" 2>/dev/null; then
  e2e_fail "the program still runs 10 s after exit"
fi
status=0
wait "$E2E_APP_PID" || status=$?
E2E_APP_PID=
((status == 0)) || e2e_fail "the program ended with status $status"
echo "PASS: the real window behaved as a person expects"
