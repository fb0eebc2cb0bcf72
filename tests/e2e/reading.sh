#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
# Reading a sheet in the real program by keyboard, checked over AT-SPI: the find bar and its
# keys, the sections and Alt+4, and the results grid's context menu.
#
#   reading.sh ORVANE-EXECUTABLE SOURCE-DIR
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
E2E_DIR="$E2E_DIR" timeout 150 "$python" "$here/reading.py" "$win" || e2e_fail "the reading checks failed"
