#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
# The window indexing a catalogue in which three documents break the text reader (it crashes,
# ends and hangs on them, in its test mode): the window stays up, the index finishes, and a
# text search finds the other documents, not those three.
#
#   brokenreader.sh ORVANE-EXECUTABLE SOURCE-DIR
#
# Runs in a session bus of its own (dbus-run-session), under a private Xvfb. Exits 77 (skipped)
# as reading.sh does when its tools are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

ORVANE_EXE=$(realpath "$1")
source_dir=$(realpath "$2")
e2e_accessible_session "$@"

catalogue=$E2E_DIR/catalogue
cp -r "$source_dir/examples/catalogue" "$catalogue"
for fault in crash exit hang; do
  printf '<html><!-- orvane-test-fault:%s --><body>Surface degreaser</body></html>' "$fault" \
    >"$catalogue/1/HTML/ZZ-$fault.htm"
  printf 'ZZ%s;::;Broken %s;::;HTML\\ZZ-%s.htm;::;EN;::;HTML;::;1;::;ZZ-%s;::;\r\n' \
    "$fault" "$fault" "$fault" "$fault" >>"$catalogue/norvaviewer.txt"
done
export ORVANE_EXTRACT_TEST_FAULTS=1
e2e_set_home "$catalogue"
e2e_start_app
win=$(e2e_wait_window Orvane 60)
e2e_place "$win" 0 0 1280 1000
E2E_DIR="$E2E_DIR" timeout 150 "$python" "$here/brokenreader.py" "$win" ||
  e2e_fail "the text search checks failed"
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program is gone"
