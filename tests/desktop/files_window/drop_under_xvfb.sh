#!/usr/bin/env bash
# The real program under Xvfb: files dragged onto its window with the pointer are staged and
# reach the page as "qz://drag" events ("over", then "dropped" with the staged files and the
# refused ones). The drag starts in a window of the test program itself.
# Usage: drop_under_xvfb.sh <drop test program>
set -euo pipefail
app=$1
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work

mkdir -p "$work/home" "$work/files"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export NO_COLOR=1 QZ_LOG=info
printf 'hello' >"$work/files/notes.txt"
: >"$work/files/empty.png"
export ZELTO_TEST_DROP_FILES="$work/files/notes.txt:$work/files/empty.png"

session_xvfb 1600x1000x24
"$app" >"$work/app.log" 2>&1 &
pids+=("$!")
wait_until grep -qF 'checkpoint step=ready' "$work/app.log" || fail "the page did not start"
wait_until xdotool search --onlyvisible --name '^drag source$' >/dev/null ||
  fail "no drag source window"

source_window=$(xdotool search --onlyvisible --name '^drag source$' | head -1)
main_window=$(xdotool search --onlyvisible --name '^Zelto$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main_window")"
target_x=$((X + WIDTH / 2))
target_y=$((Y + HEIGHT / 2))
eval "$(xdotool getwindowgeometry --shell "$source_window")"

# A drag moves in steps, as a hand would; GTK starts it after a few pixels.
xdotool mousemove $((X + 100)) $((Y + 100)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((X + 100 + (target_x - X - 100) * step / 10)) \
    $((Y + 100 + (target_y - Y - 100) * step / 10))
  sleep 0.05
done
# Let go only once the page has been told of the drag over it: the drop goes to the place the
# last move reached. The pointer moves a pixel to and fro meanwhile, as a motion tells it anew.
nudge=0
drag_over() {
  nudge=$((1 - nudge))
  xdotool mousemove $((target_x + nudge)) "$target_y"
  grep -qF '\"kind\":\"over\"' "$work/app.log"
}
wait_until drag_over || fail "no \"over\" event while the drag was over the window"
xdotool mouseup 1

# The log quotes each payload, its inner quotes escaped: read it back as plain JSON.
events() { grep -F 'step=drag payload=' "$work/app.log" | sed -e 's/.*payload="//' -e 's/"$//' -e 's/\\"/"/g'; }
wait_until grep -qF '\"kind\":\"dropped\"' "$work/app.log" || fail "no \"dropped\" event"
events | grep -qF '{"kind":"over","count":2,' || fail "no \"over\" event with the two files"
dropped=$(events | grep -F '"kind":"dropped"' | head -1)
grep -qF '"name":"notes.txt","size":5,"content_type":"text/plain","preview":false}' <<<"$dropped" ||
  fail "notes.txt was not staged: $dropped"
grep -qF '"skipped":0,"refused":[{"name":"empty.png","size":0,"code":"file.empty"}]' <<<"$dropped" ||
  fail "empty.png was not refused: $dropped"
echo "dropped files staged: $dropped"
