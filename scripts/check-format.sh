#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Fails when a C++ file is not formatted with the repository's .clang-format, or when a source,
# script or build file lacks its SPDX licence lines (scripts/license-headers.py adds them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/license-headers.py --check
mapfile -t files < <(git ls-files '*.cpp' '*.h')
((${#files[@]} == 0)) && exit 0
clang-format --dry-run -Werror "${files[@]}"
