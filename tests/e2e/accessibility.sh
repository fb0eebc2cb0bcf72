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
e2e_start_accessible_app "$source_dir/examples/catalogue" "$@"
timeout 150 "$python" "$here/accessibility.py" "$win" || e2e_fail "the accessibility checks failed"
