#!/usr/bin/env bash
# The real program on a real X server (Xvfb, no window manager, so no
# frame: the client area is the whole window). For each screen size: where
# the window lands and how large it is (the designed place where the screen
# holds it, else moved and only then shrunk onto the screen); its class
# (WM_CLASS), which the desktop entry's StartupWMClass must name; and its
# icon (_NET_WM_ICON), the program's own (or the installed theme's) at the
# small and the large sizes.
#
# Usage: on_x_test.sh VOLUTRA DESKTOP_FILE
set -euo pipefail
volutra=$1
desktop=$2
title="Drawing a volutra"

# Runs inside xvfb-run: starts the window, waits for it to take the place
# expected (X Y WIDTH HEIGHT), then reads its properties.
if [ "${ON_X_INSIDE:-}" = 1 ]; then
  expected=$3
  "$volutra" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  place=""
  for _ in $(seq 150); do
    if info=$(xwininfo -name "$title" 2>/dev/null); then
      place=$(awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                   /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}' <<<"$info")
      [ "$place" = "$expected" ] && break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the window program ended early"; exit 1; }
    sleep 0.2
  done
  [ "$place" = "$expected" ] || { echo "window at '$place', expected '$expected'"; exit 1; }
  class=$(xprop -name "$title" WM_CLASS)
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [[ $class == *"\"$wm_class\"" ]] || { echo "$class; the desktop entry says StartupWMClass=$wm_class"; exit 1; }
  # The sizes every way of finding the icon has: the program's own, and the
  # icon theme, whose index may leave out 22 and 24. The icon comes once the
  # window is on the screen.
  for _ in $(seq 100); do
    icons=$(xprop -len 2000000 -name "$title" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
    missing=""
    for size in 16 32 48 64 128 256; do
      [[ $icons == *"Icon ($size x $size)"* ]] || missing="$missing $size"
    done
    [ -z "$missing" ] && break
    sleep 0.1
  done
  [ -z "$missing" ] || { echo "no icon of the sizes$missing: $icons"; exit 1; }
  echo "screen $SCREEN: window at $place, $class, $icons"
  exit 0
fi

# The screen and where the window must be on it.
for case in "1024x768:106 17 721 679" "800x600:79 0 721 600" "640x480:0 0 640 480"; do
  screen=${case%%:*}
  SCREEN=$screen ON_X_INSIDE=1 QT_QPA_PLATFORM=xcb timeout 120 \
    xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$volutra" "$desktop" "${case#*:}"
done
