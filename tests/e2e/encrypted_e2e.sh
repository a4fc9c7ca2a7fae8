#!/usr/bin/env bash
# Encrypted chats in the real program against the scenario server's encrypted world, under
# Xvfb: alice and bob each run the program in a home of their own, with a display, a D-Bus
# session and an unlocked gnome-keyring of their own, driven with the keyboard and clicks as a
# person would, each step waiting for the server's record or for the window to show it. Both set
# encryption up from the dialog the window offers (the twelve words copied as a person writes
# them down, the three it asks for typed back), alice in English and bob in Arabic; alice starts
# their direct chat with its first message, bob answers, alice sends a picture picked in the
# file dialog, bob asks a poll and alice votes, and each sees what the other sent. Random
# markers in the texts, the picture's file name, the question and the options are then found in
# nothing the server was sent (requests and live frames), in no file of the two homes but bob's
# decrypted copy of the picture, and in no log. Before that alice adds a second computer, in a
# third home, by typing her twelve words into the recovery dialog it offers: her first computer
# tells her "A new computer can now read your encrypted chats.", and the new one's devices list
# shows both reading them. Then she links a third one, in Arabic, from her first: the code it
# shows is copied off its window and typed into the first one's "Link a computer", once with a
# digit wrong (the new computer shows another code) and once right, after which the new computer
# shows the direct chat with everything sent before it came. Screenshots are left in the build
# folder: the set-up's words in English and Arabic (e2e-encryption-setup-en.png,
# e2e-encryption-setup-ar.png), the chat as each sees it (e2e-encrypted-chat-en.png,
# e2e-encrypted-chat-ar.png), the notice of the new computer (e2e-computer-added.png), the
# devices list (e2e-encrypted-devices.png), a new computer's code in English and Arabic
# (e2e-link-this-computer-en.png, e2e-link-this-computer-ar.png), "Link a computer" with a code
# typed in English and with none waiting in Arabic (e2e-link-a-computer-en.png,
# e2e-link-a-computer-ar.png) and the chat as the linked computer shows it
# (e2e-linked-chat-ar.png).
# Usage: encrypted_e2e.sh <zelto program> <scenario server> <marker scan program> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
marker_files=$3
build=$4
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e_computers.sh"

command -v xclip >/dev/null || missing_requirement "the program xclip"
command -v dbus-daemon >/dev/null || missing_requirement "the program dbus-daemon"
session_program_reexec "$@"
session_work
wait_seconds=60 wait_step=0.1 fail_log_lines=60
[ -z "${ASAN_OPTIONS:-}" ] || wait_seconds=300
export NO_COLOR=1 QZ_LOG=info,zelto::desktop::bridge=debug NO_AT_BRIDGE=1 LANG=C.UTF-8
session_home
session_scenario "$scenario" "$work/ca.pem" --world encrypted

# --- Each person's own computer: a home, a session bus with an unlocked keyring, and a display.

count_above_matching() { [ "$(ask count-matching "$1" "$2")" -gt "$3" ]; }

