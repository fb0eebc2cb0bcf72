#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# orvane-index and orvane-check on a catalogue with a document that crashes the text reader
# (its test mode): both go on past it and name it with the reason; orvane-index exits 0.
#   brokenreader.sh ORVANE-INDEX ORVANE-CHECK
set -euo pipefail
index=$1
check=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-brokenreader.XXXXXX")
trap 'rm -rf "$work"' EXIT
export ORVANE_EXTRACT_TEST_FAULTS=1
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do echo "--- $f"; cat "$f"; done >&2
  exit 1
}

home=$work/home
mkdir -p "$home/1/SDS"
printf 'Acetone, a flammable liquid.' >"$home/1/SDS/ACE.txt"
printf '<html><!-- orvane-test-fault:crash --><body>Never read</body></html>' >"$home/1/SDS/BAD.htm"
printf '<html><body><p>Methanol, toxic if swallowed.</p></body></html>' >"$home/1/SDS/MET.htm"
line() { printf '%s;::;Name %s;::;SDS\\%s;::;EN;::;%s;::;1;::;SKU-%s;::;\r\n' "$1" "$1" "$2" "$3" "$1"; }
{
  line ACE ACE.txt TXT
  line BAD BAD.htm HTML
  line MET MET.htm HTML
} >"$home/norvaviewer.txt"

status=0
"$index" "$home" --out "$work/index" --jobs 1 >"$work/plain.out" 2>"$work/plain.err" || status=$?
[[ $status -eq 0 ]] || fail "orvane-index exits $status with only a document failed"
grep -q '3 documents: 3 read now (2 with text, 0 without text, 1 failed' "$work/plain.out" ||
  fail "the summary counts the failed document"
grep -q '^1 document failed; orvane-index --list names it with the reason.$' "$work/plain.out" ||
  fail "without --list the run says that a document failed"

touch -d '2020-01-01' "$home/1/SDS/BAD.htm"  # changed: read again, and named
"$index" "$home" --out "$work/index" --jobs 1 --list >"$work/list.out" 2>"$work/list.err" ||
  fail "orvane-index --list exits $?"
grep -q '^1/SDS/BAD.htm: failed: the text reader crashed' "$work/list.err" ||
  fail "--list names the document with the reason"
grep -q '1 read now (0 with text, 0 without text, 1 failed' "$work/list.out" ||
  fail "only the changed document is read again"

"$check" "$home" >"$work/check.out" 2>"$work/check.err" || true
grep -q '^norvaviewer.txt:2: warning: .*BAD.htm.*the text reader crashed.*\[no-text\]$' \
  "$work/check.out" ||
  fail "orvane-check reports the document under no-text with the reason"
if grep '\[no-text\]$' "$work/check.out" | grep -q 'ACE\|MET'; then
  fail "orvane-check reports a readable document"
fi
echo "ok"
