#!/usr/bin/env bash
# The start with a kept local copy of a long chat list: the real program under Xvfb, on a
# private D-Bus session with an unlocked gnome-keyring, against the scenario server with 1,000
# more chats. Signed in once (typed into the sign-in page) so that it keeps its copy at exit,
# then started again for each run. Each run prints, in milliseconds from the program's start:
# the chat list painted from the copy (the first row's name on the screen), beside its anchors
# from the same run, the window shown and the local copy's first read (the program's own figure:
# the head of a long list, the rest being read after the list is on the screen), and
# the moment the program handed the list to the page (from its log), which parts the program's
# time from the page's; the server's list answer is held back (--list-delay) so that a list
# that waits for the network shows as such. Before each run the bare engine is timed the same
# way: Debian's MiniBrowser with the program's paint settings, showing a local page of text
# where the row's name would be, the least any page of this engine can take here. Then the
# medians, and the list's time as a ratio to the bare engine's.
# With --against OTHER_BUILD, each run also starts the other build's program on the same copy,
# the two in turns (which goes first alternates), and the summary adds the other's median and
# the median and mean of the paired differences, of the list painted and of the window shown:
# on a shared machine, whose speed drifts by more than a change is worth, only starts run side
# by side tell two builds apart.
# Usage: bench/start_list_bench.sh [--runs N] [--chats N] [--list-delay MS]
#                                  [--against OTHER_BUILD] [BUILD_FOLDER]
#   (defaults: 5 runs, 1000 chats, the list answered after 3000 ms, build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=5 chats=1000 list_delay=3000 build=$root/build against=
while [ "$#" -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --chats) chats=$2; shift 2 ;;
    --list-delay) list_delay=$2; shift 2 ;;
    --against) against=$(cd "$2" && pwd); shift 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
app=$build/desktop/app/zelto
other_app=${against:+$against/desktop/app/zelto}
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
scenario=$build/tests/fake_server/fake-scenario
probe=$build/bench/zelto_bench_list_paint_probe
source "$root/tests/support/display_session.sh"

if [ "${ZELTO_SESSION_OF:-}" != "$0" ]; then
  for tool in Xvfb xdotool dbus-run-session gdbus gnome-keyring-daemon unshare mount; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
  done
  [ -x "$minibrowser" ] || { echo "$minibrowser is missing (package libwebkit2gtk-4.1-0)" >&2; exit 1; }
  for built in "$app" "$scenario" "$probe" ${other_app:+"$other_app"}; do
    [ -x "$built" ] || { echo "build $built first (ninja -C build)" >&2; exit 1; }
  done
  # The program trusts only the system's roots: the server's CA joins them in a mount namespace
  # of this run alone.
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
  session_reexec "${namespace[@]}" -- --runs "$runs" --chats "$chats" \
    --list-delay "$list_delay" ${against:+--against "$against"} "$build"
fi
session_work
wait_seconds=60 wait_step=0.1 fail_log_lines=40
session_home
export NO_COLOR=1 NO_AT_BRIDGE=1 LANG=C.UTF-8 QZ_LOG=info,session=debug,chat=debug
session_keyring

session_scenario "$scenario" "$work/ca.pem" --chats "$chats" --list-delay "$list_delay"
lists_asked() { [ "$(ask count GET /v1/conversations)" -gt 0 ]; }

session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

# --- Signed in once; the copy of the whole list is written when the program ends.
"$app" >"$work/sign-in.log" 2>&1 {to_server}>&- {from_server}<&- &
program=$!
pids+=("$program")
visible() { xdotool search --onlyvisible --name '^Zelto$' | head -n1 | grep -q .; }
wait_until visible || fail "the main window never showed"
sleep 2  # the sign-in page, with its login field focused
xdotool type --delay 20 alice
xdotool key Tab
xdotool type --delay 20 alice-password
xdotool key Return
wait_until lists_asked || fail "the chat list was not loaded after signing in"
sleep $((list_delay / 1000 + 3))
kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"

# --- The bare engine's page: titled as the program's window, which the probe looks for, and
# dark text all over, so that the rectangle holds some below MiniBrowser's own tool bar too. It
# paints as the program's views do: without acceleration on a machine without a render node.
bare_page=$work/bare.html
{
  echo '<!doctype html><title>Zelto</title>'
  echo '<body style="margin:0;background:#fff;color:#111;font:600 28px sans-serif;line-height:34px">'
  for line in $(seq 1 30); do echo "Chat $line Chat $line Chat $line Chat $line<br>"; done
} >"$bare_page"
bare_env=()
compgen -G '/dev/dri/renderD*' >/dev/null || bare_env=(WEBKIT_DISABLE_COMPOSITING_MODE=1)