# Encryption set up on the current computer from the dialog the window offers by itself: its
# words copied as a person writes them down, then the three it asks for typed back. The Nth
# set-up the server has seen; the dialog's steps pictured as FILE-words.png and FILE-check.png.
set_up_encryption() {
  local n=$1 pictures=$2 words asked position
  # The window offers the set-up once it knows this computer's status and whether encryption is
  # required; the intro opens on its first button, and Continue is the next.
  wait_until answered e2e_status 1 || fail "the encryption status was never answered"
  wait_until answered e2e_required 1 || fail "whether encryption is required was never answered"
  settle "on the offered set-up"
  keys Tab Return
  wait_until answered e2e_begin_setup 1 || fail "the set-up did not begin"
  settle "on the recovery words"
  shot "$pictures-words.png"
  mapfile -t words < <(copied | grep -E '^[a-z]+$')
  [ "${#words[@]}" -eq 12 ] || fail "the dialog shows ${#words[@]} words, not twelve"
  printf -v "${current}_words" '%s' "${words[*]}"
  # Clicked: the step's buttons replaced the focused one, so where Tab would go depends on when
  # the page drew them.
  place wrote_them_down
  settle "on the words' check"
  # From the first field, past the three, to Back: the fields' labels say which words it asks.
  keys Tab Tab Tab
  local labels
  labels=$(copied)
  mapfile -t asked < <(sed -nE 's/^(Word|الكلمة) ([0-9]+)$/\2/p' <<<"$labels")
  [ "${#asked[@]}" -eq 3 ] || fail "the check asks for ${#asked[@]} words: $labels"
  keys shift+Tab shift+Tab shift+Tab
  for position in "${asked[@]}"; do typed "${words[position - 1]}"; keys Tab; done
  shot "$pictures-check.png"
  keys shift+Tab Return
  wait_until count_is PUT /v1/e2e/recovery "$n" || fail "no recovery key reached the server"
  wait_until answered e2e_finish_setup 1 || fail "the set-up did not finish"
  settle "with encryption set up"
  shot "$pictures-done.png"
  keys Return
  settle "back in the window"
}

computer alice
computer bob
# The places clicked are those of the page's layout in a 1280x800 window, the Arabic one
# mirrored: the sign-in page's Arabic and its login field once in Arabic, and in English and
# Arabic the set-up's "I wrote them down", the first row of the chat list, the empty top of the
# timeline, the composer's text area and its poll button, the poll's first option and the
# settings' security section with an empty place beside it.
arabic_on_sign_in=(241 189) login_field_ar=(943 383)
declare -A spots=(
  [first_row.en]="180 120" [first_row.ar]="1100 120"
  [timeline_top.en]="820 100" [timeline_top.ar]="460 100"
  [composer.en]="800 780" [composer.ar]="480 780"
  [poll_button.en]="431 777" [poll_button.ar]="849 777"
  [first_option.en]="500 604" [security_section.en]="50 298" [beside_section.en]="1100 700"
  [security_section.ar]="1240 325" [link_computer.ar]="514 235"
  [link_computer.en]="702 231" [link_code_field.en]="383 388"
  [wrote_them_down.en]="836 540" [wrote_them_down.ar]="396 557"
)
# shellcheck disable=SC2034 # read through `place`
alice_language=en bob_language=ar

# --- Both set encryption up from the dialog the window offers once signed in: alice in
# English, bob in Arabic, chosen on the sign-in page.
start_on alice
sign_in_as alice alice-password 1
settle "alice signed in"
set_up_encryption 1 "$work/alice-setup"
cp "$work/alice-setup-words.png" "$build/e2e-encryption-setup-en.png"

start_on bob
wait_until start_screen_gone || fail "bob's sign-in page never settled"
# The sign-in card grows once the sign-up policy has answered, so it is pictured after that.
wait_until answered signup_config 1 || fail "bob's sign-in page never had the sign-up policy"
settle "on bob's sign-in page"
shot "$work/bob-signin.png"
wait_until chose_arabic "$work/bob-signin.png" ||
  fail "choosing Arabic changed nothing on bob's sign-in page"
click "${login_field_ar[@]}"
sign_in_as bob bob-password 2
settle "bob signed in"
set_up_encryption 2 "$work/bob-setup"
cp "$work/bob-setup-words.png" "$build/e2e-encryption-setup-ar.png"
same_picture "$build/e2e-encryption-setup-en.png" "$build/e2e-encryption-setup-ar.png" &&
  fail "the set-up looks the same in Arabic"
[ "$(ask count PUT /v1/e2e/account-key)" -eq 2 ] || fail "not both account keys reached the server"

# Random markers, each in one thing the two send each other.
first_text=$(marker) reply_text=$(marker) file_marker=$(marker) question=$(marker)
option_a=$(marker) option_b=$(marker)
markers=("$first_text" "$reply_text" "$file_marker" "$question" "$option_a" "$option_b")

