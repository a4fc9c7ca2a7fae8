#pragma once
// Whether a new message raises an alert: one pure rule over what the chat state tells of the
// message and its chat, so that its muted, mention and reply cases read as a table.

#include <cstdint>

#include "core/records/conversation_kind.hpp"

namespace zelto::chat {

// What the rule looks at.
struct AlertCase {
  bool listed = true;             // the chat list holds the chat's row
  bool thread_only = false;       // a thread reply not also shown in the chat
  bool live = false;              // it came over the realtime connection
  bool own = false;               // the user sent it
  bool unread = false;            // live, from another, past the read mark and what came live
  bool silent_system = false;     // a system message sent as silent
  bool request_by_other = false;  // the chat is a message request someone else made
  bool muted = false;
  core::ConversationKind kind = core::ConversationKind::group;
  bool mention_alerts = true;  // the chat's setting: mentions and replies alert while muted
  bool mentions_me = false;
  bool replies_to_me = false;   // it replies to a message of the user
  bool follows_thread = false;  // the user follows the thread it replies in
};

enum class NewMessageAlert : std::uint8_t {
  none,
  now,
  // The chat is not listed yet: the alert waits for the list's refresh, and is dropped then if
  // the chat turns out to be a request someone else made.
  after_refresh,
};

NewMessageAlert new_message_alert(const AlertCase& c);

}  // namespace zelto::chat
