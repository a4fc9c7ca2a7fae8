#!/usr/bin/env bash
# Files in the real program against the scenario server, under Xvfb with a private D-Bus session
# and an unlocked gnome-keyring, driven with the keyboard and clicks as a person would; the
# server's record says what was sent and the program's log what the page read through the
# local-file scheme. Signed in as alice, one case a run:
#   video  bob's MP4 in the chat "Clips" opened in the media viewer: downloaded into the file
#          cache, read back by range requests of kind v, each answered 206, and played from
#          them to its end (e2e-video-viewer.png).
#   voice  a voice note recorded in the group "Design team" from WebKit's mock microphone (the program
#          given is a test host of it that records from the mock devices) and sent: it arrives
#          as audio/mp4, an MP4 file named voice.m4a, in a message of kind voice.
#   paste  a picture on the X clipboard (offered as image/png only, as a screenshot tool does),
#          pasted with Ctrl+V into the group's composer and sent: the server holds it
#          whole as image.png, the message names it, and the page shows it from the sent
#          message through kind a (e2e-pasted-picture.png).
# Both send into a group: a direct chat's first file would start its encryption, which this run
# does not set up.
# Usage: files_e2e.sh video|voice|paste <program> <scenario server> <build folder> <MP4 file>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
case=$1
app=$2
scenario=$3
build=$4
video=$5
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

if [ "$case" = paste ] && ! command -v xclip >/dev/null; then
  missing_requirement "the program xclip"
fi
session_program_reexec "$@"
session_program_desktop
export QZ_LOG=$QZ_LOG,zelto::desktop::file_scheme=debug
server_args=("$work/ca.pem")
[ "$case" = video ] && server_args+=(--video "$video")
session_scenario "$scenario" "${server_args[@]}"
# Xvfb keeps no copy of the server's pipes.
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

# The local-file answers the program logged for a kind and attachment, one a line.
answers_of() { { grep -F 'local file answered' "$work/first.log" || true; } | grep -F "path=/$1%2F$2" || true; }

# The first row of the chat list, where the chat with the newest message stands, and the second,
# where the group stands below the direct chat.
first_row=(180 120)
group_row=(180 186)
group=c0000000-0000-4000-8000-00000000e001
video_attachment=a0000000-0000-4000-8000-00000000c11f
# The composer's text area, and the video's tile in the open chat.
composer=(800 780)
video_tile=(590 580)
posts=/v1/conversations/$group/messages

start_program first
sign_in_with_keyboard alice alice-password
opened=$(answer_count chat_open)
if [ "$case" = video ]; then click "${first_row[@]}"; else click "${group_row[@]}"; fi
wait_until answered chat_open $((opened + 1)) || fail "the chat was not opened"
settle "in the chat"

# The attachment the message posted in the group names.
posted_attachment() {
  ask last-body POST "$posts" | grep -oE '"attachment_ids?": ?\[?"[0-9a-f-]+"' | grep -oE '[0-9a-f-]{36}'
}

case $case in
video)
  click "${video_tile[@]}"
  downloaded() { count_is GET "/v1/files/$video_attachment" 1; }
  wait_until downloaded || fail "opening the video did not download it"
  ranged() { answers_of v "$video_attachment" | grep -qE 'range="bytes=0-[0-9]+" status=206'; }
  wait_until ranged || fail "the video was not read by range requests: $(answers_of v "$video_attachment")"
  # Played to its end, the viewer holds the clip's last frame, its white ball in the middle of
  # the screen (where the loading note has a few white letters at most).
  played() {
    settled && [ "$(convert "$work/settle-b.png" -crop 64x48+608+410 +repage -fuzz 10% \
      -fill black +opaque white -fill white -opaque white -format '%[fx:mean*w*h]' info:)" -gt 600 ]
  }
  wait_until played || fail "the video never played to its end"
  cp "$work/settle-b.png" "$build/e2e-video-viewer.png"
  answers_of v "$video_attachment" | grep -vq 'status=206' &&
    fail "a read of the video was not answered 206: $(answers_of v "$video_attachment")"
  echo "video answers: $(answers_of v "$video_attachment" | sed 's/.*path=/path=/')"
  ;;
voice)
  click "${composer[@]}"
  settle "in the composer"
  shot "$work/composing.png"
  keys ctrl+shift+m
  # The recording's clock and level meter never settle.
  recording() { shot "$work/recording.png" && ! same_picture "$work/composing.png" "$work/recording.png"; }
  wait_until recording || fail "the recording never started"
  # The note's length: more than the second a voice note needs at least.
  sleep 2
  keys ctrl+shift+m
  wait_until count_is POST "$posts" 1 || fail "the voice note was not sent"
  body_has POST "$posts" '"kind": *"voice"' || fail "the voice note was sent as another kind"
  attachment=$(posted_attachment) || fail "the message names no attachment"
  held=$(ask upload "$attachment")
  # Named and typed as the page recorded it, held whole, and an MP4 file.
  whole() {
    [[ $held =~ ^voice\.m4a\ audio/mp4\ voice\ ([0-9]+)\ ([0-9]+)\ ftyp$ ]] &&
      [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] && [ "${BASH_REMATCH[1]}" -gt 0 ]
  }
  whole || fail "the server holds of the voice note: $held"
  echo "voice note: $held"
  ;;
paste)
  # A magenta picture, a colour nothing else on the page has.
  convert -size 240x160 xc:'#ff00ff' "$work/pasted.png"
  xclip -quiet -selection clipboard -target image/png -in "$work/pasted.png" \
    >"$work/xclip.log" 2>&1 {to_server}>&- {from_server}<&- &
  pids+=("$!")
  offered() { xclip -selection clipboard -target TARGETS -out | grep -qx image/png; }
  wait_until offered || fail "the picture never reached the clipboard"
  click "${composer[@]}"
  settle "in the composer"
  keys ctrl+v
  # The pasted picture waits in the tray above the composer, which grows with it.
  settle "with the picture pasted"
  shot "$work/staged.png"
  keys Return
  wait_until count_is POST "$posts" 1 || fail "the pasted picture was not sent"
  attachment=$(posted_attachment) || fail "the message names no attachment: $(ask last-body POST "$posts")"
  held=$(ask upload "$attachment")
  whole() {
    [[ $held =~ ^image\.png\ image/png\ [a-z]+\ ([0-9]+)\ ([0-9]+)\ -$ ]] &&
      [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] &&
      [ "${BASH_REMATCH[1]}" -eq "$(stat -c %s "$work/pasted.png")" ]
  }
  whole || fail "the server holds of the pasted picture: $held"
  shown() { answers_of a "$attachment" | grep -q 'status=200'; }
  wait_until shown || fail "the sent picture was not read through kind a: $(answers_of a "$attachment")"
  # Its tile in the timeline: a large patch of the picture's magenta.
  drawn() {
    settled && [ "$(convert "$work/settle-b.png" -fuzz 5% -fill black +opaque '#ff00ff' \
      -fill white -opaque '#ff00ff' -format '%[fx:mean*w*h]' info:)" -gt 20000 ]
  }
  wait_until drawn || fail "the sent picture is not on the screen"
  cp "$work/settle-b.png" "$build/e2e-pasted-picture.png"
  echo "pasted picture: $held; $(answers_of a "$attachment" | sed 's/.*path=/path=/' | head -n1)"
  ;;
*) fail "no case $case" ;;
esac
stop_program
echo quit >&"$to_server"
echo "PASS"
