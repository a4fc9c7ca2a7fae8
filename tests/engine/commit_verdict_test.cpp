// What the key service's answer to a posted commit or group start does to the journal, the
// pending commit and the group, one row per answer: accepted, refused, or not judged at all.

#include "tests/engine/encrypted_chat_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

std::string chat_number(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", 500 + n);
  return text;
}

fake::KeyServiceScript answered(std::uint16_t status, std::string code) {
  return {fake::KeyServiceFault::status, status, std::move(code)};
}

class CommitVerdictTest : public EncryptedChatTest {
 protected:
  void SetUp() override {
    EncryptedChatTest::SetUp();
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
  }

  struct Local {
    bool group = false;  // the chat's group is still held
    std::uint64_t epoch = 0;
    bool pending = false;
    std::size_t journaled = 0;
  };
  Local local(const std::string& chat, const crypto::Bytes& group_id) {
    return inspect(*a1_, [&](EngineState* state) {
      Local out;
      out.journaled = chat_e2e::client_outbox_commit_rows(state->client, group_id).value().size();
      auto group = chat_e2e::client_load_group(state->client, group_id);
      const auto bound = chat_e2e::client_group_of_chat(state->client, chat).value();
      out.group = group.ok() && bound.has_value();
      if (group.ok()) {
        out.epoch = group.value().epoch();
        out.pending = group.value().has_pending_commit();
      }
      return out;
    });
  }

  // A1's group of the chat with B1 in it, made and journaled as a start, not posted yet.
  chat_e2e::OutboxCommit journaled_start(const std::string& chat) {
    auto claimed = run(api_e2e_claim_key_packages(*api(), a1_->token, {uuid(bob)}, 16));
    EXPECT_TRUE(claimed.ok());
    return inspect(*a1_, [&](EngineState* state) {
      auto& client = state->client;
      const crypto::Bytes group = chat_e2e::client_create_group(client, chat).value();
      EXPECT_TRUE(chat_e2e::client_bind_group_to_chat(client, group, chat).ok());
      auto row =
          chat_e2e::client_add_members(client, group, {claimed->items.at(0).key_package}, {bob});
      EXPECT_TRUE(row.ok()) << row.error().text();
      return row.value();
    });
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(CommitVerdictTest, a_commit_is_merged_refused_or_kept_by_the_answer) {
  // A1 learns Bob's devices first: the removal below names B1.
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(bob));
              }).ok());
  const struct {
    const char* name;
    std::optional<fake::KeyServiceScript> script;
    const char* code;  // empty: accepted
    bool kept;         // journal row and pending commit stay for the next replay
    std::int64_t server_epoch;
  } cases[] = {
      {"accepted", std::nullopt, "", false, 2},
      {"epoch conflict", answered(409, "e2e.epoch_conflict"), "e2e.epoch_conflict", false, 1},
      {"another conflict", answered(409, "e2e.not_member"), "e2e.not_member", false, 1},
      {"not found", answered(404, "conversation.not_found"), "conversation.not_found", false, 1},
      {"forbidden", answered(403, "e2e.forbidden"), "e2e.forbidden", false, 1},
      {"rate limited", answered(429, "rate_limited"), "rate_limited", true, 1},
      {"server error", answered(500, "server.error"), "server.error", true, 1},
      {"unavailable", answered(503, "network.server_unavailable"), "network.server_unavailable",
       true, 1},
      {"offline", fake::KeyServiceScript{fake::KeyServiceFault::offline}, "network.offline", true,
       1},
      // Taken, but the answer never came: the journal posts it again (see the replay tests).
      {"answer lost", fake::KeyServiceScript{fake::KeyServiceFault::lost}, "network.offline", true,
       2},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string chat = chat_number(n++);
    ASSERT_TRUE(start_chat(*a1_, chat, {bob}).ok());
    const crypto::Bytes group_id = inspect(*a1_, [&](EngineState* state) {
      return *chat_e2e::client_group_of_chat(state->client, chat).value();
    });
    const chat_e2e::OutboxCommit removal = inspect(*a1_, [&](EngineState* state) {
      return chat_e2e::client_remove_devices(state->client, group_id,
                                             {chat_e2e::identity_from_ids(bob, device_b1).value()})
          .value();
    });
    EXPECT_EQ(removal.epoch, 1u);
    if (c.script) keys.fail_next("POST", "v1/conversations/" + chat + "/e2e/commit", *c.script);
    auto posted = with_state(*a1_, [&](EngineState& state) {
      return api_e2e_post_commit(*a1_->engine, state, a1_->token, removal, uuid(chat));
    });
    if (std::string_view(c.code).empty()) {
      ASSERT_TRUE(posted.ok()) << core::err_code(posted.error());
      EXPECT_EQ(posted->epoch, 2);
    } else {
      ASSERT_FALSE(posted.ok());
      EXPECT_EQ(core::err_code(posted.error()), c.code);
    }
    const Local after = local(chat, group_id);
    EXPECT_TRUE(after.group);
    EXPECT_EQ(after.journaled, c.kept ? 1u : 0u);
    EXPECT_EQ(after.pending, c.kept);
    EXPECT_EQ(after.epoch, std::string_view(c.code).empty() ? 2u : 1u);
    EXPECT_EQ(server_epoch(chat), c.server_epoch);
  }
}

