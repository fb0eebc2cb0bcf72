#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Sets up, builds and starts the viewer on the sample catalogue in examples/catalogue.
# Only the program and what it needs beside it (help.htm) are built, not the tests and tools:
# scripts/test.sh builds the rest.
# The viewer gets a settings folder of its own whose HomeFolder names the sample catalogue,
# so the user's own HomeFolder setting is neither read nor changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target orvane
config="${ORVANE_SAMPLE_CONFIG:-$root/build/sample-config}"
mkdir -p "$config/orvane"
{
  printf '[Settings]\nHomeFolder=%s/\n' "$root/examples/catalogue" >"$config/orvane/orvane.ini"
}
XDG_CONFIG_HOME="$config" exec "$root/build/release/src/app/orvane" "$@"
