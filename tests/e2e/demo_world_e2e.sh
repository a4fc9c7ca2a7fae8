#!/usr/bin/env bash
# The demo's world in the real program, under Xvfb with a private D-Bus session, an unlocked
# gnome-keyring and Debian's dunst, as a newcomer tries it after `scripts/run --demo`: Maya is
# signed in by the core's own sign-in, and the window is driven with the keyboard and the mouse
# as a person would. In the lunch club she writes, edits her message, reacts to it, pins it and
# forwards it to the design team, where she deletes the copy (a direct chat's first message would
# start its encryption, which the demo does not set up); she mutes Omar's chat, leaves a
# draft in the group, adds a profile photo and makes a sticker pack with a sticker, searches a
# word shown on the screen, reads Layla's chat and sees its mark stay gone when the list is loaded
# again, and a message into another chat shows a notification. Then, in Arabic, the list, Omar's
# chat and the search again. After every step the server's record says the program asked what
# that step asks, no request of the run was refused, and no error notice is on the screen.
# Screenshots in the build folder: demo-e2e-{list,chat,search,stickers}-en.png and
# demo-e2e-{list,chat,search}-ar.png.
# Usage: demo_world_e2e.sh <zelto program> <scenario server> <sign-in program> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
sign_in=$3
build=$4
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

command -v dunst >/dev/null || { echo "SKIP: dunst is missing"; exit 77; }
session_program_reexec "$@"
session_program_desktop
# The world's live messages a second apart, so that the list has settled before the first step.
session_scenario "$scenario" "$work/ca.pem" --world demo --live-interval 1
read -r login password _ _ <<<"$(ask sign-in)"
"$sign_in" "$login" "$password" >"$work/sign-in.log" 2>&1 || fail "the demo's person could not sign in"
mkdir -p "$XDG_DATA_HOME/duv.ed.oridera"
printf '{"start_hidden":false,"tray":false}' >"$XDG_DATA_HOME/duv.ed.oridera/general.json"
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-
# Notifications in the corner left of the window (1280x800, centred), away from what is clicked.
mkdir -p "$XDG_CONFIG_HOME/dunst"
printf '[global]\n    origin = bottom-left\n    offset = 0x0\n    width = 150\n' \
  >"$XDG_CONFIG_HOME/dunst/dunstrc"
session_notifications || fail "dunst did not take the notifications"

omar=$(ask chat-of omar)
lunch=$(ask chat-of Lunch club)
design=$(ask chat-of Design team)
layla=$(ask chat-of layla)
riyadh=$(ask chat-of مشروع الرياض)

# The places clicked are those of the page's layout in a 1280x800 window: the composer, the
# newest own bubble above it (before and after a reaction row takes room under it), the chat
# panel's Mute, the settings' sections and buttons, the sticker pack dialog's buttons.
composer=(640 780) own_bubble=(1120 697) own_bubble_reacted=(1120 668) panel_close=(1250 26)
mute=(1120 244) add_photo=(652 145) stickers_section=(49 222) new_pack=(918 130)
add_stickers=(395 455) add_sticker=(788 649) appearance_section=(60 108) arabic=(853 132)

tabs() { local n; for ((n = 0; n < $1; n++)); do keys Tab; done; }
# A chat opened from the command palette by its name, the surest way while the list reorders.
open_chat() {
  keys ctrl+k
  settle "on the palette"
  typed "$1"
  settle "with $1 found"
  keys Return
  settle "in the chat $1"
}
# The message menu of the bubble at X Y, its focus on the first quick reaction.
bubble_menu() {
  xdotool mousemove --window "$window" "$1" "$2" click 3
  settle "on the message menu"
}
# A file chosen in GTK's file dialog, opened by a click at X Y, by typing its path. Without a
# window manager nothing gives the new dialog the focus, so the keys are sent to it.
choose_file() {
  click "$1" "$2"
  wait_until file_dialog_shown || fail "no file dialog opened"
  dialog=$(other_window)
  xdotool windowfocus --sync "$dialog"
  wait_until dialog_settled || fail "the file dialog never settled"
  keys ctrl+l
  typed "$3"
  # The path's completion may take the first Enter; the second opens the file.
  wait_until dialog_settled || fail "the file dialog never settled"
  keys Return
  wait_seconds=3 wait_until dialog_closed || keys Return
  wait_until dialog_closed || fail "the file dialog did not take $3"
}
dialog_closed() { ! file_dialog_shown; }
other_window() { xdotool search --onlyvisible --pid "$program" --name . | grep -vx "$window" | head -n1; }
file_dialog_shown() { other_window | grep -q .; }
dialog_settled() { settled "$dialog"; }

