#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# The accessibility tree of the real program, read by a small AT-SPI client: names and roles
# of the controls, and the links reached and worked with the keyboard and by their action.
#
#   accessibility.sh ORVANE-EXECUTABLE SOURCE-DIR
#
# Runs in a session bus of its own (dbus-run-session), under a private Xvfb. Exits 77 (skipped)
# when Xvfb, xdotool, dbus-run-session or the AT-SPI client libraries (python3-gi,
# gir1.2-atspi-2.0, at-spi2-core) are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

ORVANE_EXE=$(realpath "$1")
source_dir=$(realpath "$2")
e2e_require Xvfb xdotool dbus-run-session
python=/usr/bin/python3
if ! [[ -x $python ]] ||
  ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  echo "SKIP: the AT-SPI client libraries (python3-gi, gir1.2-atspi-2.0) are missing" >&2
  exit 77
fi
if ! [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
  echo "SKIP: at-spi2-core is missing" >&2
  exit 77
fi

if [[ -z "${ORVANE_E2E_IN_SESSION:-}" ]]; then
  # A session bus of our own, where the accessibility bus starts on demand.
  export ORVANE_E2E_IN_SESSION=1
  exec timeout 200 dbus-run-session -- bash "$0" "$@"
fi

e2e_setup
e2e_set_home "$source_dir/examples/catalogue"
e2e_start_x 1280x1024 96
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
e2e_start_app
win=$(e2e_wait_window Orvane 60)
e2e_place "$win" 0 0 1280 1000
timeout 150 "$python" "$here/accessibility.py" "$win" || e2e_fail "the accessibility checks failed"
