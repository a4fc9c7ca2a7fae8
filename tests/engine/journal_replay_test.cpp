// A device that stopped after posting a start or a commit whose answer never came: once its
// engine opens again, the journal posts the same bytes again and applies the verdict, so the
// device and the service end in the same epoch, the journal is empty and every other device is
// welcomed once. Also when the service answers the repeated start "e2e.already_started".

#include "core/e2e/journal_replay.hpp"
#include "core/e2e/device_tidy.hpp"
#include "core/e2e/local_history.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

std::string replay_chat_number(int n) {
  return "c0000000-0000-4000-8000-0000000000e" + std::to_string(n);
}
std::string start_path_of(const std::string& chat) {
  return "v1/conversations/" + chat + "/e2e/start";
}
std::string commit_path_of(const std::string& chat) {
  return "v1/conversations/" + chat + "/e2e/commit";
}

const fake::KeyServiceScript replay_lost{fake::KeyServiceFault::lost};

class JournalReplayTest : public EncryptedChatTest {
 protected:
  void SetUp() override {
    EncryptedChatTest::SetUp();
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
    for (int n = 1; n <= 3; ++n) add_chat(replay_chat_number(n), {alice, bob});
  }

  std::size_t posts(const std::string& path) {
    return server.requests_to("POST", "/" + path).size();
  }

  // The journal posted again, the messages' local copies into the device's own history.
  core::CoreResult<std::vector<ReplayedMessage>> replay(TestDevice& device) {
    using Answer = core::CoreResult<std::vector<ReplayedMessage>>;
    return with_state(device, [&](EngineState& state) -> boost::asio::awaitable<Answer> {
      LocalHistory history = e2e_local_history(*device.engine, state);
      auto replaying = e2e_journal_replay(*device.engine, state, device.token, history);
      co_return co_await std::move(replaying);
    });
  }

  std::size_t welcomes_for(const TestDevice& device) {
    std::size_t count = 0;
    for (const auto& entry : keys.inbox(device.user, device.device)) count += entry.welcome;
    return count;
  }

