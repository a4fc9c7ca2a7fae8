#include "core/chat/apply/new_message_alert.hpp"

namespace zelto::chat {
namespace {

using core::ConversationKind;

// A muted chat still alerts for mentions and replies, but never a direct or saved chat.
bool alerts_while_muted(ConversationKind kind) {
  return kind == ConversationKind::group || kind == ConversationKind::channel ||
         kind == ConversationKind::other;
}

bool raises(const AlertCase& c) {
  if (c.thread_only) {
    // A muted chat alerts for a thread reply only when it mentions the user.
    if (c.muted) {
      return c.unread && c.mentions_me && alerts_while_muted(c.kind) && c.mention_alerts;
    }
    return c.unread && (c.follows_thread || c.mentions_me);
  }
  // A message request made by someone else stays quiet until it is answered.
  if (c.request_by_other) return false;
  if (c.muted) {
    return c.unread && (c.mentions_me || c.replies_to_me) && alerts_while_muted(c.kind) &&
           c.mention_alerts;
  }
  return c.unread;
}

}  // namespace

NewMessageAlert new_message_alert(const AlertCase& c) {
  if (c.silent_system) return NewMessageAlert::none;
  if (!c.listed) {
    // Nothing is known of the chat's settings yet; its read mark neither.
    return !c.thread_only && !c.own && c.live ? NewMessageAlert::after_refresh
                                              : NewMessageAlert::none;
  }
  return raises(c) ? NewMessageAlert::now : NewMessageAlert::none;
}

}  // namespace zelto::chat
