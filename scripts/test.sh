#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Sets up, builds and runs every test: scripts/test.sh [preset] (debug by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
preset=${1:-debug}
"$root/scripts/build.sh" "$preset"
ctest --preset "$preset"
