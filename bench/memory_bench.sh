#!/usr/bin/env bash
# The memory of the whole client beside the bare engine, measured in one run: the real program
# under Xvfb, on a private D-Bus session with an unlocked gnome-keyring, against the scenario
# server with 1,000 more chats and a chat of 10,000 messages. The figure is the proportional set
# size (PSS, from /proc/PID/smaps_rollup) summed over the program and every process under it
# (WebKit's web and network processes), so that what they share is counted once.
#
# Two anchors, each Debian's MiniBrowser with its own web and network processes, given the
# engine settings the program uses wherever it takes them from outside (each setting it cannot
# take is printed), its page the size of the program's (the window grown by its toolbar), each
# measured before the program and after it: an empty page, and a static copy of the program's
# page as painted idle with the list shown (the document taken from the program through the
# engine's remote inspector in a start of its own, its scripts dropped, its stylesheets and the
# fonts and pictures they name kept beside it). The program is signed in once, started again
# with its kept copy to take the static copy, then started once more and measured: idle with
# the list shown, then with the long chat open. Each figure is the median of a few samples a
# second apart, taken once the processes have settled, and is printed with both anchors and
# the ratios.
# Usage: bench/memory_bench.sh [--chats N] [--messages N] [--settle S] [BUILD_FOLDER]
#   (defaults: 1000 chats, 10000 messages, 15 s to settle, build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
chats=1000 messages=10000 settle=15 build=$root/build
while [ "$#" -gt 0 ]; do
  case $1 in
    --chats) chats=$2; shift 2 ;;
    --messages) messages=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
app=$build/desktop/app/zelto
scenario=$build/tests/fake_server/fake-scenario
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
source "$root/tests/support/display_session.sh"

if [ "${ZELTO_SESSION_OF:-}" != "$0" ]; then
  for tool in Xvfb xdotool dbus-run-session gdbus gnome-keyring-daemon unshare mount node curl; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
  done
  [ -x "$minibrowser" ] || { echo "$minibrowser is missing (package libwebkit2gtk-4.1-0)" >&2; exit 1; }
  for built in "$app" "$scenario"; do
    [ -x "$built" ] || { echo "build $built first (ninja -C build)" >&2; exit 1; }
  done
  # The program trusts only the system's roots: the server's CA joins them in a mount namespace
  # of this run alone.
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
  session_reexec "${namespace[@]}" -- --chats "$chats" --messages "$messages" \
    --settle "$settle" "$build"
fi
session_work
wait_seconds=60 wait_step=0.2 fail_log_lines=40
session_home
export NO_COLOR=1 NO_AT_BRIDGE=1 LANG=C.UTF-8 QZ_LOG=info
session_keyring

# The process and all below it, one id a line.
process_tree() {
  echo "$1"
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do process_tree "$child"; done
}

