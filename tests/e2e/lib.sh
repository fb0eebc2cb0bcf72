# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Shared pieces of the real-window tests: a private X server, the program started on a
# catalogue with a settings folder of its own, waiting on windows, and reading the colours of
# screen regions out of xwd screenshots (no image tools needed beyond xwd, od and awk).
# Sourced by the test scripts; every wait is bounded.

e2e_fail() {
  echo "FAIL: $*" >&2
  if [[ -n "${E2E_DIR:-}" && -n "${DISPLAY:-}" ]] && command -v xwd >/dev/null; then
    xwd -root -silent >"$E2E_DIR/failure.xwd" 2>/dev/null || true
    echo "screen at the failure: $E2E_DIR/failure.xwd" >&2
  fi
  if [[ -n "${E2E_DIR:-}" && -s "$E2E_DIR/orvane.log" ]]; then
    echo "--- program output ---" >&2
    tail -n 40 "$E2E_DIR/orvane.log" >&2
  fi
  exit 1
}

e2e_step() {
  echo "== $*"
}

# Skips (exit 77) when a tool the test needs is missing.
e2e_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed" >&2
      exit 77
    fi
  done
}

# The working folder, the cleanup at exit, and the environment of the program: settings,
# caches and runtime files all in the working folder.
e2e_setup() {
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e.XXXXXX")
  E2E_XVFB_PID=
  E2E_APP_PID=
  trap e2e_cleanup EXIT
  mkdir -p "$E2E_DIR/config/orvane" "$E2E_DIR/home" "$E2E_DIR/runtime" "$E2E_DIR/cache" \
    "$E2E_DIR/data"
  chmod 700 "$E2E_DIR/runtime"
  export HOME="$E2E_DIR/home"
  export XDG_CONFIG_HOME="$E2E_DIR/config"
  export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
  export XDG_CACHE_HOME="$E2E_DIR/cache"
  export XDG_DATA_HOME="$E2E_DIR/data"
  export QT_QPA_PLATFORM=xcb
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
  export LIBGL_ALWAYS_SOFTWARE=1
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
  unset SESSION_MANAGER
}

e2e_cleanup() {
  local status=$?
  local pid
  for pid in "$E2E_APP_PID" "$E2E_XVFB_PID"; do
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  if [[ $status -eq 0 && -z "${E2E_KEEP:-}" ]]; then
    rm -rf "$E2E_DIR"
  else
    echo "files of this run kept in $E2E_DIR" >&2
  fi
  exit "$status"
}

# Writes the settings file with the given home folder (a trailing / is added).
e2e_set_home() {
  printf '[Settings]\nHomeFolder=%s/\n' "${1%/}" >"$XDG_CONFIG_HOME/orvane/orvane.ini"
}

# Starts Xvfb on a free display: e2e_start_x WIDTHxHEIGHT [DPI]. Sets DISPLAY.
e2e_start_x() {
  local size=$1 dpi=${2:-96}
  local fdfile="$E2E_DIR/display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset \
    3>"$fdfile" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [[ -s "$fdfile" ]]; then
      break
    fi
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    sleep 0.1
  done
  [[ -s "$fdfile" ]] || e2e_fail "Xvfb gave no display number within 10 s"
  export DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
  timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1 ||
    e2e_fail "display $DISPLAY does not answer"
}

# Starts the program in the background; its output goes to orvane.log.
e2e_start_app() {
  "$ORVANE_EXE" >"$E2E_DIR/orvane.log" 2>&1 &
  E2E_APP_PID=$!
}

# Waits for a visible window whose whole title is $1; prints its id. e2e_wait_window TITLE [S]
e2e_wait_window() {
  local title=$1 seconds=${2:-30} id
  id=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null |
    head -n 1) || true
  [[ -n "$id" ]] || e2e_fail "no window titled \"$title\" within ${seconds} s"
  echo "$id"
}

# True while a visible window whose whole title is $1 exists.
e2e_window_shown() {
  [[ -n "$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null)" ]]
}

# Waits until no visible window is titled $1. e2e_wait_window_gone TITLE [S]
e2e_wait_window_gone() {
  local title=$1 seconds=${2:-15} i
  for i in $(seq 1 $((seconds * 10))); do
    e2e_window_shown "$title" || return 0
    sleep 0.1
  done
  e2e_fail "the window \"$title\" is still there after ${seconds} s"
}

