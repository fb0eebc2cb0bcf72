#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
#
# Checks the Debian package's copyright file the way Debian's tools read it:
#   check-copyright.py COPYRIGHT-FILE SOURCE-DIR
# It must parse as machine-readable copyright format 1.0 (strict), every licence a Files
# paragraph names must have its text in a License paragraph, and every Files pattern must match
# a file of the source tree (a renamed or removed file leaves no stale paragraph behind).
import fnmatch
import os
import subprocess
import sys

try:
    from debian.copyright import Copyright
except ImportError:
    print("SKIPPED: Python's debian module is not installed (Debian package python3-debian, "
          "which scripts/setup.sh installs)")
    sys.exit(77)


def main():
    path, source = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        record = Copyright(f, strict=True)
    problems = []
    texts = {p.license.synopsis for p in record.all_license_paragraphs() if p.license.text}
    try:
        files = subprocess.run(["git", "-C", source, "ls-files"], check=True,
                               capture_output=True, text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        files = [os.path.relpath(os.path.join(d, n), source)
                 for d, _, names in os.walk(source) for n in names]
    for paragraph in record.all_files_paragraphs():
        synopsis = paragraph.license.synopsis
        if not paragraph.license.text and synopsis not in texts:
            problems.append(f"Files: {' '.join(paragraph.files)}: no text for licence {synopsis}")
        if not paragraph.copyright:
            problems.append(f"Files: {' '.join(paragraph.files)}: no Copyright field")
        for pattern in paragraph.files:
            if not any(fnmatch.fnmatchcase(name, pattern) for name in files):
                problems.append(f"Files: {pattern}: matches no file of the source")
    for problem in problems:
        print(f"{path}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
