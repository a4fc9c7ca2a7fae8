#!/usr/bin/env bash
# A new person's account in the real program against the scenario server, under Xvfb with a
# private D-Bus session and an unlocked gnome-keyring, the window driven with the keyboard as a
# person would (a click only to open a settings section or choose a language, each checked on
# the server's record of requests): sign up from the sign-in page with the code the server
# mailed; turn two-step sign-in on in the security section with the code an authenticator
# shows and keep the recovery codes; choose Arabic, turn two-step off and on again; sign out,
# sign in with the password and the code; change the display name; started again, the program
# shows the new name without signing in. Screenshots of the two-step dialog, whose QR code must
# read back as the authenticator's link, are left in the build folder: e2e-two-step-en.png and
# e2e-two-step-ar.png.
# Usage: account_e2e.sh <zelto program> <scenario server> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
build=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

command -v zbarimg >/dev/null || missing_requirement "the program zbarimg"
session_program_reexec "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem"
# Xvfb keeps no copy of the server's pipes.
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

email=carol@example.com
password=Winter-garden-42

# N presses of Tab.
tabs() { local n; for ((n = 0; n < $1; n++)); do keys Tab; done; }
# The page has settled on something other than the picture in the file.
changed_from() { settled && ! same_picture "$1" "$work/settle-b.png"; }
# The page has settled on a QR code that reads as the authenticator's link. A button that
# changes as it is pressed also changes the picture, so only the code itself shows the dialog.
qr_shown() {
  settled && zbarimg -q --raw "$work/settle-b.png" 2>/dev/null |
    grep -q "^otpauth://totp/Zelto:carol?secret="
}
# The page has settled on a picture without the QR code: the recovery codes replaced the set-up.
qr_gone() { settled && ! zbarimg -q --raw "$work/settle-b.png" >/dev/null 2>&1; }
# The places clicked are those of the page's layout in a 1280x800 window: the settings'
# sections sit on the left in English and on the right in Arabic.
security_en=(50 298) appearance_en=(60 108) arabic=(853 132)
security_ar=(1240 324) profile_ar=(1240 72)

# --- Sign-up. From the login field: the password, its "Show", "Forgot", "Sign in", then
# "Create an account".
start_program first
wait_until count_above GET /v1/signup/config 0 || fail "the sign-in page never asked for the sign-up policy"
wait_until start_screen_gone || fail "the sign-in page never settled"
keys Tab Tab Tab Tab Tab Return
settle "on the sign-up page"
typed "$email"
keys Return
wait_until count_is POST /v1/signup/email 1 || fail "the e-mail step sent nothing"
wait_until answered signup_email 1 || fail "the page got no answer to signup_email"
settle "on the code step"
# Six digits send themselves.
typed "$(ask signup-code "$email")"
wait_until count_is POST /v1/signup/verify 1 || fail "the mailed code was not sent"
wait_until answered signup_verify 1 || fail "the page got no answer to signup_verify"
settle "on the profile step"
# Name, username, the password and its "Show", the same again and its "Show", the terms; the
# form is sent from the confirmation field.
typed 'Carol Example'
keys Tab
typed carol
keys Tab
typed "$password"
keys Tab Tab
typed "$password"
keys Tab Tab space shift+Tab shift+Tab Return
wait_until count_is POST /v1/signup/complete 1 || fail "the profile step sent nothing"
wait_until answered signup_complete 1 || fail "the page got no answer to signup_complete"
wait_until count_above GET /v1/conversations 0 || fail "the new account's chat list was not loaded"
settle "after signing up"

# --- Two-step on, in English. The settings open on the profile; from the security section, past
# the sections below it and "Sign out", its first button turns two-step on.
keys ctrl+comma
settle "in the settings"
click "${security_en[@]}"
wait_until count_is GET /v1/auth/sessions 1 || fail "the security section listed no sessions"
settle "in the security section"
shot "$work/security-off.png"
tabs 7
keys Return
wait_until count_is POST /v1/auth/totp/setup 1 || fail "turning two-step on asked for no set-up"
wait_until qr_shown || fail "the two-step dialog never showed a QR code of the authenticator's link"
cp "$work/settle-b.png" "$build/e2e-two-step-en.png"
# The code field has the focus; the codes' dialog then has none: "Copy codes", then "Done".
# Each picture compared with a later one is taken with the focus already where it stays, since
# a moved focus ring alone changes the picture.
typed "$(ask totp-code)"
wait_until count_is POST /v1/auth/totp/enable 1 || fail "the two-step code was not sent"
wait_until answered totp_enable 1 || fail "the page got no answer to totp_enable"
wait_until qr_gone || fail "the recovery codes never showed"
keys Tab Tab
settle "on the recovery codes"
shot "$work/codes.png"
keys Return
wait_until changed_from "$work/codes.png" || fail "the recovery codes' dialog did not close"