TEST_F(CommitVerdictTest, a_start_is_accepted_discarded_or_kept_by_the_answer) {
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(bob));
              }).ok());
  enum class Server : std::uint8_t { none, other_group, this_group_taken, this_group_alone };
  const struct {
    const char* name;
    Server server;  // what the service holds for the chat before the start arrives
    std::optional<fake::KeyServiceScript> script;
    const char* code;
    bool held;  // the group (and, when not accepted, its journaled start) is kept
    std::uint64_t epoch;
  } cases[] = {
      {"accepted", Server::none, std::nullopt, "", true, 1},
      {"another device's group first", Server::other_group, std::nullopt, "e2e.already_started",
       false, 0},
      // Its own start was taken before (the answer lost): accepted now.
      {"this group taken before", Server::this_group_taken, std::nullopt, "", true, 1},
      // Started alone before, its first commit made since: posted as the commit it is.
      {"this group started alone", Server::this_group_alone, std::nullopt, "", true, 1},
      {"bad request", Server::none, answered(400, "e2e.bad_request"), "e2e.bad_request", false, 0},
      {"forbidden", Server::none, answered(403, "e2e.forbidden"), "e2e.forbidden", false, 0},
      // No verdict on the start: discarding it would drop the messages journaled for the group.
      {"rate limited", Server::none, answered(429, "rate_limited"), "rate_limited", true, 0},
      {"server error", Server::none, answered(500, "server.error"), "server.error", true, 0},
      {"offline", Server::none, fake::KeyServiceScript{fake::KeyServiceFault::offline},
       "network.offline", true, 0},
  };
  int n = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string chat = chat_number(n++);
    const chat_e2e::OutboxCommit row = journaled_start(chat);
    keys.change([&](fake::KeyServiceState& state) {
      fake::KeyServiceGroup& group = state.groups[chat];
      group.conversation_id = chat;
      if (c.server == Server::other_group) group.group_id = "b3RoZXIgZ3JvdXA=";
      if (c.server == Server::this_group_taken || c.server == Server::this_group_alone) {
        group.group_id = b64(row.group_id);
        group.epoch = c.server == Server::this_group_taken ? 1 : 0;
      }
      return 0;
    });
    if (c.script) keys.fail_next("POST", "v1/conversations/" + chat + "/e2e/start", *c.script);
    auto posted = with_state(*a1_, [&](EngineState& state) {
      return e2e_post_group_start(*a1_->engine, state, a1_->token, row, uuid(chat));
    });
    if (std::string_view(c.code).empty()) {
      ASSERT_TRUE(posted.ok()) << core::err_code(posted.error());
    } else {
      ASSERT_FALSE(posted.ok());
      EXPECT_EQ(core::err_code(posted.error()), c.code);
      // The page tells the already started chat by the code alone.
      if (c.server == Server::other_group) {
        EXPECT_TRUE(posted.error().is<core::CoreError::Coded>());
      }
    }
    const Local after = local(chat, row.group_id);
    EXPECT_EQ(after.group, c.held);
    if (c.held) {
      EXPECT_EQ(after.epoch, c.epoch);
      const bool accepted = std::string_view(c.code).empty();
      EXPECT_EQ(after.journaled, accepted ? 0u : 1u);
      EXPECT_EQ(after.pending, !accepted);
    } else {
      EXPECT_EQ(after.journaled, 0u);
    }
  }
  // B1 was welcomed by the starts the service took, and by no other.
  std::size_t welcomes = 0;
  for (const auto& entry : keys.inbox(bob, device_b1)) welcomes += entry.welcome ? 1 : 0;
  EXPECT_EQ(welcomes, 2u);
}

}  // namespace
}  // namespace zelto::e2e
