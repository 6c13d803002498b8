#!/usr/bin/env bash
# The real program on a desktop as its users have one: an X server (Xvfb)
# of the size given, a window manager (openbox) that frames, places and
# focuses windows, and the accessibility bus switched on in a D-Bus session
# of the test's own, as for a screen reader. The program starts in a
# scratch folder of its own (where "save image" writes); a walker (pyatspi
# and xdotool) then plays one scene against it and ends it.
#
# Usage: desktop_test.sh VOLUTRA WALKER WIDTHxHEIGHT SCENE [ENV=VALUE...]
#   ENV=VALUE settings go to the program alone (a theme, say).
set -euo pipefail
volutra=$1
walker=$2
screen=$3
scene=$4
shift 4

if [ "${DESKTOP_INSIDE:-}" = 1 ]; then
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The window manager is up once it has named itself on the root window.
  up=""
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { up=1; break; }
    sleep 0.05
  done
  [ -n "$up" ] || { echo "the window manager never came up"; exit 1; }
  cd "$SCRATCH"
  env "$@" "$volutra" &
  pid=$!
  trap 'kill "$pid" "$wm" 2>/dev/null || true' EXIT
  status=0
  "$walker" "$scene" "$pid" "$SCRATCH" || status=$?
  kill "$pid" 2>/dev/null || true
  exit "$status"
fi

SCRATCH=$(mktemp -d)
XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$SCRATCH" "$XDG_RUNTIME_DIR"' EXIT
export SCRATCH XDG_RUNTIME_DIR DESKTOP_INSIDE=1 QT_QPA_PLATFORM=xcb GSETTINGS_BACKEND=memory
timeout 150 xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- \
  "$0" "$volutra" "$walker" "$screen" "$scene" "$@"
