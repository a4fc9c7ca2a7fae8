// A device bringing itself into a chat's group: held groups answered without a request, a group
// held under another binding bound again, and otherwise a rejoin by external commit from the
// service's GroupInfo, with the rejoin refused, of another group, or of a chat not encrypted.

#include "base/sqlite_transaction.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

const std::string lone_chat = "c0000000-0000-4000-8000-0000000000f1";

class GroupSyncTest : public EncryptedChatTest {
 protected:
  void SetUp() override {
    EncryptedChatTest::SetUp();
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
    add_chat(lone_chat, {alice, bob});
  }

  core::CoreResult<crypto::Bytes> sync(TestDevice& device, const std::string& chat) {
    return with_state(device, [&](EngineState& state) {
      return e2e_chat_group_sync(*device.engine, state, device.token, uuid(chat));
    });
  }
  std::vector<core::Uuid> rejoin(TestDevice& device, std::vector<core::Uuid> chats) {
    return with_state(device, [&](EngineState& state) {
      return e2e_rejoin_chat(*device.engine, state, device.token, chats);
    });
  }
  std::size_t requests(const std::string& method, const std::string& path) {
    return server.requests_to(method, "/" + path).size();
  }
  std::int64_t rejoin_rows(TestDevice& device) {
    return inspect(device, [](EngineState* state) {
      auto query = state->client.conn.prepare("SELECT count(*) FROM e2e_rejoin");
      EXPECT_TRUE(query.value().step().ok());
      return query.value().column_int(0);
    });
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(GroupSyncTest, a_group_started_alone_is_joined_by_external_commit) {
  ASSERT_TRUE(start_chat(*a1_, lone_chat, {alice}).ok());
  EXPECT_EQ(server_epoch(lone_chat), 0);

  // B1 learns Alice's device on the way (the GroupInfo lists it untrusted), joins and posts.
  EXPECT_TRUE(rejoin(*b1_, {uuid(lone_chat)}).empty());
  EXPECT_EQ(epoch_of(*b1_, lone_chat), 1u);
  EXPECT_EQ(server_epoch(lone_chat), 1);
  EXPECT_EQ(journaled_commits(*b1_), 0u);
  EXPECT_EQ(rejoin_rows(*b1_), 0);

  // A1 takes the joiner in once the roster lists Bob and Bob's device is learned.
  auto synced = inbox_sync(*a1_);
  ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
  EXPECT_EQ(epoch_of(*a1_, lone_chat), 1u);
  EXPECT_EQ(members_of(*a1_, lone_chat).size(), 2u);
  EXPECT_TRUE(keys.inbox(alice, device_a1).empty());

  send_text(*b1_, lone_chat, "joined from outside");
  send_text(*a1_, lone_chat, "welcome in");
  ASSERT_TRUE(inbox_sync(*a1_).ok());
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  EXPECT_EQ(history_of(*a1_).texts(), std::vector<std::string>{"joined from outside"});
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"welcome in"});

  // Held now: answered without asking the service.
  const std::size_t asked = requests("GET", "v1/conversations/" + lone_chat + "/e2e");
  auto held = sync(*b1_, lone_chat);
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(requests("GET", "v1/conversations/" + lone_chat + "/e2e"), asked);

  // A group held but no longer bound to the chat is bound again, nothing posted.
  inspect(*b1_,
          [](EngineState* state) { return state->client.conn.exec("DELETE FROM e2e_chat").ok(); });
  const std::size_t commits = requests("POST", "v1/conversations/" + lone_chat + "/e2e/commit");
  auto rebound = sync(*b1_, lone_chat);
  ASSERT_TRUE(rebound.ok()) << core::err_code(rebound.error());
  EXPECT_EQ(*rebound, *held);
  EXPECT_EQ(requests("POST", "v1/conversations/" + lone_chat + "/e2e/commit"), commits);
  EXPECT_EQ(epoch_of(*b1_, lone_chat), 1u);
}

TEST_F(GroupSyncTest, a_refused_rejoin_leaves_no_group_and_a_later_one_joins) {
  ASSERT_TRUE(start_chat(*a1_, lone_chat, {alice}).ok());
  LogCapture& log = LogCapture::get();
  log.take();
  keys.fail_next("POST", "v1/conversations/" + lone_chat + "/e2e/commit",
                 {fake::KeyServiceFault::status, 403, "e2e.forbidden"});
  EXPECT_EQ(rejoin(*b1_, {uuid(lone_chat)}), std::vector<core::Uuid>{uuid(lone_chat)});
  EXPECT_EQ(epoch_of(*b1_, lone_chat), std::nullopt);
  EXPECT_EQ(journaled_commits(*b1_), 0u);
  EXPECT_EQ(rejoin_rows(*b1_), 0);
  EXPECT_EQ(server_epoch(lone_chat), 0);
  if (log.installed()) {
    const std::string lines = log.take();
    EXPECT_NE(lines.find("could not rejoin an encrypted chat"), std::string::npos) << lines;
    EXPECT_NE(lines.find("e2e.forbidden"), std::string::npos) << lines;
  }

  auto joined = sync(*b1_, lone_chat);
  ASSERT_TRUE(joined.ok()) << core::err_code(joined.error());
  EXPECT_EQ(epoch_of(*b1_, lone_chat), 1u);
}

