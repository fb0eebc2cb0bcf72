#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Checks the web server's service unit: systemd-analyze verify reads it as systemd would, and
# its command line, run by a shell as systemd hands it over with the settings file's values,
# gives the server the arguments meant (a stand-in server prints them).
#   packaging/check-service.sh UNIT SETTINGS
# Exits 77 (skipped) without systemd-analyze (Debian package systemd).
set -euo pipefail
unit="$1"
settings="$2"

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED: systemd-analyze is not installed (Debian package systemd, which scripts/setup.sh installs)"
  exit 77
fi
# The manual page comes with the server; the package check verifies the installed unit with it.
systemd-analyze verify --man=no "$unit"

fail() {
  echo "check-service: $*" >&2
  exit 1
}
grep -qx 'DynamicUser=yes' "$unit" || fail "the service has no user of its own"
grep -qx 'ProtectSystem=strict' "$unit" || fail "the file systems are not read only"
grep -q '^WantedBy=' "$unit" || fail "the unit cannot be enabled"

# The command line: /bin/sh -c '<script>', where systemd turns "$$" into "$".
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
prefix="/bin/sh -c '"
[[ "$exec_start" == "$prefix"*"'" ]] || fail "ExecStart is not /bin/sh -c '...': $exec_start"
script="${exec_start#"$prefix"}"
script="${script%"'"}"
script="${script//\$\$/\$}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/orvane-serve" <<'STUB'
#!/bin/sh
for a in "$@"; do printf '[%s]' "$a"; done
STUB
chmod +x "$work/orvane-serve"
script="${script//\/usr\/bin\/orvane-serve/$work/orvane-serve}"

# Runs the command with the settings file's values, some replaced; prints the arguments.
run() {
  (
    set -a
    # shellcheck disable=SC1090
    . "$settings"
    for assignment in "$@"; do
      export "${assignment?}"
    done
    env -i PATH=/usr/bin:/bin ORVANE_CATALOGUE="$ORVANE_CATALOGUE" ORVANE_LISTEN="$ORVANE_LISTEN" \
      ORVANE_PUBLIC_URL="$ORVANE_PUBLIC_URL" ORVANE_OPTIONS="$ORVANE_OPTIONS" /bin/sh -c "$script"
  )
}
expect() {
  local got="$1" want="$2"
  [[ "$got" == "$want" ]] || fail "the server gets $got, not $want"
}
expect "$(run)" "[/srv/catalogue][--listen][127.0.0.1:8090]"
expect "$(run 'ORVANE_CATALOGUE=/srv/SDS catalogue' 'ORVANE_LISTEN=[::]:8090' \
  'ORVANE_PUBLIC_URL=https://sds.plant.example/sds' 'ORVANE_OPTIONS=--base-path /sds --no-text-index')" \
  "[/srv/SDS catalogue][--listen][[::]:8090][--public-url][https://sds.plant.example/sds][--base-path][/sds][--no-text-index]"
echo "check-service: the unit verifies and starts the server with the settings' arguments"
