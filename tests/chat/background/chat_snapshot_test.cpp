// What the page receives when it sets up its chat screen: the restore of a kept copy into the
// state, then the connection, presence, list, loaded lists and policy, straight from the client's
// state and without touching what the emitter keeps.

#include "core/chat/list/chat_snapshot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/chat/client/client_policy_apply.hpp"
#include "core/records/client_policy.hpp"
#include "tests/chat/background/background_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace background_testing;

// Each test fills the client's state or a waiting copy, runs chat_snapshot and compares what the
// sink recorded. kinds_of is compared as a whole sequence, so a missing, extra or misplaced event
// fails the test, not just a wrong value.
class ChatSnapshot : public BackgroundFixture {
 protected:
  // Puts the copy where the first snapshot looks for one, under the session lock. Session and copy
  // are passed as parameters instead of captures because parameters live in the coroutine's own
  // frame, while captures last only as long as the lambda object.
  void leave_pending(core::Snapshot copy) {
    run([](core::AccountSession& s, core::Snapshot c) -> asio::awaitable<void> {
      auto guard = co_await core::session_lock(s);
      guard->local_copy = std::move(c);
    }(*session, std::move(copy)));
  }
};

// Sorted so that the order of the rows in the event does not matter; the expected ids must
// therefore be written in ascending order.
std::vector<core::Uuid> ids_of(std::vector<core::ConversationSummary> rows) {
  std::vector<core::Uuid> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(ChatSnapshot, the_first_after_a_restart_restores_the_kept_copy_and_sends_the_list_once) {
  core::Snapshot copy;
  copy.me.id = uuid(alice_id);
  copy.conversations = {row(chat_id(1), "2026-01-01T10:00:00Z"), row(chat_id(2), std::nullopt)};
  copy.timelines = {{chat_id(1), {message(chat_id(1), 1), message(chat_id(1), 2)}, true}};
  // Differs from the default of true, so the false expected below can only come from the copy.
  copy.read_receipts = false;
  leave_pending(std::move(copy));
  // Cleared first, so that finding it set afterwards proves the snapshot's restore set it.
  client->local_copy_changed = false;

  run(chat_snapshot(*client));

  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events),
            (std::vector<std::string>{"connection", "online", "conversations", "policy"}));
  const auto lists = events_of<events::Conversations>(events);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(ids_of(lists[0].items), (std::vector<core::Uuid>{chat_id(1), chat_id(2)}));
  EXPECT_TRUE(client->local_copy_changed) << "the restored list counts as a change to keep";
  EXPECT_FALSE(events_of<events::Policy>(events)[0].read_receipts) << "as the copy kept it";
  // The restored history is usable at once, but is marked stale, which is what later makes the
  // refresh of kept histories ask for it again.
  EXPECT_TRUE(state([](const ChatState& s) {
    const Timeline* restored = s.timelines.find(chat_id(1));
    return restored != nullptr && restored->messages.size() == 2 &&
           s.timelines.stale().contains(chat_id(1));
  }));

  run(chat_snapshot(*client));
  EXPECT_EQ(kinds_of(sink->take()),
            (std::vector<std::string>{"connection", "online", "conversations", "policy"}))
      << "the copy is restored once";
}

TEST_F(ChatSnapshot, a_page_reload_while_online_gets_the_state_as_it_is_and_nothing_changes) {
  // Sent through the emitter so that it keeps "online" and bob; the last check then shows that the
  // snapshot read this without changing it.
  chat_emit_client_event(*client, events::Connection{ConnectionStatus::online});
  chat_emit_client_event(*client, events::Online{{uuid(bob_id)}});
  state([](ChatState& s) {
    s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt);
    // A list counts as loaded once its optional holds a value, even an empty one. These three
    // therefore each give an event, while the tests that leave them unset expect none.
    s.list.spaces.emplace();
    s.list.folders.emplace();
    s.account_lists.stickers.emplace();
  });
  // The setup may itself have set the flag and filled the sink; both are reset so that only the
  // snapshot is judged.
  client->local_copy_changed = false;
  sink->take();

  run(chat_snapshot(*client));

  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events),
            (std::vector<std::string>{"connection", "online", "conversations", "spaces", "folders",
                                      "stickers", "policy"}));
  EXPECT_EQ(events_of<events::Connection>(events)[0].status, ConnectionStatus::online);
  EXPECT_EQ(events_of<events::Online>(events)[0].user_ids, std::vector<core::Uuid>{uuid(bob_id)});
  EXPECT_EQ(ids_of(events_of<events::Conversations>(events)[0].items),
            std::vector<core::Uuid>{chat_id(1)});
  EXPECT_FALSE(client->local_copy_changed) << "the page was told nothing new";
  EXPECT_EQ(client->event_state().connection, ConnectionStatus::online);
}

TEST_F(ChatSnapshot, before_any_policy_the_page_gets_the_defaults_and_no_device_policy) {
  run(chat_snapshot(*client));
  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events),
            (std::vector<std::string>{"connection", "online", "conversations", "policy"}))
      << "nobody signed in: the empty state";
  events::Policy defaults;
  defaults.read_receipts = true;
  defaults.delete_chats_for_everyone = true;
  EXPECT_EQ(events_of<events::Policy>(events)[0], defaults);
}

TEST_F(ChatSnapshot, a_policy_read_earlier_is_sent_again_in_the_pages_form) {
  struct Case {
    bool calls;
    events::Policy policy;
  };
  // With calls off, the page's form also turns video off and sets the participants to 0, although
  // the policy below still says true and 8. The version 1, 2, 0 becomes the text "1.2.0".
  const Case cases[] = {
      {true, {false, true, true, 3600, false, "1.2.0", 8}},
      {false, {false, false, false, 3600, false, "1.2.0", 0}},
  };
  for (const Case& c : cases) {
    core::ClientPolicy policy;
    policy.read_receipts = false;
    policy.calls = c.calls;
    policy.video_calls = true;
    policy.call_max_participants = 8;
    policy.delete_window_seconds = 3600;
    policy.delete_chats_for_everyone = false;
    policy.desktop_min_version = core::ClientVersion{1, 2, 0};
    policy.push_preview_max = core::PushPreviewLevel::name;
    chat_apply_client_policy(*client, policy);
    // Drops whatever applying the policy sent, so that the first Policy event read below is the
    // snapshot's.
    sink->take();

    run(chat_snapshot(*client));

    const auto events = sink->take();
    EXPECT_EQ(kinds_of(events).back(), "device_policy");
    EXPECT_EQ(events_of<events::Policy>(events).at(0), c.policy) << "calls: " << c.calls;
    // The same in both cases: turning calls off does not reach the device policy.
    EXPECT_EQ(events_of<events::DevicePolicy>(events).at(0),
              (events::DevicePolicy{false, PushPreviewLevel::name, true, false}));
  }
}

}  // namespace
}  // namespace zelto::chat
