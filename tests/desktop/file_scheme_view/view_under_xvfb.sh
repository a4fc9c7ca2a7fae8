#!/usr/bin/env bash
# The real program under Xvfb reads alice's files through the local-file scheme as the page
# does: the page's fetch() of a voice note (kind a, from the server) passes CORS from the page's
# origin, the same fetch from a frame of another origin is refused, and a cached MP4 (kind v)
# plays in a <video> element by range requests, each answered with 206.
# Usage: view_under_xvfb.sh <test program> <media server> <MP4 file>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
server=$2
video=$3
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_program_reexec "$@"
session_program_desktop
export QZ_LOG=info,zelto::desktop::file_scheme=debug

printf 'voice-note-bytes' >"$work/voice.m4a"
"$server" "$work/ca.pem" "$video" "$work/voice.m4a" >"$work/base_url" 2>"$work/server.log" &
pids+=("$!")
wait_until test -s "$work/base_url" || fail "the server did not start"
cat /etc/ssl/certs/ca-certificates.crt "$work/ca.pem" >"$work/roots.pem"
mount --bind "$work/roots.pem" /etc/ssl/certs/ca-certificates.crt ||
  fail "could not add the server's CA to the trust roots"
mkdir -p "$XDG_CONFIG_HOME/duv.ed.oridera"
printf '{"server_url":"%s"}\n' "$(head -1 "$work/base_url")" >"$XDG_CONFIG_HOME/duv.ed.oridera/server.json"

session_xvfb 1280x800x24
# With ZELTO_MAIN_THREAD_RELEASE (tests/support/main_thread_release) loaded, the log names any
# engine object that the answers let go of off the main thread.
release_check=()
[ -z "${ZELTO_MAIN_THREAD_RELEASE:-}" ] ||
  release_check=("LD_PRELOAD=$ZELTO_MAIN_THREAD_RELEASE")
env "${release_check[@]}" ZELTO_TEST_CACHED_VIDEO="$video" "$app" >"$work/app.log" 2>&1 &
pids+=("$!")

# The log quotes each payload, its inner quotes escaped: read it back as plain JSON.
payload() {
  { grep -F "step=$1 payload=" "$work/app.log" || true; } | head -1 |
    sed -e 's/.*payload="//' -e 's/"$//' -e 's/\\"/"/g'
}
reached() { grep -qE 'step=(played|failed) ' "$work/app.log"; }
wait_until reached || fail "the page never finished"
failed=$(payload failed)
[ -z "$failed" ] || fail "the page failed: $failed"

voice=$(payload voice)
[ "$voice" = '{"status":200,"type":"audio/mp4","text":"voice-note-bytes"}' ] ||
  fail "the page's fetch of the voice note: $voice"
foreign=$(payload foreign)
[ "$foreign" = '"refused"' ] || fail "a frame of another origin read the voice note: $foreign"
played=$(payload played)
grep -qF '"width":64,"height":48' <<<"$played" || fail "the video did not play as it is: $played"

# The video came in ranges of 2,000 bytes, each answered 206.
answers=$({ grep -F 'local file answered' "$work/app.log" || true; } | grep -F "v%2F" || true)
[ "$(grep -c 'range="bytes=[0-9]*-[0-9]*" status=206' <<<"$answers")" -ge 3 ] ||
  fail "the video was not read by range requests: $answers"
if grep -F 'main-thread-release:' "$work/app.log"; then
  fail "an engine object was released off the main thread"
fi
echo "voice: $voice; another origin: $foreign; played: $played"
echo "video answers:"
echo "$answers" | sed 's/.*path=/  path=/'
