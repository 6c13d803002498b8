#!/usr/bin/env bash
# The real program on a real X server (Xvfb, no window manager) with a
# text of 20 MB pasted into the dot-size entry from the X clipboard: the
# draw command reports it in its box, the entry, focused, then does no
# work of its own while nobody types (it once used a whole processor to
# lay out the whole text at each blink of the cursor), Ctrl+C in it puts
# the whole text back on the X clipboard, and the close button ends the
# program cleanly.
#
# Usage: huge_paste_on_x_test.sh VOLUTRA
set -euo pipefail
volutra=$1
title="Drawing a volutra"

if [ "${ON_X_INSIDE:-}" = 1 ]; then
  work=$(mktemp -d)
  trap 'kill "$pid" 2>/dev/null || true; kill "$clip" 2>/dev/null || true; rm -rf "$work"' EXIT
  "$volutra" &
  pid=$!
  for _ in $(seq 150); do
    xwininfo -name "$title" >/dev/null 2>&1 && break
    sleep 0.2
  done
  xwininfo -name "$title" >/dev/null 2>&1 || { echo "no window"; exit 1; }

  size=20000000
  head -c $size /dev/zero | tr '\0' 7 >"$work/text"
  xclip -selection clipboard -i "$work/text" &
  clip=$!
  # Pasted only once xclip owns the clipboard.
  for _ in $(seq 100); do
    xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1 && break
    sleep 0.1
  done
  # The window is at (106, 17) with no frame: dot size is at (76, 40) in it.
  entry="mousemove 206 67 click 1"
  xdotool $entry key ctrl+a ctrl+v key F5
  for _ in $(seq 300); do
    xwininfo -name Volutra >/dev/null 2>&1 && break
    sleep 0.2
  done
  xwininfo -name Volutra >/dev/null 2>&1 || { echo "the draw command brought up no box"; exit 1; }
  xdotool key Return
  for _ in $(seq 300); do
    xwininfo -name Volutra >/dev/null 2>&1 || break
    sleep 0.2
  done
  xwininfo -name Volutra >/dev/null 2>&1 && { echo "Return left the box up"; exit 1; }

  # Two seconds with the entry focused: the cursor blinks four times.
  xdotool $entry
  sleep 0.5
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  before=$(ticks)
  sleep 2
  used=$(( $(ticks) - before ))
  hz=$(getconf CLK_TCK)
  [ $((used * 10)) -lt $((2 * hz)) ] ||
    { echo "the focused entry used $used of $((2 * hz)) clock ticks doing nothing"; exit 1; }

  kill "$clip" 2>/dev/null || true
  xdotool $entry key ctrl+a ctrl+c
  copied=0
  for _ in $(seq 50); do
    copied=$(timeout 20 xclip -selection clipboard -o 2>/dev/null | wc -c) || true
    [ "$copied" = $size ] && break
    sleep 0.2
  done
  [ "$copied" = $size ] || { echo "Ctrl+C put $copied bytes on the clipboard, not $size"; exit 1; }

  # The close button, at (20, 620), 75 x 53.
  xdotool mousemove 163 663 click 1
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "the close button left the program running"; exit 1; }
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "the program ended with status $status"; exit 1; }
  echo "20 MB pasted, reported, idle at $used ticks in 2 s, copied back whole"
  exit 0
fi

ON_X_INSIDE=1 QT_QPA_PLATFORM=xcb timeout 240 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$volutra"
