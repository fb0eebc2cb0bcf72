#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Builds the Debian package, installs it, starts the installed program under Xvfb on the
# installed sample catalogue until its main window shows, has the installed web server answer a
# search over it, and removes the package again.
#   packaging/check-deb.sh [build folder]        (default: build/deb)
# Refuses to run when an orvane package is already installed, so it never removes one it did not
# install itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/deb}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi

if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
  echo "check-deb: an orvane package is installed already; remove it first" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target orvane orvane-check orvane-index orvane-extract orvane-serve -j2
rm -f "$build"/orvane_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/orvane_*.deb)
deb="${debs[0]}"
dpkg-deb --field "$deb" Package Version Depends

# The page at a URL once a server that is starting answers there (up to some 20 seconds), or
# nothing.
answer_when_up() {
  local answer=""
  for _ in $(seq 1 100); do
    answer=$(/usr/bin/python3 -c 'import sys, urllib.request
try:
    print(urllib.request.urlopen(sys.argv[1], timeout=2).read().decode())
except OSError:
    pass' "$1" || true)
    [[ -n "$answer" ]] && break
    sleep 0.2
  done
  printf '%s' "$answer"
}

remove_package() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq orvane >/dev/null || true
}
trap remove_package EXIT
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

# The command is a link into the program's own folder, where help.htm lies beside it.
test -L /usr/bin/orvane
test "$(readlink -f /usr/bin/orvane)" = /usr/libexec/orvane/orvane
test -f /usr/libexec/orvane/help.htm
# The web engine's module, loaded from there with the first web page: the package names the
# engine's libraries (from the module, as the program no longer links them) and every library
# the module needs is found.
test -f /usr/libexec/orvane/orvane-webengine.so
dpkg-deb --field "$deb" Depends | grep -q libqt6webenginewidgets6
if ldd /usr/libexec/orvane/orvane-webengine.so | grep "not found"; then
  echo "check-deb: the web engine's module misses libraries" >&2
  exit 1
fi
# The index's text reader, found by the window beside it and by orvane-index from bin/.
test -x /usr/libexec/orvane/orvane-extract
index_home="$(mktemp -d)"
index_out=$(orvane-index /usr/share/orvane/examples/catalogue --out "$index_home/index" --jobs 1)
grep -q " 0 failed" <<<"$index_out" || { echo "check-deb: $index_out" >&2; exit 1; }
rm -rf "$index_home"
test -f /usr/share/doc/orvane/copyright
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/org.example.Orvane.desktop
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net /usr/share/metainfo/org.example.Orvane.metainfo.xml
fi

# The web server's service, where the package has the server: installed but not enabled, its
# settings a conffile, its unit sound to systemd, and its command line starting the installed
# server over the sample catalogue as an unprivileged user, as the service would.
if [[ -e /usr/bin/orvane-serve ]]; then
  unit=/usr/lib/systemd/system/orvane-serve.service
  test -f "$unit"
  test -f /etc/default/orvane-serve
  dpkg-query -W -f='${Conffiles}\n' orvane | grep -q '^ /etc/default/orvane-serve '
  if compgen -G "/etc/systemd/system/*.wants/orvane-serve.service" >/dev/null; then
    echo "check-deb: installing the package enabled the service" >&2
    exit 1
  fi
  if command -v man >/dev/null; then
    systemd-analyze verify "$unit"
  else
    systemd-analyze verify --man=no "$unit"
  fi
  "$root/packaging/check-service.sh" "$unit" /etc/default/orvane-serve
  script=$(sed -n "s/^ExecStart=\/bin\/sh -c '\(.*\)'\$/\1/p" "$unit")
  script="${script//\$\$/\$}"
  cache="$(mktemp -d)"
  chmod 0777 "$cache"
  port=$((20000 + RANDOM % 20000))
  "${sudo[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH=/usr/bin:/bin XDG_CACHE_HOME="$cache" \
    ORVANE_CATALOGUE=/usr/share/orvane/examples/catalogue ORVANE_LISTEN="127.0.0.1:$port" \
    ORVANE_PUBLIC_URL=https://sds.plant.example/sds ORVANE_OPTIONS=--no-text-index \
    /bin/sh -c "$script" 2>"$cache/serve.log" &
  service_pid=$!
  answer=$(answer_when_up "http://127.0.0.1:$port/search?code=ac10")
  "${sudo[@]}" kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  if ! grep -q "Search found 8 documents" <<<"$answer"; then
    echo "check-deb: the service's command line did not start a server that answers" >&2
    cat "$cache/serve.log" >&2
    exit 1
  fi
  rm -rf "$cache"
  echo "check-deb: the service is installed, not enabled, verifies, and its command line serves"
fi

# Start it as a user would, with a home of its own whose setting names the sample catalogue, and
# wait for its window (not for a fixed time).
home="$(mktemp -d)"
mkdir -p "$home/.config/orvane"
printf '[Settings]\nHomeFolder=/usr/share/orvane/examples/catalogue/\n' \
  >"$home/.config/orvane/orvane.ini"
HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  orvane >"$HOME/orvane.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name "^Orvane$" 2>/dev/null | head -n 1 || true)
  if [[ -n "$window" ]]; then
    echo "check-deb: the installed program shows its window \"$(xdotool getwindowname "$window")\""
    status=0
  else
    echo "check-deb: no Orvane window within 60 seconds" >&2
    cat "$HOME/orvane.log" >&2
    status=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit $status'
rm -rf "$home"

# The web server, as a service would start it, on a port of its own, without a display.
home="$(mktemp -d)"
port=$((20000 + RANDOM % 20000))
HOME="$home" XDG_CACHE_HOME="$home/cache" orvane-serve /usr/share/orvane/examples/catalogue \
  --listen "127.0.0.1:$port" 2>"$home/serve.log" &
serve_pid=$!
answer=$(answer_when_up "http://127.0.0.1:$port/search?code=ac10")
kill "$serve_pid" 2>/dev/null || true
wait "$serve_pid" 2>/dev/null || true
if ! grep -q "Search found 8 documents" <<<"$answer"; then
  echo "check-deb: the installed orvane-serve did not answer the search" >&2
  cat "$home/serve.log" >&2
  exit 1
fi
echo "check-deb: the installed orvane-serve answers a search"
rm -rf "$home"