# --- In Arabic: two-step off (password, code) and on again.
click "${appearance_en[@]}"
settle "in the appearance section"
click "${arabic[@]}"
in_arabic() { ask last-body PATCH /v1/me | grep -q '"locale": *"ar"'; }
wait_until in_arabic || fail "choosing Arabic did not reach the account"
click "${security_ar[@]}"
wait_until count_is GET /v1/auth/sessions 2 || fail "the security section listed no sessions again"
settle "in the security section in Arabic"
tabs 7
keys Return
settle "in the dialog turning two-step off"
typed "$password"
keys Tab
typed "$(ask totp-code)"
wait_until count_is DELETE /v1/auth/totp 1 || fail "turning two-step off sent nothing"
wait_until answered totp_disable 1 || fail "the page got no answer to totp_disable"
settle "after turning two-step off"
shot "$work/security-off-ar.png"
click "${security_ar[@]}"
tabs 7
keys Return
wait_until count_is POST /v1/auth/totp/setup 2 || fail "turning two-step on again asked for no set-up"
wait_until qr_shown || fail "the two-step dialog never showed a QR code of the authenticator's link in Arabic"
cp "$work/settle-b.png" "$build/e2e-two-step-ar.png"
same_picture "$build/e2e-two-step-en.png" "$build/e2e-two-step-ar.png" &&
  fail "the two-step dialog looks the same in Arabic"
typed "$(ask totp-code)"
wait_until count_is POST /v1/auth/totp/enable 2 || fail "the two-step code was not sent again"
wait_until answered totp_enable 2 || fail "the page got no answer to totp_enable"
wait_until qr_gone || fail "the recovery codes never showed in Arabic"
keys Tab Tab
settle "on the recovery codes in Arabic"
shot "$work/codes-ar.png"
keys Return
wait_until changed_from "$work/codes-ar.png" || fail "the recovery codes' dialog did not close in Arabic"

# --- Signed out from the settings ("Sign out" below the sections, then the dialog's second
# button), and in again: the login is kept, the focus is on the password.
click "${security_ar[@]}"
tabs 6
keys Return
settle "on the sign-out dialog"
keys Tab Return
wait_until count_is POST /v1/auth/logout 1 || fail "signing out told the server nothing"
wait_until answered auth_sign_out 1 || fail "the page got no answer to auth_sign_out"
settle "on the sign-in page"
typed "$password"
keys Return
wait_until count_is POST /v1/auth/login 1 || fail "no sign-in request reached the server"
wait_until answered auth_sign_in 1 || fail "the page got no answer to auth_sign_in"
settle "on the sign-in's code step"
typed "$(ask totp-code)"
wait_until count_is POST /v1/auth/login/totp 1 || fail "the sign-in's two-step code was not sent"
wait_until answered auth_sign_in_code 1 || fail "the page got no answer to auth_sign_in_code"
wait_until count_above GET /v1/conversations 1 || fail "the chat list was not loaded after signing in"
settle "after signing in"

# --- A new display name: in the profile, past the sections below it, "Sign out" and the photo
# button, its field.
keys ctrl+comma
settle "in the settings in Arabic"
click "${profile_ar[@]}"
tabs 14
keys ctrl+a
typed 'Maya Mills'
keys Return
named() { ask last-body PATCH /v1/me | grep -q '"display_name": *"Maya Mills"'; }
wait_until named || fail "the new name did not reach the server"
wait_until answered set_display_name 1 || fail "the page got no answer to set_display_name"
settle "after saving the name"
shot "$work/saved.png"
# The chats greet the person by the first name, next to the initials.
keys Escape
wait_until changed_from "$work/saved.png" || fail "the settings did not close"
cp "$work/settle-b.png" "$work/named.png"
count_is POST /v1/auth/login 1 || fail "more than one sign-in request"
lists_before=$(count GET /v1/conversations)
me_before=$(count GET /v1/me)
stop_program

# --- Started again: the session comes back without signing in, the name from the server.
start_program second
wait_until count_above GET /v1/conversations "$lists_before" || fail "the restored session loaded no list"
wait_until count_above GET /v1/me "$me_before" || fail "the restored session did not ask who it is"
wait_until start_screen_gone || fail "the restored page never settled"
count_is POST /v1/auth/login 1 || fail "the restored session signed in again"
# The page may settle before the live connection is back, and the avatar's online dot with it;
# the dot's smoothed edge can come out a shade apart from one start to the next.
shows_as_named() {
  settled && compare -metric AE -fuzz 5% "$work/named.png" "$work/settle-b.png" null: >/dev/null 2>&1
}
wait_until shows_as_named || fail "the restarted program does not show the chats as they were with the new name"
stop_program
echo quit >&"$to_server"
echo "PASS"
