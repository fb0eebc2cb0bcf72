#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers
#
# Gives every source, script and build file of the repository its two licence lines, in the
# comment style of its kind, right at the top (after a #! line, an XML declaration or a
# DOCTYPE):
#
#     // SPDX-License-Identifier: GPL-3.0-or-later
#     // SPDX-FileCopyrightText: 2026 The Orvane developers
#
#   scripts/license-headers.py            adds the lines a file lacks, to every file that lacks
#                                          them; running it again changes nothing
#   scripts/license-headers.py --check    changes nothing; lists every file that lacks a line
#                                          and exits 1 when there is one (scripts/check-format.sh)
#
# The files are those Git tracks plus new ones it does not ignore. Files that cannot carry a
# header (the sample catalogue, test fixtures, fuzzing seeds, pictures, JSON) are left alone:
# .reuse/dep5 gives their licence. A file of a kind this script does not know is reported, so it
# gets a rule here or an entry in .reuse/dep5; `reuse lint` checks the whole.
#
# ORVANE_COPYRIGHT overrides the copyright text ("2026 The Orvane developers").
import fnmatch
import os
import subprocess
import sys

# REUSE-IgnoreStart
LICENSE_TAG = "SPDX-License-Identifier:"
COPYRIGHT_TAG = "SPDX-FileCopyrightText:"
# REUSE-IgnoreEnd
LICENSE = "GPL-3.0-or-later"
COPYRIGHT = os.environ.get("ORVANE_COPYRIGHT", "2026 The Orvane developers")

# Licensed in .reuse/dep5, never given a header: data read byte for byte and binary files.
NO_HEADER = [
    "examples/catalogue/*",
    "tests/*/data/*",
    "fuzz/corpus/*",
    "docs/screenshots/*",
    "resources/icons/*",
    "resources/cursors/*",
    "*.json",
    "*.png",
    "*.jpg",
    "*.pdf",
    "*.rtf",
    "*.svg",
    # Licence texts and the licence records themselves.
    "LICENSE",
    "LICENSES/*",
    ".reuse/*",
    "packaging/copyright",
]

# Files whose own licence differs from the program's.
OTHER_LICENSE = {
    # AppStream metadata is published under a permissive licence, as its metadata_license says.
    "*.metainfo.xml": "CC0-1.0",
}

HASH = ("# ", "")
SLASHES = ("// ", "")
MARKUP = ("<!-- ", " -->")
ROFF = ('.\\" ', "")

# By file name, then by extension; files without either are recognised by a #! line.
BY_NAME = {
    "CMakeLists.txt": HASH,
    ".gitignore": HASH,
    ".gitattributes": HASH,
    ".clang-format": HASH,
    ".clang-tidy": HASH,
    "Makefile": HASH,
}
BY_EXTENSION = {
    ".cpp": SLASHES,
    ".cc": SLASHES,
    ".c": SLASHES,
    ".h": SLASHES,
    ".hpp": SLASHES,
    ".js": SLASHES,
    ".sh": HASH,
    ".py": HASH,
    ".cmake": HASH,
    ".supp": HASH,
    ".dict": HASH,
    ".desktop": HASH,
    ".toml": HASH,
    ".yml": HASH,
    ".yaml": HASH,
    ".cfg": HASH,
    ".conf": HASH,
    ".service": HASH,
    ".default": HASH,
    ".md": MARKUP,
    ".htm": MARKUP,
    ".html": MARKUP,
    ".xml": MARKUP,
    ".qrc": MARKUP,
    ".ui": MARKUP,
    ".1": ROFF,
    ".5": ROFF,
    ".7": ROFF,
    ".8": ROFF,
}


def matches(path, patterns):
    return any(fnmatch.fnmatchcase(path, p) for p in patterns)


def repository_files(root):
    out = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout
    names = sorted({n for n in out.decode("utf-8", "surrogateescape").split("\0") if n})
    return [n for n in names if os.path.isfile(os.path.join(root, n))
            and not os.path.islink(os.path.join(root, n))]


def style_of(path, first_line):
    name = os.path.basename(path)
    if name in BY_NAME:
        return BY_NAME[name]
    ext = os.path.splitext(name)[1]
    if ext in BY_EXTENSION:
        return BY_EXTENSION[ext]
    if first_line.startswith(b"#!"):
        return HASH
    return None


def license_of(path):
    for pattern, identifier in OTHER_LICENSE.items():
        if fnmatch.fnmatchcase(path, pattern):
            return identifier
    return LICENSE


def header_lines(style, identifier):
    start, end = style
    return [f"{start}{LICENSE_TAG} {identifier}{end}", f"{start}{COPYRIGHT_TAG} {COPYRIGHT}{end}"]


def fix(data, style, identifier):
    """The file's bytes with the missing lines added, or None when nothing is missing."""
    newline = b"\r\n" if b"\r\n" in data.split(b"\n", 1)[0] + b"\n" else b"\n"
    lines = data.split(newline)
    head = lines[:12]
    has_license = any(LICENSE_TAG.encode() in line for line in head)
    has_copyright = any(COPYRIGHT_TAG.encode() in line for line in head)
    if has_license and has_copyright:
        return None
    license_line, copyright_line = (h.encode() for h in header_lines(style, identifier))
    if has_license:
        at = next(i for i, line in enumerate(head) if LICENSE_TAG.encode() in line)
        lines.insert(at + 1, copyright_line)
    elif has_copyright:
        at = next(i for i, line in enumerate(head) if COPYRIGHT_TAG.encode() in line)
        lines.insert(at, license_line)
    else:
        # Lines that must stay first: #!, an XML declaration, a DOCTYPE.
        at = 0
        while at < len(lines) and at < 2 and (
                lines[at].startswith(b"#!") or lines[at].lstrip().lower().startswith(
                    (b"<?xml", b"<!doctype"))):
            at += 1
        added = [license_line, copyright_line]
        following = lines[at] if at < len(lines) else b""
        # A blank line between the lines and what follows, unless one comes next already.
        # (In a manual page a blank line would be a blank line of output.)
        if following.strip() and style != ROFF:
            added.append(b"")
        lines[at:at] = added
    return newline.join(lines)


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print("usage: scripts/license-headers.py [--check]", file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lacking, unknown, changed = [], [], []
    for path in repository_files(root):
        if matches(path, NO_HEADER):
            continue
        full = os.path.join(root, path)
        with open(full, "rb") as f:
            data = f.read()
        style = style_of(path, data.split(b"\n", 1)[0])
        if style is None or b"\0" in data:
            unknown.append(path)
            continue
        fixed = fix(data, style, license_of(path))
        if fixed is None:
            continue
        if check:
            lacking.append(path)
        else:
            mode = os.stat(full).st_mode
            with open(full, "wb") as f:
                f.write(fixed)
            os.chmod(full, mode)
            changed.append(path)
    for path in unknown:
        print(f"license-headers: {path}: no comment style known for this kind of file; add a "
              "rule to scripts/license-headers.py or an entry to .reuse/dep5", file=sys.stderr)
    if check:
        for path in lacking:
            print(f"license-headers: {path}: lacks its SPDX licence or copyright line "
                  "(scripts/license-headers.py adds them)", file=sys.stderr)
        return 1 if lacking or unknown else 0
    for path in changed:
        print(f"added licence lines: {path}")
    print(f"license-headers: {len(changed)} file(s) changed", file=sys.stderr)
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
