#!/usr/bin/env bash
# The real program as a screen reader sees it: on an X server (Xvfb) in a
# D-Bus session of its own with the accessibility bus (at-spi2-core), with
# accessibility switched on as a desktop does when a screen reader runs
# (the bus's IsEnabled; Qt's bridge stays off without it). A walker
# (pyatspi) finds the window's named controls and presses the close button
# through its accessible action; the program must then end cleanly.
#
# Usage: at_spi_test.sh VOLUTRA WALKER
set -euo pipefail
volutra=$1
walker=$2

if [ "${AT_SPI_INSIDE:-}" = 1 ]; then
  # The bus starts on the first call to it; then it is switched on.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  "$volutra" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  "$walker" "$pid"
  # Pressed, the close button ends the program.
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "the close button, pressed, left the program running"; exit 1; }
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "the program ended with status $status"; exit 1; }
  exit 0
fi

# The accessibility bus keeps its socket in the runtime folder. Switching
# accessibility on writes the desktop's setting (toolkit-accessibility):
# in memory here, never into the user's settings, and the same on a machine
# without dconf.
XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export XDG_RUNTIME_DIR AT_SPI_INSIDE=1 QT_QPA_PLATFORM=xcb GSETTINGS_BACKEND=memory
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$0" "$volutra" "$walker"
