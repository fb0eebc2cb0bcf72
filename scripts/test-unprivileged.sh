#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
#
# Builds and runs the whole test suite (debug preset) as an unprivileged user, for CI, which runs
# as root: permissions stop nothing for root, so the tests skip their "unreadable file" and
# "read-only folder" cases there. Run as root:
#
#   scripts/test-unprivileged.sh [ctest arguments...]
#
# The sources are copied into a throwaway folder owned by the user ORVANE_TEST_USER (nobody
# unless set), with the shared corpus linked beside them when it is there, and built and tested
# there by that user with a home, runtime and temporary folder of its own; the folder is removed
# afterwards. Fails when a test fails, and when a test still skipped a case for want of
# permissions (which would mean the run had root's powers after all).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
user=${ORVANE_TEST_USER:-nobody}

if [[ $(id -u) -ne 0 ]]; then
  echo "test-unprivileged.sh: run it as root; as any other user scripts/test.sh runs these cases" >&2
  exit 2
fi
uid=$(id -u "$user")
gid=$(id -g "$user")
if [[ $uid -eq 0 ]]; then
  echo "test-unprivileged.sh: $user is root" >&2
  exit 2
fi

work=$(mktemp -d /tmp/orvane-unprivileged.XXXXXX)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"
mkdir -p "$work/orvane" "$work/home" "$work/runtime" "$work/tmp"
# The working tree as it is, without build folders and Git's own files.
tar -C "$root" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . |
  tar -C "$work/orvane" -xf -
if [[ -d $root/../shared ]]; then
  ln -s "$(cd "$root/../shared" && pwd)" "$work/shared"
fi
chown -R "$uid:$gid" "$work/orvane" "$work/home" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"

as_user() {
  setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all --bounding-set=-all \
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" USER="$user" LOGNAME="$user" \
    LANG=C.UTF-8 TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
    bash -c 'cd "$1" && shift && exec "$@"' bash "$work/orvane" "$@"
}

echo "as $(as_user id -un) (uid $(as_user id -u)) in $work/orvane"
as_user cmake --preset debug >/dev/null
as_user cmake --build --preset debug
status=0
as_user ctest --preset debug "$@" || status=$?

# A case skipped for want of permissions means the run was not unprivileged after all.
log=$work/orvane/build/debug/Testing/Temporary/LastTest.log
if grep -i -E 'SKIP.*(permission|root|superuser)' "$log"; then
  echo "test-unprivileged.sh: the cases above were skipped as if the user were root" >&2
  status=1
fi
exit $status
