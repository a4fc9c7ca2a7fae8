#!/usr/bin/env bash
# Starting encryption over in the real program against the scenario server's encrypted world,
# under Xvfb: alice and bob each run the program in a home of their own, with a display, a D-Bus
# session and an unlocked gnome-keyring of their own, driven with the keyboard and clicks as a
# person would, each step waiting for the server's record or for the window to show it. Both set
# encryption up from the dialog the window offers (alice in English, bob in Arabic) and exchange
# a text in their direct chat. Then alice, who has lost her computer and her twelve words, signs
# in on a new one, follows the recovery dialog's lost-key link into the start-over dialog and
# confirms it with her password: the window signs her out, and signed in again she sets
# encryption up afresh with twelve new words and writes to bob. Bob's chat holds what she sent
# behind the note that her security code changed, the text never shown, until he accepts the
# new code from the note; then it shows. Random markers in the texts are then found in nothing
# the server was sent (requests and live frames), in no file of the three homes and in no log.
# Calls are allowed, and the direct chat's phone button says the web view cannot make them: a
# click on it starts none.
# Screenshots are left in the build folder: the disabled phone button
# (e2e-call-unsupported-en.png), the start-over dialog (e2e-start-over.png), the new
# words (e2e-start-over-words.png), the held note in Arabic and in English
# (e2e-held-note-ar.png, e2e-held-note-en.png) and the chat once the new code was accepted
# (e2e-key-accepted.png).
# Usage: encrypted_start_over_e2e.sh <zelto program> <scenario server> <marker scan program>
#        <build folder>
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
session_scenario "$scenario" "$work/ca.pem" --world encrypted --calls on

# --- Each person's own computer: a home, a session bus with an unlocked keyring, and a display.

answered_above() { [ "$(answer_count "$1")" -gt "$2" ]; }

# Encryption set up on the current computer from the dialog the window offers by itself: its
# words copied as a person writes them down, then the three it asks for typed back. The Nth
# set-up the server has seen, offered once the program has answered the encryption status more
# than STATUSES times; the words pictured as FILE-words.png and kept as NAME_words.
set_up_encryption() {
  local n=$1 statuses=$2 pictures=$3 words asked position
  local begun
  begun=$(answer_count e2e_begin_setup)
  # The window offers the set-up once it knows this computer's status and whether encryption is
  # required; the intro opens on its first button, and Continue is the next.
  wait_until answered_above e2e_status "$statuses" || fail "the encryption status was never answered"
  wait_until answered e2e_required 1 || fail "whether encryption is required was never answered"
  settle "on the offered set-up"
  keys Tab Return
  wait_until answered_above e2e_begin_setup "$begun" || fail "the set-up did not begin"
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
  keys shift+Tab Return
  wait_until count_is PUT /v1/e2e/recovery "$n" || fail "no recovery key reached the server"
  wait_until answered_above e2e_finish_setup "$begun" || fail "the set-up did not finish"
  settle "with encryption set up"
  keys Return
  settle "back in the window"
}

# The places clicked are those of the page's layout in a 1280x800 window, the Arabic one
# mirrored: the sign-in page's Arabic and its login field once in Arabic, and in English and
# Arabic the set-up's "I wrote them down", the first row of the chat list, the empty top of the
# timeline and the composer's text area; in English the held note's acceptance and the chat
# header's phone button.
arabic_on_sign_in=(241 189) login_field_ar=(943 383)
declare -A spots=(
  [first_row.en]="180 120" [first_row.ar]="1100 120"
  [timeline_top.en]="820 100" [timeline_top.ar]="460 100"
  [composer.en]="800 780" [composer.ar]="480 780"
  [wrote_them_down.en]="836 540" [wrote_them_down.ar]="396 557"
  [accept_key.en]="1179 89" [phone.en]="1206 32"
)

computer alice
computer bob
# shellcheck disable=SC2034 # read through `place`
alice_language=en bob_language=ar alice2_language=en

# --- Both set encryption up from the dialog the window offers once signed in: alice in
# English, bob in Arabic, chosen on the sign-in page.
start_on alice
sign_in_as alice alice-password 1
settle "alice signed in"
set_up_encryption 1 0 "$work/alice-setup"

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
set_up_encryption 2 0 "$work/bob-setup"

# Random markers, each in one thing the two send each other.
first_text=$(marker) reply_text=$(marker) held_text=$(marker)
markers=("$first_text" "$reply_text" "$held_text")

# --- Alice starts the direct chat with bob, found by username, with its first message, and
# bob answers.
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