# Gives the keyboard to a window (there is no window manager to do it).
e2e_focus() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# The window's position and size on the screen: sets WIN_X WIN_Y WIN_W WIN_H.
e2e_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/WIN_\1=/p')"
  WIN_W=$WIN_WIDTH
  WIN_H=$WIN_HEIGHT
}

# Clicks (or double-clicks with a count of 2) at a point of the window: e2e_click WIN X Y [N]
e2e_click() {
  local win=$1 x=$2 y=$3 count=${4:-1}
  e2e_geometry "$win"
  timeout 5 xdotool mousemove --sync $((WIN_X + x)) $((WIN_Y + y)) ||
    xdotool mousemove $((WIN_X + x)) $((WIN_Y + y))
  xdotool click --repeat "$count" --delay 80 1
}

# Moves and sizes a window (there is no window manager to maximise it): e2e_place WIN X Y W H
e2e_place() {
  timeout 5 xdotool windowmove --sync "$1" "$2" "$3" 2>/dev/null || xdotool windowmove "$1" "$2" "$3"
  timeout 5 xdotool windowsize --sync "$1" "$4" "$5" 2>/dev/null || xdotool windowsize "$1" "$4" "$5"
  e2e_geometry "$1"
  ((WIN_W == $4 && WIN_H == $5)) || e2e_fail "window is ${WIN_W}x$WIN_H after sizing it to $4x$5"
}

# A screenshot of the whole screen as an xwd file: e2e_shot FILE
e2e_shot() {
  xwd -root -silent >"$1" || e2e_fail "xwd failed"
}

# Counts the pixels of a region of an xwd screenshot by colour, sampling every $step-th pixel:
# e2e_region_colours FILE X Y W H [STEP] prints "white lightgrey dark blue other total".
e2e_region_colours() {
  local file=$1 x=$2 y=$3 w=$4 h=$5 step=${6:-2}
  local -a hd
  read -r -a hd < <(od -An -v -tu4 --endian=big -N 100 "$file" | tr -s '[:space:]' ' '; echo)
  # header_size, ..., byte_order (7), bits_per_pixel (11), bytes_per_line (12), ncolors (19)
  local header=${hd[0]} width=${hd[4]} height=${hd[5]} order=${hd[7]} bpp=${hd[11]}
  local bpl=${hd[12]} ncolours=${hd[19]}
  # Xvfb keeps depth 24 in three or four bytes a pixel, as its pixmap format says.
  ((bpp == 24 || bpp == 32)) || e2e_fail "screenshot has $bpp bits per pixel"
  local bytes=$((bpp / 8))
  ((x >= 0 && y >= 0 && x + w <= width && y + h <= height)) ||
    e2e_fail "region $x,$y ${w}x$h lies outside the ${width}x$height screenshot"
  local base=$((header + ncolours * 12)) row
  for ((row = y; row < y + h; row += step)); do
    od -An -v -tu1 -w"$bytes" -j $((base + row * bpl + x * bytes)) -N $((w * bytes)) "$file"
  done | awk -v step="$step" -v order="$order" '
    (NR - 1) % step == 0 {
      # byte order 0 (LSB first): blue, green, red[, pad]; 1: [pad,] red, green, blue
      if (order == 0) { b = $1; g = $2; r = $3 } else { r = $(NF - 2); g = $(NF - 1); b = $NF }
      total++
      if (r >= 248 && g >= 248 && b >= 248) white++
      else if (r >= 218 && r <= 230 && g >= 218 && g <= 230 && b >= 218 && b <= 230) light++
      else if (r < 110 && g < 110 && b < 110) dark++
      else if (b >= 200 && r < 80 && g < 80) blue++
      else other++
    }
    END { printf "%d %d %d %d %d %d\n", white, light, dark, blue, other, total }'
}

