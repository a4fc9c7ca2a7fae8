#!/usr/bin/env bash
# The page's confirm and alert as native boxes, under Xvfb on a private D-Bus session: the page
# waits for each; a confirm answered with OK yields true, one cancelled yields false; the alert
# has one button. Web notifications read as denied. Usage: page_dialogs_under_xvfb.sh <dialogs test program>
set -euo pipefail
app=$1
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work
session_home
session_keyring
export NO_COLOR=1 QZ_LOG=info NO_AT_BRIDGE=1
session_xvfb 1280x1000x24
log="$work/program.log"
"$app" >"$log" 2>&1 &
pids+=($!)

# The box is the second window of that title, over the main one.
box_shown() { [ "$(xdotool search --onlyvisible --name '^Zelto$' | wc -l)" -ge 2 ]; }
answer_box() {
  wait_until box_shown || fail "no box for step $2"
  grep -q "step=$2" "$log" && fail "the page went on before the box was answered"
  local box
  box=$(xdotool search --onlyvisible --name '^Zelto$' | tail -n1)
  xdotool windowfocus --sync "$box" key "$1"
  wait_until grep -q "step=$2" "$log" || fail "answering the box did not answer the page"
}

wait_until grep -q 'step=ready' "$log" || fail "the page never got ready"
grep -q 'step=notifications answer=denied/denied/made/denied' "$log" ||
  fail "web notifications did not read as the refusing plugin answers"
answer_box Return first-confirm
grep -q 'step=first-confirm answer=true' "$log" || fail "OK did not confirm"
answer_box Escape second-confirm
grep -q 'step=second-confirm answer=false' "$log" || fail "Cancel confirmed"
answer_box Return alerted
echo "PASS"