# The PSS of the tree in KiB; on standard error each process's name, PSS, private memory (the
# pages it alone maps: another program mapping the same library files makes some of them shared,
# so it moves too, if less than the PSS) and anonymous memory (its heaps and stacks, which nothing
# else running moves).
tree_pss_kib() {
  local total=0 pid pss private anonymous
  for pid in $(process_tree "$1"); do
    read -r pss private anonymous < <(awk '/^Pss:/ { pss = $2 }
      /^Private_(Clean|Dirty):/ { p += $2 } /^Anonymous:/ { a = $2 }
      END { if (pss != "") print pss, p, a }' /proc/"$pid"/smaps_rollup 2>/dev/null) || continue
    [ -n "$pss" ] || continue
    total=$((total + pss))
    printf '    %-16s PSS %7d KiB, private %7d KiB, anonymous %7d KiB\n' \
      "$(cat /proc/"$pid"/comm)" "$pss" "$private" "$anonymous" >&2
  done
  echo "$total"
}

# The program's own file (its code, read-only data and unwind tables) as mapped by the process:
# each mapping's permissions, size, resident set and PSS in KiB, and their sums. What of the
# code the program has touched is resident; the rest costs nothing until it is run.
own_file_kib() {
  awk -v file="$(readlink -f "$app")" '
    /^[0-9a-f]+-[0-9a-f]+ / { mine = ($6 == file); if (mine) { perms = $2; n++ } next }
    mine && /^Size:/ { size[n] = $2; p[n] = perms }
    mine && /^Rss:/ { rss[n] = $2; trss += $2 }
    mine && /^Pss:/ { pss[n] = $2; tpss += $2; tsize += size[n] }
    END {
      for (i = 1; i <= n; i++)
        printf "    %s %7d KiB mapped, resident %6d KiB, PSS %6d KiB\n", p[i], size[i], rss[i], pss[i]
      printf "    the program file: %d KiB mapped, resident %d KiB, PSS %d KiB\n", tsize, trss, tpss
    }' /proc/"$1"/smaps
}

# Waits $settle seconds, then prints the median of five samples a second apart, in MiB.
settled_pss_mib() {
  sleep "$settle"
  local samples=() i
  for i in 1 2 3 4 5; do
    samples+=("$(tree_pss_kib "$1" 2>"$work/last-sample.txt")")
    sleep 1
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk 'NR == 3 { printf "%.1f\n", $1 / 1024 }'
}

session_scenario "$scenario" "$work/ca.pem" --chats "$chats" --long-chat "$messages"
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-
window_of() { xdotool search --onlyvisible --name "$1" | head -n1; }
browser_window() { xdotool search --onlyvisible --pid "$browser" | head -n1; }

# The engine's remote inspector, for the starts that are not measured: a free port on loopback.
free_address() {
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1",
    () => { console.log(`127.0.0.1:${s.address().port}`); s.close(); });'
}
page_copy() { node --experimental-websocket --no-warnings "$root/bench/page_copy.mjs" "$@"; }
inspector_up() { curl -sf "http://$inspector/" | grep -q "${1:-/socket/}"; }
page_has_size() { [ "$(page_copy "$inspector" size)" = "$1" ]; }

# --- Signed in once, so that the measured start is an ordinary one with a kept copy.
lists_asked() { [ "$(ask count GET /v1/conversations)" -gt "$1" ]; }
"$app" >"$work/sign-in.log" 2>&1 {to_server}>&- {from_server}<&- &
program=$!
pids+=("$program")
wait_until window_of '^Zelto$' || fail "the main window never showed"
sleep 2  # the sign-in page, with its login field focused
xdotool type --delay 20 alice
xdotool key Tab
xdotool type --delay 20 alice-password
xdotool key Return
wait_until lists_asked 0 || fail "the chat list was not loaded after signing in"
sleep 3
kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"

# --- A start with the kept copy as the measured one, with the remote inspector: the page's size
# and its static copy, idle with the list shown.
asked=$(ask count GET /v1/conversations)
inspector=$(free_address)
WEBKIT_INSPECTOR_HTTP_SERVER=$inspector "$app" >"$work/copy.log" 2>&1 \
  {to_server}>&- {from_server}<&- &