# The box around the dark pixels (text, lines) of a region of an xwd screenshot, relative to
# the region: e2e_dark_box FILE X Y W H prints "left top right bottom", or "none".
e2e_dark_box() {
  local file=$1 x=$2 y=$3 w=$4 h=$5
  local -a hd
  read -r -a hd < <(od -An -v -tu4 --endian=big -N 100 "$file" | tr -s '[:space:]' ' '; echo)
  local header=${hd[0]} order=${hd[7]} bpp=${hd[11]} bpl=${hd[12]} ncolours=${hd[19]}
  local bytes=$((bpp / 8)) base=$((header + ncolours * 12)) row
  for ((row = y; row < y + h; row++)); do
    od -An -v -tu1 -w"$bytes" -j $((base + row * bpl + x * bytes)) -N $((w * bytes)) "$file"
  done | awk -v w="$w" -v order="$order" '
    {
      if (order == 0) { b = $1; g = $2; r = $3 } else { r = $(NF - 2); g = $(NF - 1); b = $NF }
      if (r < 110 && g < 110 && b < 110) {
        px = (NR - 1) % w; py = int((NR - 1) / w)
        if (!seen || px < left) left = px
        if (!seen || px > right) right = px
        if (!seen || py < top) top = py
        if (!seen || py > bottom) bottom = py
        seen = 1
      }
    }
    END { if (seen) printf "%d %d %d %d\n", left, top, right, bottom; else print "none" }'
}

# Percentage of a count in a total (whole number).
e2e_percent() {
  echo $(($1 * 100 / ($2 > 0 ? $2 : 1)))
}

# Waits until the colours of a screen region meet a condition, written in bash arithmetic
# over white, light (light grey), dark, blue, other and total:
# e2e_wait_colours WHAT X Y W H CONDITION [SECONDS]. The last screenshot is kept as last.xwd.
e2e_wait_colours() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 condition=$6 seconds=${7:-20}
  local white light dark blue other total deadline=$((SECONDS + seconds))
  while :; do
    e2e_shot "$E2E_DIR/last.xwd"
    read -r white light dark blue other total < <(e2e_region_colours "$E2E_DIR/last.xwd" \
      "$x" "$y" "$w" "$h")
    if (($condition)); then
      return 0
    fi
    if ((SECONDS >= deadline)); then
      e2e_fail "$what: region $x,$y ${w}x$h has white=$white lightgrey=$light dark=$dark" \
        "blue=$blue other=$other of $total pixels, wanted $condition"
    fi
    sleep 0.2
  done
}

# Waits for a visible window titled $1 other than the window $2 (message boxes carry the
# program's title too); prints its id. e2e_wait_other_window TITLE NOT-THIS [SECONDS]
e2e_wait_other_window() {
  local title=$1 main=$2 seconds=${3:-20} id deadline=$((SECONDS + ${3:-20}))
  while ((SECONDS < deadline)); do
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
      if [[ "$id" != "$main" ]]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  e2e_fail "no second window titled \"$title\" within ${seconds} s"
}

# Waits until the only visible window titled $1 is $2.
e2e_wait_other_window_gone() {
  local title=$1 main=$2 seconds=${3:-15} id others deadline=$((SECONDS + ${3:-15}))
  while ((SECONDS < deadline)); do
    others=0
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
      [[ "$id" == "$main" ]] || others=1
    done
    ((others)) || return 0
    sleep 0.1
  done
  e2e_fail "a second window titled \"$title\" is still there after ${seconds} s"
}

# A session bus of its own (where the accessibility bus starts on demand), a private 1280x1024
# Xvfb and Qt's accessibility on for the program started next; the arguments are the calling
# script's, for running it again inside the session. Sets `python` (the AT-SPI client's
# interpreter). Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session or the AT-SPI client
# libraries (python3-gi, gir1.2-atspi-2.0, at-spi2-core) are missing.
e2e_accessible_session() {
  e2e_require Xvfb xdotool dbus-run-session
  python=/usr/bin/python3
  if ! [[ -x $python ]] ||
    ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "SKIP: the AT-SPI client libraries (python3-gi, gir1.2-atspi-2.0) are missing" >&2
    exit 77
  fi
  if ! [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
    echo "SKIP: at-spi2-core is missing" >&2
    exit 77
  fi
  if [[ -z "${ORVANE_E2E_IN_SESSION:-}" ]]; then
    export ORVANE_E2E_IN_SESSION=1
    exec timeout 200 dbus-run-session -- bash "$0" "$@"
  fi
  e2e_setup
  e2e_start_x 1280x1024 96
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
}

# The program in its accessible session (e2e_accessible_session) on the catalogue in $1; the
# rest are the calling script's arguments. Sets `python` and `win` (the window's id).
e2e_start_accessible_app() {
  local catalogue=$1
  shift
  e2e_accessible_session "$@"
  e2e_set_home "$catalogue"
  e2e_start_app
  win=$(e2e_wait_window Orvane 60)
  e2e_place "$win" 0 0 1280 1000
}
