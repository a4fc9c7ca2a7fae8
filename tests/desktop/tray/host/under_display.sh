#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) and a private D-Bus session, so a test of
# the tray sees a real display and a session bus and nothing of the desktop it was started in.
# Usage: under_display.sh <program> [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../support/display_session.sh"
session_reexec -- "$@"
session_work
session_xvfb 1024x768x24
# No accessibility bus: nothing here reads it, and starting it costs time and log lines.
export NO_AT_BRIDGE=1
"$@"