# --- Alice starts the direct chat with bob, found by username, with its first message.
as alice
keys ctrl+n
settle "on the new-chat dialog"
typed @bob
wait_until count_above GET /v1/people/lookup 0 || fail "bob was not looked up"
settle "with bob found"
keys Tab Return
settle "with bob picked"
keys Return
wait_until count_is POST /v1/conversations 1 || fail "the direct chat was not made"
settle "in the new chat"
typed "Hello Bob $first_text"
keys Return
wait_until count_matching_is POST 'v1/conversations/*/e2e/start' 1 || fail "the chat's encryption was not started"
wait_until posted 1 || fail "the first message was not sent encrypted"

# --- Bob finds the chat in his list, reads it and answers.
as bob
wait_until shows "Alice Example" || fail "bob's list never showed the new chat"
place first_row
wait_until shows "$first_text" || fail "bob does not see alice's first message"
place composer
typed "Hi Alice $reply_text"
keys Return
wait_until posted 2 || fail "bob's answer was not sent encrypted"
as alice
wait_until shows "$reply_text" || fail "alice does not see bob's answer"

# --- Alice sends a picture, picked with Ctrl+U in the system's file dialog, its path typed.
mkdir -p "$work/pictures"
picture=$work/pictures/beach-$file_marker.png
# A magenta picture, a colour nothing else on the page has.
convert -size 240x160 xc:'#ff00ff' "$picture"
place composer
keys ctrl+u
file_dialog() { xdotool search --onlyvisible --name '.' | grep -vx "$window" | head -n1; }
wait_until file_dialog || fail "no file dialog opened"
dialog=$(file_dialog)
# The path goes into the dialog's location field, opened with Ctrl+L once the dialog has
# settled, and is taken with Enter once the field has settled on it.
wait_until settled "$dialog" || fail "the file dialog never settled"
keys ctrl+l
wait_until settled "$dialog" || fail "the file dialog never opened its location field"
typed "$picture"
wait_until settled "$dialog" || fail "the file dialog never settled on the path"
keys Return
dialog_gone() { ! xdotool search --onlyvisible --name '.' | grep -qx "$dialog"; }
wait_until dialog_gone || fail "the file dialog did not take the picture"
settle "with the picture staged"
keys Return
wait_until posted 3 || fail "the picture was not sent encrypted"
as bob
# Its tile in bob's timeline: a large patch of the picture's magenta, from his decrypted copy.
drawn() {
  settled && [ "$(convert "$work/settle-b.png" -fuzz 5% -fill black +opaque '#ff00ff' \
    -fill white -opaque '#ff00ff' -format '%[fx:mean*w*h]' info:)" -gt 20000 ]
}
wait_until drawn || fail "bob does not see alice's picture"
decrypted_copies() { find "$work/bob" -path '*/e2e-files/*' -type f | grep -q .; }
decrypted_copies || fail "bob keeps no decrypted copy of the picture"

# --- Bob asks a poll: the question, then the two options, Enter going from one to the next;
# sent from the question's field.
place poll_button
settle "on the poll dialog"
typed "Lunch $question"
keys Tab
typed "Pizza $option_a"
keys Return
typed "Salad $option_b"
keys shift+Tab shift+Tab Return
wait_until posted 4 || fail "the poll was not sent encrypted"
as alice
for shown in "$question" "$option_a" "$option_b"; do
  wait_until shows "$shown" || fail "alice does not see bob's poll"
done

# --- Alice votes for the first option, which bob then sees counted.
before_vote=$(ask count-matching POST 'v1/conversations/*/e2e/messages')
place first_option
wait_until count_above_matching POST 'v1/conversations/*/e2e/messages' "$before_vote" ||
  fail "alice's vote was not sent encrypted"
as bob
wait_until shows "(1)" || fail "bob does not see alice's vote"