# --- The runs. The first row's name sits here in a 1280x800 window, right of its avatar.
first_row=70,95,260,50
printf '%-4s %10s %10s %12s %10s %10s\n' run bare_ms window_ms copy_read_ms sent_ms painted_ms
results=()
paired=()
# The list's time and the window's of one start of $1 ("painted window"), nan for a figure
# missing.
painted_by() {
  local line
  line=$("$probe" "$first_row" -- "$1" 2>&1 {to_server}>&- {from_server}<&- |
    { grep -o 'window_ms=[^ ]* painted_ms=[^ ]*' || true; } | tail -n1)
  local window painted
  window=$(sed -n 's/.*window_ms=\([^ ]*\).*/\1/p' <<<"$line" | sed 's/^none$/nan/')
  painted=$(sed -n 's/.*painted_ms=\([^ ]*\).*/\1/p' <<<"$line" | sed 's/^none$/nan/')
  echo "${painted:-nan} ${window:-nan}"
}
for run in $(seq 1 "$runs"); do
  bare=$(env "${bare_env[@]}" "$probe" "$first_row" -- "$minibrowser" "file://$bare_page" 2>&1 \
    {to_server}>&- {from_server}<&- || true)
  bare_ms=$({ grep -o 'painted_ms=[^ ]*' <<<"$bare" || true; } | tail -n1 | cut -d= -f2)
  log=$work/run-$run.log
  "$probe" "$first_row" -- "$app" >"$log" 2>&1 {to_server}>&- {from_server}<&- || true
  figures=$({ grep -o 'window_ms=[^ ]* painted_ms=[^ ]*' "$log" || true; } | tail -n1)
  window_ms=$(sed -n 's/.*window_ms=\([^ ]*\).*/\1/p' <<<"$figures")
  painted_ms=$(sed -n 's/.*painted_ms=\([^ ]*\).*/\1/p' <<<"$figures")
  # A missing line is told below instead of ending the run through the pipe's failure.
  copy_ms=$({ grep 'read the local copy' "$log" || true; } | sed -n 's/.* ms=\([0-9.]*\).*/\1/p' | tail -n1)
  chats_read=$({ grep 'read the local copy' "$log" || true; } | sed -n 's/.* chats=\([0-9]*\).*/\1/p' | tail -n1)
  head_read=$({ grep 'read the local copy' "$log" || true; } | sed -n 's/.* head=\([a-z]*\).*/\1/p' | tail -n1)
  [ -n "$copy_ms" ] || fail "run $run read no local copy"
  # The log's clock against the probe's start on the same clock.
  started_ms=$(sed -n 's/.*started_unix_ms=\([0-9]*\).*/\1/p' "$log" | tail -n1)
  sent_at=$({ grep -m1 'handed the page the chat list' "$log" || true; } | cut -d' ' -f1)
  sent_ms=nan
  if [ -n "$sent_at" ] && [ -n "$started_ms" ]; then
    sent_ms=$(($(date -d "$sent_at" +%s%3N) - started_ms))
  fi
  printf '%-4s %10s %10s %12.1f %10s %10s\n' "$run" "${bare_ms:-none}" "${window_ms:-none}" \
    "$copy_ms" "$sent_ms" "${painted_ms:-none}"
  results+=("${window_ms:-nan} $copy_ms ${painted_ms:-nan} $sent_ms ${bare_ms:-nan}")
  if [ -n "$other_app" ]; then
    if ((run % 2)); then
      this=$(painted_by "$app") other=$(painted_by "$other_app")
    else
      other=$(painted_by "$other_app") this=$(painted_by "$app")
    fi
    echo "     side by side: this build ${this% *} ms, the other ${other% *} ms" \
      "(window ${this#* } and ${other#* } ms)"
    paired+=("${this% *} ${other% *} ${this#* } ${other#* }")
  fi
done

median() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.1f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
column_of() { printf '%s\n' "${results[@]}" | awk -v c="$1" '{ print $c }' | median; }
first_read="$chats_read chats in the copy"
[ "${head_read:-}" = true ] && first_read="$chats more chats in the copy, $chats_read rows in its head"
echo "median (of $runs runs, $first_read, the server's list answered after" \
  "$list_delay ms):"
echo "  start to list painted        $(column_of 3) ms"
echo "  start to window shown        $(column_of 1) ms"
echo "  local copy's first read      $(column_of 2) ms"
echo "  start to list sent to page   $(column_of 4) ms"
echo "  bare engine, start to text   $(column_of 5) ms"
awk -v list="$(column_of 3)" -v bare="$(column_of 5)" \
  'BEGIN { printf "  list painted / bare engine  %.2fx\n", list / bare }'
# Pairs "this other" a line: each side's median, and the median and mean of the differences with
# the mean's standard error; $1 names the figure, $2 heads the differences' lines.
pair_summary() {
  local pairs
  pairs=$(cat)
  printf '  %-28s %s ms\n' "this build, $1" "$(awk '{ print $1 }' <<<"$pairs" | median)"
  printf '  %-28s %s ms\n' "the other, $1" "$(awk '{ print $2 }' <<<"$pairs" | median)"
  printf '  %-28s %s ms\n' "${2}difference, median" "$(awk '{ print $1 - $2 }' <<<"$pairs" | median)"
  awk -v label="${2}difference, mean" '{ d = $1 - $2; n++; sum += d; squares += d * d }
    END { mean = sum / n; se = n > 1 ? sqrt((squares - n * mean * mean) / (n - 1) / n) : 0
          printf "  %-28s %.1f ms (standard error %.1f)\n", label, mean, se }' <<<"$pairs"
}
if [ -n "$other_app" ]; then
  pairs=$(printf '%s\n' "${paired[@]}" | awk '$1 != "nan" && $2 != "nan" { print $1, $2 }')
  echo "side by side, $(wc -l <<<"$pairs") pairs (this build against $against):"
  pair_summary "list painted" "" <<<"$pairs"
  # The window is shown once the page's script runs: the program's part and the script's
  # download and start, without the drawing after it, whose spread hides a change to the former.
  printf '%s\n' "${paired[@]}" | awk '$3 != "nan" && $4 != "nan" { print $3, $4 }' |
    pair_summary "window shown" "window, "
fi
echo quit >&"$to_server"