  // B1 reads its inbox and holds the group in the service's epoch, as A1 does.
  void expect_in_step(const std::string& replay_chat) {
    EXPECT_EQ(journaled_commits(*a1_), 0u);
    EXPECT_EQ(epoch_of(*a1_, replay_chat), static_cast<std::uint64_t>(server_epoch(replay_chat)));
    auto synced = inbox_sync(*b1_);
    ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
    EXPECT_EQ(epoch_of(*b1_, replay_chat), static_cast<std::uint64_t>(server_epoch(replay_chat)));
    const std::string text = "after the restart in " + replay_chat;
    send_text(*a1_, replay_chat, text);
    ASSERT_TRUE(inbox_sync(*b1_).ok());
    ASSERT_FALSE(history_of(*b1_).texts().empty());
    EXPECT_EQ(history_of(*b1_).texts().back(), text);
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(JournalReplayTest, a_start_whose_answer_was_lost_is_accepted_after_a_restart) {
  for (const bool answered_already_started : {false, true}) {
    SCOPED_TRACE(answered_already_started ? "repeat answered already started" : "repeat answered");
    const std::string replay_chat = replay_chat_number(answered_already_started ? 2 : 1);
    const std::string replay_start_path = start_path_of(replay_chat);
    keys.fail_next("POST", replay_start_path, replay_lost);
    // The company's service need not know a repeat: it may answer that the chat has its group.
    if (answered_already_started) {
      keys.fail_next("POST", replay_start_path,
                     {fake::KeyServiceFault::status, 409, "e2e.already_started"});
    }
    auto started = start_chat(*a1_, replay_chat, {bob, alice});
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(core::err_code(started.error()), "network.offline");
    EXPECT_EQ(journaled_commits(*a1_), 1u);
    EXPECT_EQ(epoch_of(*a1_, replay_chat), 0u);
    EXPECT_EQ(server_epoch(replay_chat), 1);

    const std::size_t before = posts(replay_start_path);
    ASSERT_TRUE(restart(*a1_).ok());
    EXPECT_EQ(posts(replay_start_path), before + 1);
    EXPECT_EQ(welcomes_for(*b1_), 1u);
    expect_in_step(replay_chat);
    EXPECT_EQ(epoch_of(*a1_, replay_chat), 1u);
  }
}

TEST_F(JournalReplayTest, a_commit_whose_answer_was_lost_is_merged_after_a_restart) {
  const std::string replay_chat = replay_chat_number(1);
  const std::string replay_commit_path = commit_path_of(replay_chat);
  TestDevice& a2 = registered(alice, device_a2);
  ASSERT_TRUE(start_chat(*a1_, replay_chat, {bob, alice}).ok());
  ASSERT_TRUE(inbox_sync(a2).ok());
  ASSERT_TRUE(inbox_sync(*b1_).ok());

  // A2 is revoked; A1 takes it out of the group, and the answer of that commit is lost.
  keys.revoke_device(alice, device_a2);
  keys.fail_next("POST", replay_commit_path, replay_lost);
  auto tidied = run(
      e2e_groups_tidy_devices(*a1_->engine, base::SecretString(a1_->token), {uuid(replay_chat)}));
  ASSERT_TRUE(tidied.ok()) << core::err_code(tidied.error());
  EXPECT_EQ(journaled_commits(*a1_), 1u);
  EXPECT_EQ(epoch_of(*a1_, replay_chat), 1u);
  EXPECT_EQ(server_epoch(replay_chat), 2);

  const std::size_t before = posts(replay_commit_path);
  ASSERT_TRUE(restart(*a1_).ok());
  EXPECT_EQ(posts(replay_commit_path), before + 1);
  expect_in_step(replay_chat);
  EXPECT_EQ(epoch_of(*a1_, replay_chat), 2u);
  EXPECT_EQ(members_of(*a1_, replay_chat).size(), 2u);
}

// A group started alone has its first commit made at epoch 0, as a start's is: the replay posts
// it as a start, and the service, which holds this very group, tells which it is.
TEST_F(JournalReplayTest, the_first_commit_of_a_group_started_alone_is_replayed_as_a_commit) {
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken, answer lost" : "never arrived");
    const std::string replay_chat = replay_chat_number(taken ? 1 : 2);
    const std::string replay_start_path = start_path_of(replay_chat);
    const std::string replay_commit_path = commit_path_of(replay_chat);
    ASSERT_TRUE(start_chat(*a1_, replay_chat, {alice}).ok());
    EXPECT_EQ(server_epoch(replay_chat), 0);
    ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                  return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(bob));
                }).ok());
    auto claimed = run(api_e2e_claim_key_packages(*api(), a1_->token, {uuid(bob)}, 16));
    ASSERT_TRUE(claimed.ok());
    const chat_e2e::OutboxCommit added = inspect(*a1_, [&](EngineState* state) {
      const crypto::Bytes group =
          *chat_e2e::client_group_of_chat(state->client, replay_chat).value();
      return chat_e2e::client_add_members(state->client, group, {claimed->items.at(0).key_package},
                                          {bob})
          .value();
    });
    EXPECT_EQ(added.epoch, 0u);
    keys.fail_next("POST", replay_commit_path,
                   taken ? replay_lost : fake::KeyServiceScript{fake::KeyServiceFault::offline});
    EXPECT_FALSE(with_state(*a1_, [&](EngineState& state) {
                   return api_e2e_post_commit(*a1_->engine, state, a1_->token, added,
                                              uuid(replay_chat));
                 }).ok());
    EXPECT_EQ(server_epoch(replay_chat), taken ? 1 : 0);

    // The lone start, then the replay's.
    ASSERT_TRUE(restart(*a1_).ok());
    EXPECT_EQ(posts(replay_start_path), 2u);
    EXPECT_EQ(welcomes_for(*b1_), 1u);
    expect_in_step(replay_chat);
    EXPECT_EQ(epoch_of(*a1_, replay_chat), 1u);
  }
}