program=$!
pids+=("$program")
wait_until window_of '^Zelto$' || fail "the main window never showed"
wait_until lists_asked "$asked" || fail "the program did not refresh its chat list"
wait_until inspector_up qz://localhost/index.html || fail "the program's page was not inspectable"
page_size=$(page_copy "$inspector" --url qz://localhost/index.html size)
copied=$(page_copy "$inspector" --url qz://localhost/index.html copy "$work/static") ||
  fail "the page's static copy was not taken"
kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"

# --- The anchors: the bare engine on a page, without the back-forward page cache as the
# program's views and, on a machine without a render node, without acceleration as they are (the
# engine's variable for it has the effect of that policy); the cache model of one document
# MiniBrowser has no switch for. Its window takes no size from the command line: it is resized
# once shown, grown by the toolbar so that the page has the program's size. Each is measured
# before the program and after it, and the mean is the anchor: other programs on the machine
# that map the same libraries lower every PSS while they run.
anchor_args=(--enable-page-cache=false)
anchor_env=()
compgen -G '/dev/dri/renderD*' >/dev/null || anchor_env=(WEBKIT_DISABLE_COMPOSITING_MODE=1)
window_size=${page_size/x/ }
bare_engine() {
  env "${anchor_env[@]}" "$@" "$minibrowser" "${anchor_args[@]}" "$page" \
    >>"$work/minibrowser.log" 2>&1 {to_server}>&- {from_server}<&- &
  browser=$!
  pids+=("$browser")
  wait_until browser_window || fail "MiniBrowser's window never showed"
  # shellcheck disable=SC2086 # the width and the height
  xdotool windowsize --sync "$(browser_window)" $window_size
}
stop_engine() {
  kill "$browser"
  wait "$browser" 2>/dev/null || true
}
bare_engine_mib() {
  page=$1
  bare_engine
  settled_pss_mib "$browser"
  stop_engine
}
# A first engine with the inspector finds the toolbar's height (and starts the accessibility bus
# and registry, which every web process started after them then serves, as the program's did).
page=about:blank inspector=$(free_address)
bare_engine WEBKIT_INSPECTOR_HTTP_SERVER="$inspector"
wait_until inspector_up || fail "MiniBrowser's page was not inspectable"
read -r width height <<<"$window_size"
shown=$(page_copy "$inspector" size)
window_size="$((2 * width - ${shown%x*})) $((2 * height - ${shown#*x}))"
# shellcheck disable=SC2086
xdotool windowsize --sync "$(browser_window)" $window_size
wait_until page_has_size "$page_size" ||
  fail "MiniBrowser's page did not take the size $page_size (window ${window_size/ /x})"
stop_engine
static_page=file://$work/static/index.html
echo "anchors: ${anchor_env[*]:+${anchor_env[*]} }MiniBrowser ${anchor_args[*]}," \
  "its page $page_size as the program's (window ${window_size/ /x};" \
  "not taken: the cache model of one document):" \
  "about:blank, and the program's page idle as a static copy ($copied)"
empty_before=$(bare_engine_mib about:blank)
cat "$work/last-sample.txt"
static_before=$(bare_engine_mib "$static_page")
cat "$work/last-sample.txt"

# --- Measured: the start with the kept copy, idle with the list shown.
asked=$(ask count GET /v1/conversations)
"$app" >"$work/program.log" 2>&1 {to_server}>&- {from_server}<&- &
program=$!
pids+=("$program")
wait_until window_of '^Zelto$' || fail "the main window never showed"
wait_until lists_asked "$asked" || fail "the program did not refresh its chat list"
idle=$(settled_pss_mib "$program")
cat "$work/last-sample.txt"
own_file_kib "$program"

# --- The long chat heads the list.
history=/v1/conversations/c0000000-0000-4000-8000-00000000f001/messages
history_asked() { [ "$(ask count GET "$history")" -gt 0 ]; }
xdotool mousemove --window "$(window_of '^Zelto$')" 200 120 click 1
wait_until history_asked || fail "the long chat did not open"
open=$(settled_pss_mib "$program")
cat "$work/last-sample.txt"
kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"

empty_after=$(bare_engine_mib about:blank)
cat "$work/last-sample.txt"
static_after=$(bare_engine_mib "$static_page")
cat "$work/last-sample.txt"
mean() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (a + b) / 2 }'; }
empty=$(mean "$empty_before" "$empty_after")
static=$(mean "$static_before" "$static_after")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "memory (PSS, MiB, the program with its WebKit processes; the anchors: the bare engine" \
  "on an empty page, $empty_before before and $empty_after after, and on the static copy," \
  "$static_before before and $static_after after):"
printf '  %-32s %8s %8s %6s %8s %6s %6s\n' case figure empty ratio static ratio goal
printf '  %-32s %8s %8s %6s %8s %6s %6s\n' "idle, $chats chats" "$idle" "$empty" \
  "$(ratio "$idle" "$empty")" "$static" "$(ratio "$idle" "$static")" 1.2
printf '  %-32s %8s %8s %6s %8s %6s %6s\n' "a $messages-message chat open" "$open" "$empty" \
  "$(ratio "$open" "$empty")" "$static" "$(ratio "$open" "$static")" 1.5
echo quit >&"$to_server"
