// This device's own encrypted messages coming back into view: a text journaled before a restart
// is put back into its chat's outbox as waiting (by the sync pass, or by opening the chat) and,
// once the journal's replay posted it, shown once as the sent copy; what an inbox read during a
// send stored is shown by the next pass; a discarded entry's journaled copy goes with it.

#include <algorithm>

#include "chat-e2e/client/group_membership.hpp"
#include "core/chat/outbox/outbox_discard.hpp"
#include "core/chat/timeline/chat_open.hpp"
#include "core/e2e/commit_post.hpp"
#include "tests/engine/engine_client_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;
using core::testing_support::LogCapture;

const std::string talk_chat = "c0000000-0000-4000-8000-0000000000e1";
const std::string plain_chat = "c0000000-0000-4000-8000-0000000000e2";

class JournaledMessagesTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    a1_ = &device(alice, device_a1);
    a2_ = &device(alice, device_a2);
    b1_ = &device(bob, device_b1);
    add_chat(talk_chat, {alice, bob});
    auto started = start_chat(*a1_, talk_chat, {bob, alice});
    ASSERT_TRUE(started.ok()) << core::err_code(started.error());
    ASSERT_TRUE(read_inbox(*b1_).ok());
    ASSERT_TRUE(read_inbox(*a2_).ok());
  }

  // A text of A1 whose posts meet these faults in turn: the first send's, then the replays'.
  core::Uuid unsent_text(const std::vector<fake::KeyServiceFault>& faults) {
    for (const fake::KeyServiceFault fault : faults) {
      keys.fail_next("POST", messages_path(talk_chat), fake::KeyServiceScript{fault});
    }
    const core::Uuid id = fresh_id();
    EXPECT_FALSE(send(*a1_, talk_chat, text_body("written before the crash"), id).ok());
    EXPECT_EQ(journaled_messages(*a1_), 1u);
    return id;
  }

  // A1 after the restart, the chat listed as encrypted and its timeline loaded.
  DeviceClient& restarted_a1() {
    EXPECT_TRUE(restart_with_client(*a1_).ok());
    DeviceClient& held = client_of(*a1_);
    list_chat(*a1_, talk_chat, core::ConversationKind::dm, bob, true);
    held.client->chat().with(
        [&](chat::ChatState& state) { (void)state.timelines.hold(uuid(talk_chat)); });
    return held;
  }

  // A pass, and the put-in-order task it may start run to their ends: the next engine user of
  // this process would otherwise find the task's file lock not yet let go and back off on the
  // test's clock, which nothing moves.
  void sync_settled(TestDevice& device) {
    sync(device);
    const SyncState& syncing = client_of(device).port->sync_state();
    EXPECT_TRUE(chat::testing::eventually([&] { return !syncing.put_in_order_running; }));
  }

  static std::size_t shown_times(const std::vector<chat::ClientEvent>& events,
                                 const core::Uuid& id) {
    std::size_t times = 0;
    for (const auto& shown : events_of<chat::events::Messages>(events)) {
      times += std::count_if(shown.messages.begin(), shown.messages.end(),
                             [&](const core::Message& message) { return message.id == id; });
    }
    return times;
  }

  static bool outbox_holds(DeviceClient& held, const core::Uuid& id) {
    return held.client->chat().with(
        [&](chat::ChatState& state) { return state.outbox.find(id) != nullptr; });
  }

  static bool is_waiting_entry(const chat::events::Pending& pending, const core::Uuid& id) {
    return pending.conversation_id == uuid(talk_chat) && pending.items.size() == 1 &&
           pending.items[0].client_msg_id == id &&
           pending.items[0].body == "written before the crash" &&
           std::holds_alternative<chat::OutboxWaiting>(pending.items[0].state);
  }

  TestDevice* a1_ = nullptr;
  TestDevice* a2_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(JournaledMessagesTest, a_text_posted_again_after_a_restart_is_shown_once) {
  struct Case {
    const char* name;
    std::vector<fake::KeyServiceFault> faults;
    bool waits_in_the_outbox;  // the opening's replay failed too, so the pass finds it journaled
  };
  const Case cases[] = {
      {"posted by the opening's replay", {fake::KeyServiceFault::lost}, false},
      {"posted by the pass's replay",
       {fake::KeyServiceFault::lost, fake::KeyServiceFault::offline},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Uuid id = unsent_text(c.faults);
    DeviceClient& held = restarted_a1();
    EXPECT_EQ(journaled_messages(*a1_), c.waits_in_the_outbox ? 1u : 0u);

    sync_settled(*a1_);
    const auto events = held.sink->take();
    const auto pending = events_of<chat::events::Pending>(events);
    if (c.waits_in_the_outbox) {
      ASSERT_FALSE(pending.empty());
      EXPECT_TRUE(is_waiting_entry(pending.front(), id));
    }
    EXPECT_EQ(shown_times(events, id), 1u);
    EXPECT_FALSE(outbox_holds(held, id));
    const bool in_timeline = held.client->chat().with([&](chat::ChatState& state) {
      const chat::Timeline* timeline = state.timelines.find(uuid(talk_chat));
      return timeline && std::any_of(timeline->messages.begin(), timeline->messages.end(),
                                     [&](const auto& held) { return held.second.id == id; });
    });
    EXPECT_TRUE(in_timeline);
    EXPECT_EQ(journaled_messages(*a1_), 0u);
    EXPECT_EQ(taken(talk_chat, id), 1u);

    // Nothing is shown or put back twice.
    sync_settled(*a1_);
    const auto again = held.sink->take();
    EXPECT_EQ(shown_times(again, id), 0u);
    EXPECT_TRUE(events_of<chat::events::Pending>(again).empty());
  }
}

TEST_F(JournaledMessagesTest, what_an_inbox_read_during_a_send_stored_is_shown_by_the_next_pass) {
  // Bob writes, then moves the group on (he takes A2 out), before A1 has read either.
  auto written = send(*b1_, talk_chat, text_body("read while A1 was sending"));
  ASSERT_TRUE(written.ok()) << core::err_code(written.error());
  const core::Uuid bobs = *written;
  auto moved = with_state(
      *b1_, [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<Accepted>> {
        const crypto::Bytes group =
            *chat_e2e::client_group_of_chat(state.client, talk_chat).value();
        const auto a2_identity = chat_e2e::identity_from_ids(alice, device_a2).value();
        auto row = chat_e2e::client_remove_devices(state.client, group, {a2_identity}).value();
        auto post =
            api_e2e_post_commit(*b1_->engine, state, b1_->token, std::move(row), uuid(talk_chat));
        co_return co_await std::move(post);
      });
  ASSERT_TRUE(moved.ok()) << core::err_code(moved.error());

  DeviceClient& held = client_of(*a1_);
  core::Message loaded;
  loaded.id = bobs;
  loaded.conversation_id = uuid(talk_chat);
  loaded.seq = 2;
  held.client->chat().with([&](chat::ChatState& state) {
    state.timelines.hold(uuid(talk_chat)).messages.emplace(loaded.seq, loaded);
  });

  // The post meets the moved epoch: the inbox read that catches up stores Bob's text.
  const auto posts = [&] {
    return server.requests_to("POST", "/" + messages_path(talk_chat)).size();
  };
  const std::size_t posted_before = posts();
  auto sent = send(*a1_, talk_chat, text_body("after the move"));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  EXPECT_EQ(posts(), posted_before + 2) << "refused for its epoch, then taken";
  const auto row = stored(*a1_, bobs);
  ASSERT_TRUE(row);
  EXPECT_TRUE(held.port->seq_seen(*held.client, uuid(talk_chat), row->changed_seq))
      << "its echo passes as seen";
  EXPECT_EQ(shown_times(held.sink->events(), bobs), 0u);

  const std::size_t reads = inbox_reads();
  sync_settled(*a1_);
  EXPECT_EQ(inbox_reads(), reads + 1);
  EXPECT_EQ(shown_times(held.sink->take(), bobs), 1u);
  sync_settled(*a1_);
  EXPECT_EQ(shown_times(held.sink->take(), bobs), 0u);
}

TEST_F(JournaledMessagesTest, a_change_whose_send_read_the_inbox_shows_what_it_read_at_once) {
  auto mine = send(*a1_, talk_chat, text_body("to be edited"));
  ASSERT_TRUE(mine.ok()) << core::err_code(mine.error());
  ASSERT_TRUE(read_inbox(*b1_).ok());
  // Bob writes and moves the group on before A1 has read either.
  auto written = send(*b1_, talk_chat, text_body("read while A1 was editing"));
  ASSERT_TRUE(written.ok()) << core::err_code(written.error());
  auto moved = with_state(
      *b1_, [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<Accepted>> {
        const crypto::Bytes group =
            *chat_e2e::client_group_of_chat(state.client, talk_chat).value();
        const auto a2_identity = chat_e2e::identity_from_ids(alice, device_a2).value();
        auto row = chat_e2e::client_remove_devices(state.client, group, {a2_identity}).value();
        auto post =
            api_e2e_post_commit(*b1_->engine, state, b1_->token, std::move(row), uuid(talk_chat));
        co_return co_await std::move(post);
      });
  ASSERT_TRUE(moved.ok()) << core::err_code(moved.error());
  DeviceClient& held = client_of(*a1_);
  core::Message loaded;
  loaded.id = *written;
  loaded.conversation_id = uuid(talk_chat);
  loaded.seq = 3;
  held.client->chat().with([&](chat::ChatState& state) {
    state.timelines.hold(uuid(talk_chat)).messages.emplace(loaded.seq, loaded);
  });
  held.sink->clear();

  auto edited =
      run(held.port->send_change(*held.client, uuid(talk_chat), *mine, chat::E2eEdit{"edited"}));
  ASSERT_TRUE(edited.ok()) << core::err_code(edited.error());
  EXPECT_EQ(shown_times(held.sink->events(), *written), 1u) << "shown without waiting for a pass";
  sync_settled(*a1_);
  EXPECT_EQ(shown_times(held.sink->take(), *written), 1u) << "and only once";
}

TEST_F(JournaledMessagesTest, opening_an_encrypted_chat_puts_its_journaled_texts_back_once) {
  const core::Uuid id =
      unsent_text({fake::KeyServiceFault::offline, fake::KeyServiceFault::offline});
  DeviceClient& held = restarted_a1();
  list_chat(*a1_, plain_chat, core::ConversationKind::group);
  held.sink->clear();

  (void)run(chat::chat_open(*held.client, uuid(plain_chat)));
  EXPECT_FALSE(outbox_holds(held, id)) << "a plain chat does not read the journal";

  (void)run(chat::chat_open(*held.client, uuid(talk_chat)));
  const auto events = held.sink->take();
  ASSERT_FALSE(events.empty());
  // The plain chat's events came first; then the journal's "pending", before the chat's own.
  const auto pending = events_of<chat::events::Pending>(events);
  ASSERT_GE(pending.size(), 3u);
  EXPECT_TRUE(is_waiting_entry(pending[1], id));
  EXPECT_TRUE(is_waiting_entry(pending[2], id));
  EXPECT_TRUE(outbox_holds(held, id));

  (void)run(chat::chat_open(*held.client, uuid(talk_chat)));
  const auto reopened = events_of<chat::events::Pending>(held.sink->take());
  ASSERT_EQ(reopened.size(), 1u) << "put back once per sign-in";
  EXPECT_TRUE(is_waiting_entry(reopened[0], id));

  // Discarded: the journaled copy goes too, and no replay posts it.
  run(chat::chat_discard(*held.client, id));
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  EXPECT_FALSE(outbox_holds(held, id));
  const auto discarded = events_of<chat::events::Pending>(held.sink->take());
  ASSERT_EQ(discarded.size(), 1u);
  EXPECT_TRUE(discarded[0].items.empty());
  sync_settled(*a1_);
  EXPECT_EQ(taken(talk_chat, id), 0u);
  EXPECT_EQ(shown_times(held.sink->take(), id), 0u);
}

TEST_F(JournaledMessagesTest, a_discard_the_engine_cannot_take_is_logged_and_the_entry_still_goes) {
  LogCapture& log = LogCapture::get();
  TestDevice& c1 = add_device(carol, device_c1);
  c1.engine = E2eEngine::create(
      {api(), c1.session, c1.account_root(), clock, core::LocalStore(c1.account_root())});
  DeviceClient& held = client_of(c1);
  list_chat(c1, talk_chat, core::ConversationKind::dm, bob, true);
  const core::Uuid id = fresh_id();
  held.client->chat().with([&](chat::ChatState& state) {
    chat::OutboxEntry entry;
    entry.client_msg_id = id;
    entry.conversation_id = uuid(talk_chat);
    entry.body = "never journaled";
    state.outbox.add(std::move(entry));
  });
  log.take();

  run(chat::chat_discard(*held.client, id));
  const std::string lines = log.take();
  EXPECT_NE(lines.find("journaled message not dropped"), std::string::npos) << lines;
  EXPECT_NE(lines.find("client.wrong_state"), std::string::npos) << lines;
  EXPECT_FALSE(outbox_holds(held, id));
  EXPECT_EQ(events_of<chat::events::Pending>(held.sink->take()).size(), 1u);
}

}  // namespace
}  // namespace zelto::e2e