TEST_F(JournalReplayTest, a_new_group_that_never_got_its_chat_is_discarded_unposted) {
  const std::string replay_chat = replay_chat_number(3);
  const std::string replay_start_path = start_path_of(replay_chat);
  auto claimed = run(api_e2e_claim_key_packages(*api(), a1_->token, {uuid(bob)}, 16));
  ASSERT_TRUE(claimed.ok());
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(bob));
              }).ok());
  const crypto::Bytes group = inspect(*a1_, [&](EngineState* state) {
    const crypto::Bytes made = chat_e2e::client_create_group(state->client, replay_chat).value();
    EXPECT_TRUE(
        chat_e2e::client_add_members(state->client, made, {claimed->items.at(0).key_package}, {bob})
            .ok());
    return made;
  });
  EXPECT_EQ(journaled_commits(*a1_), 1u);
  auto replayed = replay(*a1_);
  ASSERT_TRUE(replayed.ok());
  EXPECT_TRUE(replayed->empty());
  EXPECT_EQ(journaled_commits(*a1_), 0u);
  EXPECT_EQ(posts(replay_start_path), 0u);
  EXPECT_FALSE(inspect(*a1_, [&](EngineState* state) {
    return chat_e2e::client_load_group(state->client, group).ok();
  }));
}

// Journaled messages go out oldest first, each encrypted again when the group left the epoch it
// was journaled in; a message of a group without its chat is passed over, and a journal row
// whose client message id is no UUID stops the replay.
TEST_F(JournalReplayTest, journaled_messages_are_posted_in_order_and_leave_the_journal) {
  const std::string replay_chat = replay_chat_number(1);
  ASSERT_TRUE(start_chat(*a1_, replay_chat, {bob}).ok());
  const std::string posted_id = "77777777-7777-4777-8777-000000000001";
  chat_e2e::Payload payload;
  payload.id = uuid(posted_id).bytes();
  payload.b = chat_e2e::TextBody{"journaled", std::nullopt, {}};
  const crypto::SecretBytes plaintext = chat_e2e::payload_pad(payload).value();
  // Journaled in the group's epoch before its start was taken.
  const auto journal = [&](const std::string& client_msg_id, bool bound, std::int64_t at) {
    inspect(*a1_, [&](EngineState* state) {
      const crypto::Bytes group =
          bound ? *chat_e2e::client_group_of_chat(state->client, replay_chat).value()
                : crypto::Bytes{9, 9};
      auto insert = state->client.conn.prepare(
          "INSERT INTO e2e_outbox_message (client_msg_id, group_id, epoch, plaintext, "
          "ciphertext, created_at) VALUES (?1, ?2, 0, ?3, x'00', ?4)");
      return insert.value()
          .bind_text(1, client_msg_id)
          .bind_blob(2, group)
          .bind_blob(3, plaintext)
          .bind(4, at)
          .step()
          .ok();
    });
  };
  const auto journaled = [&] {
    return inspect(*a1_, [](EngineState* state) {
      return chat_e2e::client_outbox_messages(state->client).value().size();
    });
  };
  journal(posted_id, true, 1);
  journal("77777777-7777-4777-8777-000000000002", false, 2);
  auto replayed = replay(*a1_);
  ASSERT_TRUE(replayed.ok()) << core::err_code(replayed.error());
  ASSERT_EQ(replayed->size(), 1u);
  EXPECT_EQ(replayed->front().kind, ReplayedMessage::Kind::new_message);
  EXPECT_EQ(replayed->front().client_msg_id, uuid(posted_id));
  EXPECT_EQ(replayed->front().message_id, uuid(posted_id));
  EXPECT_EQ(journaled(), 1u);
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"journaled"});

  journal("not-a-uuid", true, 0);
  auto stopped = replay(*a1_);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(core::err_code(stopped.error()), "e2e.local");
  EXPECT_EQ(journaled(), 2u);
}

}  // namespace
}  // namespace zelto::e2e
