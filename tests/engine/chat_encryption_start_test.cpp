// Starting a chat's encryption: what each kind of chat and device state answers before anything
// is made, a direct chat started with every device of both people but the one starting it, two
// devices starting the same chat (the later one joins the earlier one's group), and a group
// nobody else can be added to yet started by this device alone.

#include "core/e2e/chat_encryption_start.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::ConversationKind;

const std::string dm_ab = "c0000000-0000-4000-8000-0000000000d1";
const std::string dm_ac = "c0000000-0000-4000-8000-0000000000d2";
const std::string team_chat = "c0000000-0000-4000-8000-0000000000e1";

class ChatEncryptionStartTest : public EngineClientTest {
 protected:
  core::CoreResult<void> start(TestDevice& device, const std::string& chat) {
    DeviceClient& held = client_of(device);
    return run(e2e_start_chat_encryption(*held.client, device.engine, uuid(chat)));
  }
  std::optional<std::string> server_group(const std::string& chat) {
    return keys.change([&](fake::KeyServiceState& state) { return state.groups[chat].group_id; });
  }
};

TEST_F(ChatEncryptionStartTest, each_refusal_answers_its_code_and_makes_nothing) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& a2 = device(alice, device_a2, false);  // no identity yet
  TestDevice& gone = add_device(bob, device_b1, false);
  const std::string chat = "c0000000-0000-4000-8000-0000000000c1";

  struct Case {
    const char* name;
    TestDevice* on;
    std::optional<ConversationKind> listed;  // none: not in the list
    std::optional<std::string> other;
    std::string code;
  };
  const Case cases[] = {
      {"not in the list", &a1, std::nullopt, std::nullopt, "e2e.not_found"},
      {"engine closed: its error before the kind", &gone, ConversationKind::saved, std::nullopt,
       "e2e.unavailable"},
      {"saved messages", &a1, ConversationKind::saved, std::nullopt, "e2e.not_allowed"},
      {"a channel", &a1, ConversationKind::channel, std::nullopt, "e2e.not_allowed"},
      {"a kind unknown", &a1, ConversationKind::other, std::nullopt, "e2e.not_allowed"},
      {"a group while only direct chats are encrypted", &a1, ConversationKind::group, std::nullopt,
       "e2e.not_allowed"},
      {"a direct chat without its other person", &a1, ConversationKind::dm, std::nullopt,
       "e2e.not_found"},
      {"no identity on this device", &a2, ConversationKind::dm, carol, "e2e.needs_setup"},
      {"the other person has no key package", &a1, ConversationKind::dm, carol,
       "e2e.members_not_ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client_of(*c.on).client->chat().with([](chat::ChatState& state) { state.list = {}; });
    if (c.listed) list_chat(*c.on, chat, *c.listed, c.other);
    server.clear();
    auto started = start(*c.on, chat);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(core::err_code(started.error()), c.code);
    EXPECT_TRUE(started.error().is<core::CoreError::Coded>());
    EXPECT_TRUE(server.requests_to("POST", "/v1/conversations/" + chat + "/e2e/start").empty());
    EXPECT_EQ(server_group(chat), std::nullopt);
    if (!c.listed) {
      EXPECT_TRUE(server.requests().empty()) << "the engine is not touched";
    }
    if (c.on->engine == a1.engine) {
      EXPECT_EQ(journaled_commits(a1), 0u);
    }
  }
}

TEST_F(ChatEncryptionStartTest, two_devices_starting_one_chat_end_in_the_first_ones_group) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& a2 = device(alice, device_a2);
  TestDevice& b1 = device(bob, device_b1);
  add_chat(dm_ab, {alice, bob});
  list_chat(a1, dm_ab, ConversationKind::dm, bob);
  list_chat(b1, dm_ab, ConversationKind::dm, alice);

  // The claim hands Alice's own device its own package too: it is passed over. The list
  // refresh after the start fails, and the start stands.
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.error"));
  auto first = start(a1, dm_ab);
  ASSERT_TRUE(first.ok()) << core::err_code(first.error());
  EXPECT_EQ(members_of(a1, dm_ab).size(), 3u) << "A1 with A2 and B1";
  EXPECT_EQ(journaled_commits(a1), 0u);

  auto second = start(b1, dm_ab);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(core::err_code(second.error()), "e2e.already_started");
  EXPECT_TRUE(second.error().is<core::CoreError::Coded>()) << "no request id, no status";
  EXPECT_EQ(journaled_commits(b1), 0u) << "B1's own group is gone";

  sync(b1);
  sync(a2);
  EXPECT_EQ(epoch_of(b1, dm_ab), epoch_of(a1, dm_ab)) << "B1 joined by A1's Welcome";
  EXPECT_EQ(epoch_of(a2, dm_ab), epoch_of(a1, dm_ab));
  EXPECT_EQ(static_cast<std::int64_t>(*epoch_of(a1, dm_ab)), server_epoch(dm_ab));
  EXPECT_EQ(members_of(b1, dm_ab), members_of(a1, dm_ab));
}

TEST_F(ChatEncryptionStartTest, a_group_nobody_else_can_join_yet_starts_with_this_device_alone) {
  keys.set_config({"all", 16, 100, false});
  TestDevice& a1 = device(alice, device_a1);
  add_chat(team_chat, {alice, bob, carol, bob}, "group");
  list_chat(a1, team_chat, ConversationKind::group);

  auto started = start(a1, team_chat);
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  EXPECT_NE(server_group(team_chat), std::nullopt);
  EXPECT_EQ(server_epoch(team_chat), 0);
  EXPECT_EQ(members_of(a1, team_chat), std::vector<std::string>{identity(alice, device_a1)});
  const auto claims = server.requests_to("POST", "/v1/e2e/key-packages/claim");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_NE(claims[0].body.find("\"" + bob + "\",\"" + carol + "\",\"" + alice + "\""),
            std::string::npos)
      << "others once each, in id order, then this account: " << claims[0].body;

  // Started by someone else first: the group goes and the answer is the coded one.
  add_chat(dm_ac, {alice, carol}, "group");
  list_chat(a1, dm_ac, ConversationKind::group);
  keys.fail_next("POST", "v1/conversations/" + dm_ac + "/e2e/start",
                 {fake::KeyServiceFault::status, 409, "e2e.already_started"});
  auto late = start(a1, dm_ac);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(core::err_code(late.error()), "e2e.already_started");
  EXPECT_TRUE(late.error().is<core::CoreError::Coded>());
  EXPECT_TRUE(members_of(a1, dm_ac).empty());
}

}  // namespace
}  // namespace zelto::e2e