# No request of the run has been refused, and no error notice is on the screen: the page's
# notices sit in a band above the window's bottom edge, an error one with icons of the danger
# colour, which nothing else there has (the brand's red of own bubbles and the send button is
# another).
error_pixels() {
  convert "$1" -crop 1280x70+0+725 +repage -fuzz 3% -fill '#00ff00' -opaque '#bb2729' \
    -fill black +opaque '#00ff00' -format '%[fx:int(mean.g*w*h)]' info:
}
clean() {
  local refusals
  refusals=$(ask refusals)
  [ "$refusals" = none ] || fail "after $1 the server had refused: $refusals"
  shot "$work/clean.png"
  [ "$(error_pixels "$work/clean.png")" -eq 0 ] || {
    cp "$work/clean.png" "$build/demo-e2e-error.png"
    fail "after $1 an error notice is on the screen (demo-e2e-error.png)"
  }
}

start_program demo
wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
sockets_open() { [ "$(ask sockets)" -ge 1 ]; }
wait_until sockets_open || fail "the live connection never opened"
live_done() { [ "$(ask live-left)" -eq 0 ]; }
wait_until live_done || fail "the world's live messages never came"
settle "on the list"
shot "$build/demo-e2e-list-en.png"
clean "the start"

# --- Writing in the lunch club, then changing the message.
open_chat Lunch
click "${composer[@]}"
typed 'See you at the coffee machine'
keys Return
wait_until count_is POST "/v1/conversations/$lunch/messages" 1 || fail "the message was not sent"
settle "with the message sent"
mine=$(ask newest "$lunch")
keys Up
settle "on the edit"
typed ' in five'
keys Return
wait_until count_is PATCH "/v1/messages/$mine" 1 || fail "the edit was not sent"
body_has PATCH "/v1/messages/$mine" 'coffee machine in five' || fail "the edit sent the wrong text"
settle "with the message edited"
clean "the edit"

bubble_menu "${own_bubble[@]}"
keys Return
wait_until count_is PUT "/v1/messages/$mine/reactions/%F0%9F%91%8D" 1 || fail "no reaction was sent"
settle "with the reaction"
clean "the reaction"

# Past the six quick reactions, "+", Reply, "Reply in thread", "Copy text" and Forward.
bubble_menu "${own_bubble_reacted[@]}"
tabs 11
keys Return
wait_until count_is PUT "/v1/messages/$mine/pin" 1 || fail "the message was not pinned"
settle "with the message pinned"
shot "$build/demo-e2e-chat-en.png"
clean "the pin"

bubble_menu "${own_bubble_reacted[@]}"
tabs 10
keys Return
settle "on the forward dialog"
typed Design
settle "with the group found"
# Past "Without sound" to the one chat found.
tabs 2
keys Return
wait_until count_is POST "/v1/conversations/$design/forward" 1 || fail "the message was not forwarded"
settle "in the group the copy went to"
clean "the forward"

# The copy in the group: past the reactions, Reply, "Reply in thread", "Copy text", Forward,
# Pin, "Who read it", Select and Edit; the dialog then opens on its "for everyone" box.
copy=$(ask newest "$design")
bubble_menu "${own_bubble[@]}"
tabs 15
keys Return
settle "on the delete dialog"
tabs 2
keys Return
wait_until count_is DELETE "/v1/messages/$copy" 1 || fail "the copy was not deleted"
settle "with the copy deleted"
[ "$(ask newest "$lunch")" = "$mine" ] || fail "deleting the copy changed the lunch club"
clean "the deletion"

# --- Omar's chat muted from its panel, for the first of the choices.
open_chat Omar
keys ctrl+i
settle "with the panel open"
click "${mute[@]}"
settle "on the mute choices"
keys Return
wait_until count_is PUT "/v1/conversations/$omar/settings" 1 || fail "the chat was not muted"
body_has PUT "/v1/conversations/$omar/settings" '"muted_until": *"2' || fail "the mute sent no time"
click "${panel_close[@]}"
settle "with the panel closed"
clean "the mute"

