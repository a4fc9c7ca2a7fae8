#!/usr/bin/env bash
# Groups and blocking in the real program against the scenario server, under Xvfb with a private
# D-Bus session and an unlocked gnome-keyring, the window driven with the keyboard as a person
# would (a click only to open a chat row or a settings section, or on the panel's title so that
# Tab starts there), each step checked on the server's record of requests: alice signs in,
# starts a group with bob and dana found by their usernames and removes dana from its panel;
# then blocks bob from their direct chat, whose composer gives way to the blocked line, and finds
# him in the blocked list. Screenshots are left in the build folder: the group's panel in English
# and Arabic (e2e-group-panel-en.png, e2e-group-panel-ar.png), the blocked line
# (e2e-blocked-line.png) and the blocked list (e2e-blocked-list.png).
# Usage: groups_e2e.sh <zelto program> <scenario server> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
build=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

session_program_reexec "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem"
# Xvfb keeps no copy of the server's pipes.
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

keys() { xdotool key --delay 50 "$@"; }
typed() { xdotool type --delay 30 "$1"; }
tabs() { local n; for ((n = 0; n < $1; n++)); do keys Tab; done; }
settle() { wait_until settled || fail "the page never settled $1"; }
body_has() { ask last-body "$1" "$2" | grep -q "$3"; }

# The places clicked are those of the page's layout in a 1280x800 window: the panel's title (at
# the right in English), the first row of the chat list, the group's row in Arabic (the third,
# at the right), and the settings' blocked and appearance sections and the appearance's Arabic.
panel_title_en=(1120 177) first_row=(180 120) group_row_ar=(1100 253)
blocked_section=(76 412) appearance_section=(60 108) arabic=(853 132)

# The scenario server's first new chat, and its people.
group=c0000000-0000-4000-8000-000000000001
bob=b0b00000-0000-4000-8000-000000000002
dana=da1a0000-0000-4000-8000-000000000003

# --- Signed in as alice with the keyboard: the login field has the focus.
start_program first
wait_until count_above GET /v1/signup/config 0 || fail "the sign-in page never asked for the sign-up policy"
wait_until start_screen_gone || fail "the sign-in page never settled"
typed alice
keys Tab
typed alice-password
keys Return
wait_until count_is POST /v1/auth/login 1 || fail "no sign-in request reached the server"
wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
settle "after signing in"

# --- A new group: each person found by username and picked from the head of the list (the
# field takes the focus back), then the group's name below the picker; Enter creates it.
keys ctrl+n
settle "on the new-chat dialog"
typed @bob
wait_until count_is GET /v1/people/lookup 1 || fail "bob was not looked up"
settle "with bob found"
keys Tab Return
typed @dana
wait_until count_is GET /v1/people/lookup 2 || fail "dana was not looked up"
settle "with dana found"
keys Tab Return
settle "with two people picked"
keys Tab
typed 'Launch crew'
keys Return
wait_until count_is POST /v1/conversations 1 || fail "the group was not created"
body_has POST /v1/conversations '"title": *"Launch crew"' || fail "the group has the wrong name"
body_has POST /v1/conversations "$dana" || fail "the group was made without dana"
settle "in the new group"

# --- The panel: from its title, past Mute, Rename, the sound, the mention switch and Add, the
# members' options (alice's own row has none, then bob and dana by name). The scenario server's
# groups carry no moderation record, so the owner's one action is the removal; its confirmation
# opens on Cancel.
keys ctrl+i
settle "with the panel open"
click "${panel_title_en[@]}"
tabs 7
keys Return
settle "on dana's options"
keys Return
settle "on the removal's confirmation"
keys Tab Return
wait_until count_is DELETE "/v1/conversations/$group/members/$dana" 1 || fail "dana was not removed"
settle "with dana removed"
shot "$build/e2e-group-panel-en.png"

# --- Bob blocked from the panel of the direct chat (the first row, the group without messages
# being last): past Mute, the sound and "Add to contacts", "Block Bob Example"; the dialog opens
# on Cancel.
# "Add to contacts" shows once the contact list is known, so the Tab count holds only from then.
wait_until count_above GET /v1/me/contacts 0 || fail "the contact list was never read"
click "${first_row[@]}"
settle "in the direct chat"
click "${panel_title_en[@]}"
tabs 4
keys Return
settle "on the block dialog"
keys Tab Return
wait_until count_is PUT "/v1/me/blocks/$bob" 1 || fail "bob was not blocked"
settle "with bob blocked"
shot "$build/e2e-blocked-line.png"
keys ctrl+comma
settle "in the settings"
click "${blocked_section[@]}"
settle "in the blocked section"
shot "$build/e2e-blocked-list.png"

# --- The group's panel in Arabic.
click "${appearance_section[@]}"
settle "in the appearance section"
click "${arabic[@]}"
in_arabic() { body_has PATCH /v1/me '"locale": *"ar"'; }
wait_until in_arabic || fail "choosing Arabic did not reach the account"
settle "in Arabic"
keys Escape
settle "back in the chats"
# The panel stays open across chats.
click "${group_row_ar[@]}"
settle "in the group in Arabic"
shot "$build/e2e-group-panel-ar.png"
same_picture "$build/e2e-group-panel-en.png" "$build/e2e-group-panel-ar.png" &&
  fail "the group's panel looks the same in Arabic"
stop_program
echo quit >&"$to_server"
echo "PASS"