# --- The company allows calls, but the program's web view has no real-time media: the chat's
# phone button is there, disabled, and a click on it opens no call window and starts no call,
# then or later (looked at again at the end).
# The timeline clicked first lets go of the text the last look copied; the pointer then leaves
# the button, whose tooltip is a window of its own that a window's screenshot shows black.
place timeline_top
place phone
xdotool mousemove --window "$window" 820 400
settle "after a click on the disabled phone button"
shot "$build/e2e-call-unsupported-en.png"
no_call_started() {
  count_is POST /v1/calls 0 || fail "a click on the disabled phone button started a call"
  [ "$(answer_count call_window_start)" -eq 0 ] ||
    fail "a click on the disabled phone button opened the call window"
}
no_call_started

# --- Alice loses her computer and her words. On a new one, the recovery dialog it offers
# leads by its lost-key link to the start-over dialog, which her password confirms: the window
# signs her out.
stop_on alice
computer alice2
start_on alice2
sign_in_as alice alice-password 3
wait_until answered e2e_status 1 || fail "the new computer never asked where it stands"
settle "on the recovery dialog"
# From the words' field to the lost-key link under them.
keys Tab Return
settle "on the start-over dialog"
typed alice-password
settle "with the password typed"
shot "$build/e2e-start-over.png"
statuses=$(answer_count e2e_status)
keys Return
wait_until count_is POST /v1/e2e/reset 1 || fail "starting over never reached the server"
body_has POST /v1/e2e/reset alice-password || fail "starting over did not send the password"
wait_until answered e2e_start_over 1 || fail "starting over was not answered"
wait_until count_is POST /v1/auth/logout 1 || fail "starting over did not sign the computer out"

# --- Signed in again, alice sets encryption up afresh, with words unlike her first ones, and
# writes to bob in their direct chat.
# The sign-in page keeps her login and has the focus in the password field.
wait_until start_screen_gone || fail "the sign-in page never settled after starting over"
typed alice-password
keys Return
wait_until count_is POST /v1/auth/login 4 || fail "alice's second sign-in never reached the server"
wait_until start_screen_gone || fail "the chats never showed after alice signed in again"
settle "alice signed in again"
set_up_encryption 3 "$statuses" "$work/alice2-setup"
cp "$work/alice2-setup-words.png" "$build/e2e-start-over-words.png"
# shellcheck disable=SC2154 # kept by set_up_encryption
[ "$alice2_words" != "$alice_words" ] || fail "starting over gave the same twelve words"
wait_until shows "Bob Example" || fail "alice's list lost the direct chat with bob"
place first_row
settle "in alice's chat with bob"
place composer
typed "After starting over $held_text"
keys Return
wait_until posted 3 || fail "alice's message after starting over was not sent encrypted"

# --- Bob's chat holds it behind the note that alice's security code changed, in Arabic, and
# then in English, switched to from the command palette; the text is never shown.
as bob
held_ar="رسائل جديدة بالانتظار: تغيّر رمز الأمان لهذا الشخص."
held_en="New messages are waiting: this person's security code changed."
wait_until shows "$held_ar" || fail "bob's chat shows no note of alice's changed code"
shows "$held_text" && fail "bob's chat shows a held message"
place composer
settle "with the held note"
shot "$build/e2e-held-note-ar.png"
# The palette's last row, with nothing typed, switches the language.
keys ctrl+k
settle "on the palette"
keys Up Return
# shellcheck disable=SC2034 # read through `place`
bob_language=en
wait_until shows "$held_en" || fail "the held note is not shown in English"
place composer
settle "with the held note in English"
shot "$build/e2e-held-note-en.png"
same_picture "$build/e2e-held-note-ar.png" "$build/e2e-held-note-en.png" &&
  fail "the held note looks the same in Arabic"
shows "$held_text" && fail "bob's chat shows a held message"

# --- Bob accepts alice's new code from the note; her message then shows.
place accept_key
settle "on the acceptance"
# From Cancel to the acceptance.
keys Tab Return
wait_until answered e2e_accept_key_change 1 || fail "the new code was not accepted"
wait_until shows "$held_text" || fail "bob's chat does not show alice's message once accepted"
shows "$held_en" && fail "the held note stays once the new code was accepted"
place composer
settle "with the new code accepted"
shot "$build/e2e-key-accepted.png"
as alice
no_call_started
stop_on alice2
stop_on bob

# --- The markers were on the screens alone: in nothing the server was sent, in no file of the
# three homes and in no log.
# The scan finds what was sent in the clear: the passwords of the sign-ins.
[ "$(ask leaks alice-password)" != none ] || fail "the server's record was not scanned"
leaks=$(ask leaks "${markers[@]}")
[ "$leaks" = none ] || fail "the server was sent what it must not see: $leaks"
"$marker_files" "$(IFS=,; echo "${markers[*]}")" "$work/alice" "$work/alice2" "$work/bob" \
  "$work"/*.log >"$work/found.txt" 2>&1 || fail "markers where they must not be: $(cat "$work/found.txt")"
echo quit >&"$to_server"
echo "PASS"