# --- A draft left in the group when another chat is opened.
open_chat Design
click "${composer[@]}"
typed 'Notes for the landing page review'
open_chat Omar
wait_until count_above PUT "/v1/conversations/$design/draft" 0 || fail "the draft was not kept"
body_has PUT "/v1/conversations/$design/draft" 'landing page review' || fail "the draft has the wrong text"
clean "the draft"

# --- A profile photo and a sticker pack with one sticker, from pictures picked in the dialog.
convert -size 256x256 gradient:'#e0162f-#5a1e6e' "$work/maya.png"
convert -size 512x512 xc:none -fill '#e0162f' -draw 'circle 256,256 256,40' "$work/sticker.png"
keys ctrl+comma
settle "in the settings"
choose_file "${add_photo[@]}" "$work/maya.png"
wait_until count_is PUT /v1/me/photo 1 || fail "the photo was not set"
settle "with the photo"
clean "the photo"

click "${stickers_section[@]}"
settle "in the stickers section"
click "${new_pack[@]}"
settle "on the new pack"
typed 'Office life'
keys Return
wait_until count_is POST /v1/sticker-packs 1 || fail "the pack was not made"
settle "in the new pack"
choose_file "${add_stickers[@]}" "$work/sticker.png"
settle "on the new sticker"
click "${add_sticker[@]}"
pack_sticker() { [ "$(ask count-matching POST 'v1/sticker-packs/*/stickers')" -eq 1 ]; }
wait_until pack_sticker || fail "the sticker was not added"
settle "with the sticker in the pack"
shot "$build/demo-e2e-stickers-en.png"
clean "the sticker"
keys Escape
settle "with the pack closed"
keys Escape
settle "back in the chats"

# --- A word shown on the screen, found by the server's search.
search_for() {
  searches_before=$(count GET /v1/search/messages)
  keys ctrl+k
  settle "on the palette"
  typed "$1"
  settle "with the query typed"
  keys ctrl+Return
  searched() { count_above GET /v1/search/messages "$searches_before"; }
  wait_until searched || fail "no search was asked"
  settle "on the results"
}
search_for icons
shot "$build/demo-e2e-search-en.png"
clean "the search"
keys Escape
settle "out of the search"

# --- Layla's chat read; loaded again, the list keeps it read (the Unread tab's count holds).
open_chat layla
wait_until count_above POST "/v1/conversations/$layla/read" 0 || fail "the chat was not read"
settle "with the chat read"
unread_tab() { convert "$1" -crop 80x24+50+57 +repage "$2"; }
shot "$work/read.png"
unread_tab "$work/read.png" "$work/unread-before.png"
lists=$(count GET /v1/conversations)
ask close-sockets >/dev/null
wait_until count_above GET /v1/conversations "$lists" || fail "the list was not loaded again"
wait_until sockets_open || fail "the live connection did not come back"
settle "with the list loaded again"
shot "$work/reloaded.png"
unread_tab "$work/reloaded.png" "$work/unread-after.png"
same_picture "$work/unread-before.png" "$work/unread-after.png" ||
  fail "the list's unread marks changed when it was loaded again"
clean "the list's refresh"

# --- A message into a chat that is not open shows a notification through dunst.
ask publish-message "$riyadh" 'الاجتماع بعد نصف ساعة' >/dev/null
notified() { [ "$(($(dunstctl count displayed) + $(dunstctl count history)))" -ge 1 ]; }
wait_until notified || fail "no notification was shown"

# --- In Arabic: the list, Omar's chat and the search.
keys ctrl+comma
settle "in the settings"
click "${appearance_section[@]}"
settle "in the appearance section"
click "${arabic[@]}"
in_arabic() { body_has PATCH /v1/me '"locale": *"ar"'; }
wait_until in_arabic || fail "choosing Arabic did not reach the account"
keys Escape
settle "in Arabic"
shot "$build/demo-e2e-list-ar.png"
same_picture "$build/demo-e2e-list-en.png" "$build/demo-e2e-list-ar.png" &&
  fail "the list looks the same in Arabic"
open_chat Omar
shot "$build/demo-e2e-chat-ar.png"
clean "opening Omar's chat in Arabic"
search_for icons
shot "$build/demo-e2e-search-ar.png"
clean "the search in Arabic"

stop_program
echo quit >&"$to_server"
echo "PASS"
