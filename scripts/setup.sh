#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Installs every Debian package that building, running and testing Orvane need.
# Non-interactive and idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang-format
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-svg-dev
  qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
  libxapian-dev libxml2-dev libpoppler-cpp-dev libboost-dev libqrencode-dev
  xvfb xauth xdotool x11-apps x11-utils xdg-utils fonts-liberation poppler-utils
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream python3-debian zbar-tools
  chromium chromium-driver python3-selenium
)
# What the tests call besides the build: Xvfb, xdotool, xwd (x11-apps) and xprop (x11-utils) for
# the real-window tests, dbus-run-session, AT-SPI and python3-gi for the accessibility test,
# pdftotext (poppler-utils) for the printed PDFs, zbarimg (zbar-tools) to read the printed QR
# codes back, desktop-file-validate, appstreamcli and python3-debian for the installed files'
# checks, chromium, chromium-driver and python3-selenium for the web server's pages in a real
# browser. Without them those tests are skipped.
# libboost-dev: Boost.Beast and Boost.Asio (header-only), the web server's HTTP layer.
# Extra tools for the sanitizer, fuzzing, benchmark, packaging and licence checks:
# ORVANE_SETUP_EXTRA=1.
if [[ "${ORVANE_SETUP_EXTRA:-0}" == 1 ]]; then
  packages+=(clang-14 libclang-rt-14-dev ripgrep dpkg-dev reuse wrk)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
