#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) and a private D-Bus session, so a test of
# the tray sees a real display and a session bus and nothing of the desktop it was started in.
# Usage: under_display.sh <program> [arguments...]
set -euo pipefail

if [ "${ZELTO_DISPLAY_INNER:-}" != 1 ]; then
  exec env ZELTO_DISPLAY_INNER=1 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 400); do
  [ -s "$work/display" ] && break
  sleep 0.01
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"
# No accessibility bus: nothing here reads it, and starting it costs time and log lines.
export NO_AT_BRIDGE=1
"$@"
