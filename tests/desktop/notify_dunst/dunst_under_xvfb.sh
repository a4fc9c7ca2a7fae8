#!/usr/bin/env bash
# Debian's dunst as the desktop's notification service, on a private Xvfb display and session
# bus, for the notification test program given.
# Usage: dunst_under_xvfb.sh <test program>
set -euo pipefail
program=$1
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work

command -v dunst >/dev/null || fail "dunst is not installed (scripts/setup installs it)"
session_xvfb 1024x768x24
mkdir -p "$work/config/dunst"
cat >"$work/config/dunst/dunstrc" <<'CONF'
[global]
    mouse_left_click = do_action, close_current
[urgency_normal]
    timeout = 0
CONF
XDG_CONFIG_HOME="$work/config" dunst >"$work/dunst.log" 2>&1 &
pids+=("$!")
owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications | grep -q true
}
wait_until owned || fail "dunst did not take org.freedesktop.Notifications"
"$program" || fail "the test program failed"