# --- Alice adds a second computer by typing her twelve words into the recovery dialog it
# offers once signed in: her first computer tells her so, and the new one lists both computers
# as reading her encrypted chats.
# The notice of the new computer: the dark toast over the middle of the composer.
toast_shown() {
  shot "$work/toast.png"
  [ "$(convert "$work/toast.png" -crop 464x36+408+740 +repage -fuzz 5% -fill black \
    +opaque '#262626' -fill white -opaque '#262626' -format '%[fx:mean*w*h]' info:)" -gt 8000 ]
}
as alice
toast_shown && fail "a notice shows on alice's first computer before the second one comes"
computer alice2
# shellcheck disable=SC2034 # read through `place`
alice2_language=en
start_on alice2
sign_in_as alice alice-password 3
wait_until answered e2e_status 1 || fail "the second computer never asked where it stands"
settle "on the recovery dialog"
shot "$work/recovery.png"
# shellcheck disable=SC2154 # kept by set_up_encryption
typed "$alice_words"
# Linking is offered above the words: the dialog it opens is pictured in English, then left,
# which cancels the link it began and gives the focus back to the offer, the words kept.
keys shift+Tab Return
wait_until answered e2e_link_begin 1 || fail "the second computer asked for no link"
settle "with the second computer's code"
shot "$build/e2e-link-this-computer-en.png"
keys Escape
wait_until answered e2e_link_cancel 1 || fail "leaving the link dialog did not cancel its link"
settle "back on the recovery dialog"
# Past the words, the lost-key link and Sign out to Recover. The notice shows for under two
# seconds, so alice's first computer is watched from then on.
keys Tab Tab Tab Tab Return
as alice
wait_until toast_shown || fail "alice's first computer did not tell her of the second"
cp "$work/toast.png" "$build/e2e-computer-added.png"
as alice2
wait_until answered e2e_recover 1 || fail "the recovery words were not taken"
settle "with the second computer recovered"
keys ctrl+comma
settle "in the second computer's settings"
place security_section
settle "in the security section"
both_listed() { [ "$(place security_section && copied | grep -c '^Encrypted chats since')" -eq 2 ]; }
wait_until both_listed || fail "the devices list does not show both computers reading the chats"
# The copy's selection cleared by a click beside the section.
place beside_section
settle "with the devices listed"
shot "$build/e2e-encrypted-devices.png"

# --- Alice links a third computer, in Arabic, from her first one. The new computer's recovery
# dialog offers to link it with that one instead; the code it then shows is selected and copied
# off its window as a person reads it, and typed into "Link a computer" in the first computer's
# security settings: first with a digit wrong, so the new computer shows another code, then
# right. The new computer then takes the account key and the history, and shows the direct
# chat with the messages sent before it came.
# The code as the new computer's dialog shows it, copied with everything else of the page.
link_code() { copied | sed -nE 's/^([0-9]{3}) ([0-9]{3})$/\1\2/p' | head -n1; }
shown_code() { [ -n "$(link_code)" ]; }
computer alice3
# shellcheck disable=SC2034 # read through `place`
alice3_language=ar
start_on alice3
wait_until start_screen_gone || fail "the third computer's sign-in page never settled"
wait_until answered signup_config 1 || fail "the third computer never had the sign-up policy"
settle "on the third computer's sign-in page"
shot "$work/alice3-signin.png"
wait_until chose_arabic "$work/alice3-signin.png" ||
  fail "choosing Arabic changed nothing on the third computer's sign-in page"
click "${login_field_ar[@]}"
sign_in_as alice alice-password 4
wait_until answered e2e_status 1 || fail "the third computer never asked where it stands"
settle "on the third computer's recovery dialog"
# From the words' field back to "Link with that computer instead".
keys shift+Tab Return
wait_until answered e2e_link_begin 1 || fail "the third computer asked for no link"
settle "with the third computer's code"
shot "$build/e2e-link-this-computer-ar.png"
wait_until shown_code || fail "the third computer shows no code"
first_code=$(link_code)

