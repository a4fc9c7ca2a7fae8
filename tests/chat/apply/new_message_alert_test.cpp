/*
 * Runs new_message_alert over a table of situations and compares its answer with the expected one:
 * now, none or after_refresh. A case starts from the same base facts and applies its small changes
 * in list order to one AlertCase, so a later change wins where two set the same field. The cases
 * read best in pairs that differ by one change, because that change is then what turns the answer.
 */
#include "core/chat/apply/new_message_alert.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zelto::chat {
namespace {

using core::ConversationKind;
using Change = std::function<void(AlertCase&)>;

// A live message from another person, unread, in a listed group that is not muted.
AlertCase unread_in_group() {
  // The remaining fields keep AlertCase's own defaults, which the table relies on: listed, not
  // muted, kind group, mention alerts on. A changed default there shifts the meaning of the cases
  // below.
  AlertCase c;
  c.live = true;
  c.unread = true;
  return c;
}

// Sets the mute and the kind together because the exceptions to a mute depend on the kind: with a
// mention, a muted group or channel still alerts, while a muted dm or saved chat stays silent. The
// kind is captured by value, so the returned change outlives this call.
Change muted_as(ConversationKind kind) {
  return [kind](AlertCase& c) {
    c.muted = true;
    c.kind = kind;
  };
}

TEST(NewMessageAlertTest, muted_chats_mentions_replies_and_threads) {
  const auto muted = muted_as(ConversationKind::group);
  const auto mention = [](AlertCase& c) { c.mentions_me = true; };
  const auto reply = [](AlertCase& c) { c.replies_to_me = true; };
  const auto no_mention_alerts = [](AlertCase& c) { c.mention_alerts = false; };
  const auto in_thread = [](AlertCase& c) { c.thread_only = true; };
  const auto followed = [](AlertCase& c) { c.follows_thread = true; };
  const auto read = [](AlertCase& c) { c.unread = false; };
  const auto request_by_other = [](AlertCase& c) { c.request_by_other = true; };
  const auto unlisted = [](AlertCase& c) { c.listed = false; };
  // Clears unread as well, since a message of one's own does not count as unread; not_live does
  // the same.
  const auto own = [](AlertCase& c) {
    c.own = true;
    c.unread = false;
  };
  const auto not_live = [](AlertCase& c) {
    c.live = false;
    c.unread = false;
  };
  const auto silent_system = [](AlertCase& c) { c.silent_system = true; };

  using A = NewMessageAlert;
  struct Case {
    const char* what;
    std::vector<Change> changes;
    NewMessageAlert alert;
  };
  // For example {muted, in_thread, mention} expects now, and adding no_mention_alerts makes it
  // none. Following a thread does not break a mute, but a mention does. For an unlisted chat the
  // mute is not yet known, so it is ignored and the answer waits for the refresh; a thread reply
  // there gives none even when followed.
  const std::vector<Case> cases = {
      {"unread in a group", {}, A::now},
      {"read already", {read}, A::none},
      {"own", {own}, A::none},
      {"silent system message", {silent_system}, A::none},
      {"a request someone else made", {request_by_other}, A::none},
      {"a request someone else made, mentioning me", {request_by_other, mention}, A::none},

      {"muted group, plain", {muted}, A::none},
      {"muted group, a mention", {muted, mention}, A::now},
      {"muted group, a reply to me", {muted, reply}, A::now},
      {"muted group, a mention already read", {muted, mention, read}, A::none},
      {"muted group, a mention without mention alerts",
       {muted, mention, no_mention_alerts},
       A::none},
      {"muted group, a reply without mention alerts", {muted, reply, no_mention_alerts}, A::none},
      {"muted channel, a mention", {muted_as(ConversationKind::channel), mention}, A::now},
      {"muted other chat, a reply", {muted_as(ConversationKind::other), reply}, A::now},
      {"muted direct chat, a mention", {muted_as(ConversationKind::dm), mention}, A::none},
      {"muted direct chat, a reply", {muted_as(ConversationKind::dm), reply}, A::none},
      {"muted saved chat, a mention", {muted_as(ConversationKind::saved), mention}, A::none},
      {"not muted, mention alerts off", {no_mention_alerts}, A::now},

      {"thread reply, not followed", {in_thread}, A::none},
      {"thread reply, followed", {in_thread, followed}, A::now},
      {"thread reply, followed, read already", {in_thread, followed, read}, A::none},
      {"thread reply, mentioning me", {in_thread, mention}, A::now},
      {"thread reply, a reply to me only", {in_thread, reply}, A::none},
      {"thread reply in a request someone else made",
       {in_thread, followed, request_by_other},
       A::now},
      {"muted, thread reply followed", {muted, in_thread, followed}, A::none},
      {"muted, thread reply mentioning me", {muted, in_thread, mention}, A::now},
      {"muted, thread reply replying to me", {muted, in_thread, followed, reply}, A::none},
      {"muted direct chat, thread reply mentioning me",
       {muted_as(ConversationKind::dm), in_thread, mention},
       A::none},
      {"muted, thread reply mentioning me without mention alerts",
       {muted, in_thread, mention, no_mention_alerts},
       A::none},

      {"unlisted chat", {unlisted}, A::after_refresh},
      {"unlisted chat, muted as far as anyone knows", {unlisted, muted}, A::after_refresh},
      {"unlisted chat, own", {unlisted, own}, A::none},
      {"unlisted chat, not live", {unlisted, not_live}, A::none},
      {"unlisted chat, thread reply", {unlisted, in_thread, followed}, A::none},
      {"unlisted chat, silent system message", {unlisted, silent_system}, A::none},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so no change carries over into the next one.
    AlertCase facts = unread_in_group();
    for (const Change& change : c.changes) change(facts);
    EXPECT_EQ(new_message_alert(facts), c.alert) << c.what;
  }
}

}  // namespace
}  // namespace zelto::chat