TEST_F(GroupSyncTest, chats_the_service_does_not_encrypt_or_of_another_group_are_told_apart) {
  const std::string unstarted = "c0000000-0000-4000-8000-0000000000f2";
  const std::string no_group = "c0000000-0000-4000-8000-0000000000f3";
  const std::string mismatched = "c0000000-0000-4000-8000-0000000000f4";
  ASSERT_TRUE(start_chat(*a1_, lone_chat, {alice}).ok());
  const std::string real_info = keys.change(
      [&](fake::KeyServiceState& state) { return *state.groups[lone_chat].group_info; });
  keys.change([&](fake::KeyServiceState& state) {
    state.groups[no_group].conversation_id = no_group;
    fake::KeyServiceGroup& other = state.groups[mismatched];
    other.conversation_id = mismatched;
    other.group_id = "b3RoZXIgZ3JvdXA=";
    other.group_info = real_info;  // of the lone chat's group, not of the one named
    return 0;
  });

  auto server_side = sync(*b1_, unstarted);
  ASSERT_FALSE(server_side.ok());
  EXPECT_TRUE(e2e_server_not_encrypted(server_side.error()));
  auto none = sync(*b1_, no_group);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(core::err_code(none.error()), "e2e.not_encrypted");
  EXPECT_FALSE(e2e_server_not_encrypted(none.error()));
  auto other = sync(*b1_, mismatched);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(core::err_code(other.error()), "e2e.group_mismatch");
  // The group joined from the wrong GroupInfo is gone with its journal row.
  EXPECT_EQ(journaled_commits(*b1_), 0u);
  EXPECT_EQ(rejoin_rows(*b1_), 0);
  EXPECT_EQ(epoch_of(*b1_, mismatched), std::nullopt);

  // The service's own "not encrypted" passes in silence; the others are answered.
  EXPECT_EQ(rejoin(*b1_, {uuid(unstarted), uuid(no_group), uuid(mismatched), uuid(lone_chat)}),
            (std::vector<core::Uuid>{uuid(no_group), uuid(mismatched)}));
  EXPECT_EQ(epoch_of(*b1_, lone_chat), 1u);
}

// A revoked member may stay while the group is joined; the joiner then takes it out.
TEST_F(GroupSyncTest, a_rejoin_takes_out_the_revoked_devices_it_found) {
  TestDevice& a2 = registered(alice, device_a2);
  ASSERT_TRUE(start_chat(*a1_, lone_chat, {alice}).ok());
  ASSERT_TRUE(inbox_sync(a2).ok());
  EXPECT_EQ(members_of(*a1_, lone_chat).size(), 2u);
  keys.revoke_device(alice, device_a2);

  auto joined = sync(*b1_, lone_chat);
  ASSERT_TRUE(joined.ok()) << core::err_code(joined.error());
  EXPECT_EQ(server_epoch(lone_chat), 3);
  EXPECT_EQ(epoch_of(*b1_, lone_chat), 3u);
  EXPECT_EQ(members_of(*b1_, lone_chat),
            (std::vector<std::string>{identity(alice, device_a1), identity(bob, device_b1)}));
  ASSERT_TRUE(inbox_sync(*a1_).ok());
  EXPECT_EQ(epoch_of(*a1_, lone_chat), 3u);
  EXPECT_EQ(members_of(*a1_, lone_chat).size(), 2u);
}

TEST_F(GroupSyncTest, a_rejoin_passes_own_devices_the_service_no_longer_lists) {
  ASSERT_TRUE(start_chat(*a1_, lone_chat, {alice}).ok());
  // The service forgets Alice's devices, as when she starts encryption over; her new computer
  // never learns the old one, still a member.
  keys.change([](fake::KeyServiceState& state) { state.account(alice).devices.clear(); });
  TestDevice& a2 = registered(alice, device_a2);

  auto joined = sync(a2, lone_chat);
  ASSERT_TRUE(joined.ok()) << core::err_code(joined.error());
  EXPECT_EQ(epoch_of(a2, lone_chat), 1u);
  EXPECT_EQ(server_epoch(lone_chat), 1);
  EXPECT_EQ(members_of(a2, lone_chat),
            (std::vector<std::string>{identity(alice, device_a1), identity(alice, device_a2)}));

  // Only the person's own unknown members pass: someone else's, whom the service lists without
  // a device, keeps the join refused.
  const std::string bobs_chat = "c0000000-0000-4000-8000-0000000000f2";
  add_chat(bobs_chat, {alice, bob});
  ASSERT_TRUE(start_chat(*b1_, bobs_chat, {bob}).ok());
  keys.change([](fake::KeyServiceState& state) { state.account(bob).devices.clear(); });
  auto refused = sync(a2, bobs_chat);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.not_ready");
}

}  // namespace
}  // namespace zelto::e2e