as alice
keys ctrl+comma
settle "in the first computer's settings"
place security_section
settle "in the first computer's security section"
place link_computer
wait_until answered e2e_links 1 || fail "the first computer listed no waiting computer"
settle "on the link dialog"
# Each end of a link that fails deletes it on the server; a finished one, the new computer alone.
link_deletes() { count_matching_is DELETE 'v1/e2e/links/*' "$1"; }
deletes_before=$(ask count-matching DELETE 'v1/e2e/links/*')
# One digit wrong.
typed "$(( (${first_code:0:1} + 1) % 10 ))${first_code:1}"
settle "with the wrong code typed"
shot "$build/e2e-link-a-computer-en.png"
keys Return
wait_until answered e2e_link_approve 1 || fail "the wrong code was not tried"

as alice3
wait_until answered e2e_link_begin 2 || fail "the third computer showed no new code after a wrong one"
new_code() { local shown; shown=$(link_code) && [ -n "$shown" ] && [ "$shown" != "$first_code" ]; }
wait_until new_code || fail "the third computer still shows the code that was typed wrong"
settle "with the third computer's new code"
second_code=$(link_code)

as alice
# The dialog is back to choosing once its step saw the link gone; the new request is listed by
# its next read.
wait_until link_deletes $((deletes_before + 2)) || fail "the wrong code did not end the link on both"
settle "with the wrong code told"
place link_code_field
typed "$second_code"
keys Return
wait_until answered e2e_link_approve 2 || fail "the right code was not tried"
wait_until link_deletes $((deletes_before + 3)) || fail "the link never finished"

as alice3
settle "with the third computer linked"
place first_row
wait_until shows "$first_text" || fail "the third computer does not show the chat's history"
shows "$reply_text" || fail "the third computer lacks bob's answer from before it came"
place composer
settle "in the third computer's chat"
shot "$build/e2e-linked-chat-ar.png"

# --- Bob's own "Link a computer", in Arabic, with no computer of his waiting; left again, and
# the settings with it.
as bob
keys ctrl+comma
settle "in bob's settings"
place security_section
settle "in bob's security section"
place link_computer
wait_until answered e2e_links 1 || fail "bob's link dialog never asked for waiting computers"
settle "on bob's link dialog"
shot "$build/e2e-link-a-computer-ar.png"
keys Escape
settle "back in bob's security section"
keys Escape
settle "back in bob's chat"

# --- The chat as each sees it: alice's in English, bob's in Arabic, the selection the copies
# left cleared by a click into the composer.
for person in alice bob; do
  as "$person"
  place composer
  settle "in $person's chat"
  language=${person}_language
  shot "$build/e2e-encrypted-chat-${!language}.png"
done
same_picture "$build/e2e-encrypted-chat-en.png" "$build/e2e-encrypted-chat-ar.png" &&
  fail "the chat looks the same in Arabic"
stop_on alice
stop_on alice2
stop_on alice3
stop_on bob

# --- The markers were on the screens alone: in nothing the server was sent, in no file of the
# two homes (but bob's decrypted copy of the picture) and in no log.
# The scan finds what was sent in the clear: the passwords of the sign-ins.
[ "$(ask leaks alice-password)" != none ] || fail "the server's record was not scanned"
leaks=$(ask leaks "${markers[@]}")
[ "$leaks" = none ] || fail "the server was sent what it must not see: $leaks"
found=0
"$marker_files" "$(IFS=,; echo "${markers[*]}")" "$work/alice" "$work/alice2" "$work/alice3" \
  "$work/bob" \
  "$work"/*.log \
  >"$work/found.txt" 2>&1 || found=$?
# GTK's file dialog notes the picked picture in the desktop's list of recent files, by the name
# it has on alice's disk: that is the system's record of her own file, not the program's.
recent="marker $file_marker in $work/alice/data/recently-used.xbel"
grep -vxF "$recent" "$work/found.txt" >"$work/leaks.txt" || true
if [ "$found" -gt 1 ] || [ -s "$work/leaks.txt" ]; then
  fail "markers where they must not be: $(cat "$work/found.txt")"
fi
echo quit >&"$to_server"
echo "PASS"
