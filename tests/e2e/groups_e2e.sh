#!/usr/bin/env bash
# Groups and blocking in the real program against the scenario server, under Xvfb with a private
# D-Bus session and an unlocked gnome-keyring, the window driven with the keyboard as a person
# would (a click only to open a chat row or a settings section, or on the panel's heading so
# that Tab starts there), each step checked on the server's record of requests: alice signs in,
# starts a group with bob and dana found by their usernames, turns slow mode on, makes bob an
# admin and removes dana from its panel, the panel's look changing with each of the first two;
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

tabs() { local n; for ((n = 0; n < $1; n++)); do keys Tab; done; }

# The places clicked are those of the page's layout in a 1280x800 window: the panel's heading,
# which stays in place as the panel's body scrolls (at the right in English), the first row of
# the chat list, the group's row in Arabic (the third, at the right), and the settings' blocked
# and appearance sections and the appearance's Arabic.
panel_head_en=(1016 26) first_row=(180 120) group_row_ar=(1100 253)
blocked_section=(76 412) appearance_section=(60 108) arabic=(853 132)

# The scenario server's first new chat, and its people.
group=c0000000-0000-4000-8000-000000000001
bob=b0b00000-0000-4000-8000-000000000002
dana=da1a0000-0000-4000-8000-000000000003

# --- Signed in as alice with the keyboard: the login field has the focus.
start_program first
sign_in_with_keyboard alice alice-password

# --- A new group: each person found by username and picked from the head of the list (the
# field takes the focus back), then the group's name below the picker; Enter creates it.
keys ctrl+n
settle "on the new-chat dialog"
typed @bob
wait_until count_is GET /v1/people/lookup 1 || fail "bob was not looked up"
settle "with bob found"
keys Tab Return
# The field takes the focus back once bob's chip is drawn.
settle "with bob picked"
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

# --- The panel of a new group, which is moderated with alice its owner: from its heading, past
# its close button, Mute, the photo button, Rename, the sound, the mention switch, the four rules' choosers and
# slow mode, then Add and the members' options (alice's own row has none, then bob and dana by
# name). A choice closes its menu and the focus with it, so each step starts again from the
# heading.
slow_mode=11 bob_options=13 dana_options=14
# Only the panel's side of the window, away from the toasts and the chat's own changes.
panel_part() { convert "$1" -crop 330x800+950+0 +repage "$2"; }
keys ctrl+i
settle "with the panel open"

# Slow mode by typing the start of its choice, as a person does on a closed chooser.
click "${panel_head_en[@]}"
tabs "$slow_mode"
settle "on the slow mode chooser"
shot "$work/slow-off.png"
typed 3
wait_until count_is PUT "/v1/conversations/$group/moderation" 1 || fail "slow mode was not asked for"
body_has PUT "/v1/conversations/$group/moderation" '"slow_mode_seconds": *30' ||
  fail "slow mode was asked for with the wrong time"
settle "with slow mode on"
shot "$work/slow-on.png"
panel_part "$work/slow-off.png" "$work/slow-off-panel.png"
panel_part "$work/slow-on.png" "$work/slow-on-panel.png"
same_picture "$work/slow-off-panel.png" "$work/slow-on-panel.png" &&
  fail "the panel does not show slow mode on"

# Bob made an admin: his options open on "Make admin".
click "${panel_head_en[@]}"
tabs "$bob_options"
settle "on bob's options"
shot "$work/bob-member.png"
keys Return
settle "in bob's options"
keys Return
wait_until count_is PUT "/v1/conversations/$group/members/$bob/admin" 1 || fail "bob was not made an admin"
body_has PUT "/v1/conversations/$group/members/$bob/admin" '"admin": *true' ||
  fail "bob's admin flag was sent wrong"
settle "with bob an admin"
click "${panel_head_en[@]}"
tabs "$bob_options"
settle "on bob's options again"
shot "$work/bob-admin.png"
panel_part "$work/bob-member.png" "$work/bob-member-panel.png"
panel_part "$work/bob-admin.png" "$work/bob-admin-panel.png"
same_picture "$work/bob-member-panel.png" "$work/bob-admin-panel.png" &&
  fail "the panel does not show bob as an admin"

# Dana removed: past "Make admin", "Make owner" and "Restrict" to "Remove from group"; its
# confirmation opens on Cancel.
click "${panel_head_en[@]}"
tabs "$dana_options"
keys Return
settle "on dana's options"
tabs 3
keys Return
settle "on the removal's confirmation"
keys Tab Return
wait_until count_is DELETE "/v1/conversations/$group/members/$dana" 1 || fail "dana was not removed"
settle "with dana removed"
shot "$build/e2e-group-panel-en.png"

# --- Bob blocked from the panel of the direct chat (the first row, the group without messages
# being last): past the close button, Mute, the sound, the shared section's tabs (the chat has
# shared nothing) and "Add to contacts", "Block Bob Example"; the dialog opens on Cancel.
# "Add to contacts" shows once the contact list is known, so the Tab count holds only from then.
wait_until count_above GET /v1/me/contacts 0 || fail "the contact list was never read"
click "${first_row[@]}"
settle "in the direct chat"
click "${panel_head_en[@]}"
tabs 6
keys Return
settle "on the block dialog"
shot "$work/block-dialog.png"
keys Tab Return
wait_until count_is PUT "/v1/me/blocks/$bob" 1 || fail "bob was not blocked"
# The server has the block before the page has its answer: until then the dialog stays, busy and
# still, and takes the keys that follow. Its title leaving the screen tells the page is done.
dialog_title() { convert "$1" -crop 200x30+360+330 +repage "$2"; }
dialog_title "$work/block-dialog.png" "$work/title-before.png"
block_dialog_gone() {
  shot "$work/after-block.png"
  dialog_title "$work/after-block.png" "$work/title-now.png"
  ! same_picture "$work/title-before.png" "$work/title-now.png"
}
wait_until block_dialog_gone || fail "the block dialog never closed"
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
