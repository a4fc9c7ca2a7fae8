// Keeping encrypted groups in line with the account's devices: a revoked computer taken out of
// every group that holds it in one commit each, groups not held rejoined, and a chat's member
// list read from the server, page by page for a large chat. And a commit refused for its epoch,
// tried again by its caller once the device caught up.

#include "core/e2e/device_tidy.hpp"
#include "core/e2e/chat_member_ids.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

const std::string tidy_chat = "c0000000-0000-4000-8000-000000000a01";
const std::string tidy_other_chat = "c0000000-0000-4000-8000-000000000a02";

// Only A1 and B1 are registered here, and both chats exist just as member lists: no group is
// started, so each test decides which devices a group holds by whom it names to start_chat and who
// has registered by then.
class DeviceTidyTest : public EncryptedChatTest {
 protected:
  void SetUp() override {
    EncryptedChatTest::SetUp();
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
    add_chat(tidy_chat, {alice, bob});
    add_chat(tidy_other_chat, {alice, bob});
  }

  // Two levels of outcome: an error means the tidy as a whole did not run, while a success carries
  // the chats that could not be put in order, so an empty list means none failed.
  core::CoreResult<std::vector<core::Uuid>> tidy(TestDevice& device,
                                                 std::vector<core::Uuid> chats) {
    return run(e2e_groups_tidy_devices(*device.engine, base::SecretString(device.token),
                                       std::move(chats)));
  }
  // The commit that goes out with a group's start is not counted here, so a chat started and then
  // tidied once gives 1.
  std::size_t commits_posted(const std::string& chat) {
    return server.requests_to("POST", "/v1/conversations/" + chat + "/e2e/commit").size();
  }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(DeviceTidyTest, a_revoked_computer_is_taken_out_of_every_group_that_holds_it) {
  // A2 has to be registered before the groups start, because a start can add only devices whose
  // key packages can be claimed.
  TestDevice& a2 = registered(alice, device_a2);
  ASSERT_TRUE(start_chat(*a1_, tidy_chat, {bob, alice}).ok());
  // Bob belongs to this chat but is not named, so the group holds A1 and A2 alone: 2 members
  // against the 3 of the first chat.
  ASSERT_TRUE(start_chat(*a1_, tidy_other_chat, {alice}).ok());
  for (TestDevice* device : {b1_, &a2}) ASSERT_TRUE(inbox_sync(*device).ok());
  EXPECT_EQ(members_of(*a1_, tidy_chat).size(), 3u);
  EXPECT_EQ(members_of(*a1_, tidy_other_chat).size(), 2u);

  // Revoked only after both groups hold A2; revoked earlier, there would be nothing to take out.
  keys.revoke_device(alice, device_a2);
  auto tidied = tidy(*a1_, {uuid(tidy_chat), uuid(tidy_other_chat)});
  ASSERT_TRUE(tidied.ok()) << core::err_code(tidied.error());
  EXPECT_TRUE(tidied->empty());
  for (const std::string& chat : {tidy_chat, tidy_other_chat}) {
    EXPECT_EQ(commits_posted(chat), 1u);
    // The start's commit brought the group to epoch 1 and the single removal brings it to 2, on
    // the server and on A1 alike.
    EXPECT_EQ(server_epoch(chat), 2);
    EXPECT_EQ(epoch_of(*a1_, chat), 2u);
    const auto present = members_of(*a1_, chat);
    EXPECT_EQ(std::count(present.begin(), present.end(), identity(alice, device_a2)), 0);
  }

  // Bob's device follows; the revoked one is shown its removal.
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  EXPECT_EQ(epoch_of(*b1_, tidy_chat), 2u);
  EXPECT_EQ(members_of(*b1_, tidy_chat),
            (std::vector<std::string>{identity(alice, device_a1), identity(bob, device_b1)}));
  ASSERT_TRUE(inbox_sync(a2).ok());
  EXPECT_TRUE(keys.inbox(alice, device_a2).empty());

  // Nothing is left to take out.
  ASSERT_TRUE(tidy(*a1_, {uuid(tidy_chat), uuid(tidy_other_chat)}).ok());
  // Still 1 after a second pass: a group with no revoked device gets no commit, so repeating the
  // tidy does not move epochs on.
  EXPECT_EQ(commits_posted(tidy_chat), 1u);
  EXPECT_EQ(commits_posted(tidy_other_chat), 1u);
}

TEST_F(DeviceTidyTest, groups_not_held_are_rejoined_and_failures_named_chat_by_chat) {
  const std::string unstarted = "c0000000-0000-4000-8000-000000000a03";
  // Alice has no second device here, so the group starts with A1 alone at epoch 0 and is published
  // by its GroupInfo, which is what B1 later joins from.
  ASSERT_TRUE(start_chat(*a1_, tidy_chat, {alice}).ok());
  ASSERT_TRUE(start_chat(*a1_, tidy_other_chat, {alice}).ok());
  LogCapture& log = LogCapture::get();
  // Empties the capture, so that the lines taken below come from the tidy alone.
  log.take();
  // The first chat's GroupInfo does not come; the second's does; the third is not encrypted.
  keys.fail_next("GET", "v1/conversations/" + tidy_chat + "/e2e/group-info",
                 {fake::KeyServiceFault::offline});
  // The failing chat comes first and the unencrypted one second, so the last chat is joined only
  // if neither stops the pass.
  auto tidied = tidy(*b1_, {uuid(tidy_chat), uuid(unstarted), uuid(tidy_other_chat)});
  ASSERT_TRUE(tidied.ok()) << core::err_code(tidied.error());
  // A chat without encryption is no failure: it is neither returned nor named in the log.
  EXPECT_EQ(*tidied, std::vector<core::Uuid>{uuid(tidy_chat)});
  EXPECT_EQ(epoch_of(*b1_, tidy_chat), std::nullopt);
  // B1's own joining commit moves the group from epoch 0 to 1.
  EXPECT_EQ(epoch_of(*b1_, tidy_other_chat), 1u);
  if (log.installed()) {
    const std::string lines = log.take();
    EXPECT_NE(lines.find("an encrypted chat not joined yet"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(unstarted), std::string::npos) << lines;
  }

  // An empty list still learns the account's own devices.
  const auto directory = [&] {
    return server.requests_to("GET", "/v1/e2e/users/" + bob + "/devices").size();
  };
  const std::size_t before = directory();
  auto nothing = tidy(*b1_, {});
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing->empty());
  EXPECT_EQ(directory(), before + 1);
}

TEST_F(DeviceTidyTest, a_device_without_state_or_identity_has_nothing_to_tidy) {
  // Added but not opened, so the engine has no state to work on and the call itself fails with
  // WrongState. Once opened, though still unregistered, it succeeds and does not report the named
  // chat as failed.
  TestDevice& closed = add_device(carol, device_c1);
  auto refused = tidy(closed, {uuid(tidy_chat)});
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is<core::CoreError::WrongState>());
  ASSERT_TRUE(open(closed).ok());
  auto nothing = tidy(closed, {uuid(tidy_chat)});
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing->empty());
}

TEST_F(DeviceTidyTest, a_chat_s_member_ids_come_from_its_details_or_its_member_pages) {
  const std::string small = "c0000000-0000-4000-8000-000000000a04";
  const std::string large = "c0000000-0000-4000-8000-000000000a05";
  const std::vector<std::string> five{alice, bob, carol, "d0000000-0000-4000-8000-000000000004",
                                      "d0000000-0000-4000-8000-000000000005"};
  add_chat(small, five, "group");
  add_chat(large, five, "group");
  chats.change([&](auto& conversations, auto&) {
    for (auto& conversation : conversations) {
      // This flag alone separates the two chats: their members are the same, yet the large one
      // must be read page by page.
      if (conversation.id == large) conversation.extra_json["large"] = "true";
    }
  });
  // Five members in pages of two make three requests: the first without a cursor, then from "2"
  // and from "4", the last bringing one member.
  members.set_page_size(2);
  std::vector<core::Uuid> expected;
  for (const std::string& id : five) expected.push_back(uuid(id));

  const auto pages = [&](const std::string& chat) {
    return server.requests_to("GET", "/v1/conversations/" + chat + "/members");
  };
  auto from_details = run(e2e_chat_member_ids(*api(), a1_->token, uuid(small)));
  ASSERT_TRUE(from_details.ok()) << core::err_code(from_details.error());
  // Compared as vectors, so the order of the members counts as well as their presence.
  EXPECT_EQ(*from_details, expected);
  EXPECT_TRUE(pages(small).empty());

  auto paged = run(e2e_chat_member_ids(*api(), a1_->token, uuid(large)));
  ASSERT_TRUE(paged.ok()) << core::err_code(paged.error());
  EXPECT_EQ(*paged, expected);
  const auto asked = pages(large);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_FALSE(asked[0].query_value("cursor"));
  EXPECT_EQ(asked[1].query_value("cursor"), "2");
  EXPECT_EQ(asked[2].query_value("cursor"), "4");

  // A failure after the first page must surface as the error, not as a shortened member list,
  // which a caller could take for people having left.
  members.fail_page(large, 2, fake::FakeResponse::problem(500, "server.error"));
  auto failed = run(e2e_chat_member_ids(*api(), a1_->token, uuid(large)));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.error");
}

// Two devices change the group in the same epoch: the second commit is refused for its epoch,
// its pending commit cleared; its caller catches up through the inbox and commits once more.
TEST_F(DeviceTidyTest, a_commit_refused_for_its_epoch_goes_through_once_the_device_caught_up) {
  // Carol's device is registered now so that it has key packages to claim, but it is not named at
  // the start and stays outside the group until A1 adds it.
  TestDevice& c1 = registered(carol, device_c1);
  TestDevice& a2 = registered(alice, device_a2);
  ASSERT_TRUE(start_chat(*a1_, tidy_chat, {bob, alice}).ok());
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  ASSERT_TRUE(inbox_sync(a2).ok());
  keys.revoke_device(alice, device_a2);
  // Bob's device learns Alice's revocation and takes A2 out first.
  ASSERT_TRUE(with_state(*b1_, [&](EngineState& state) {
                return e2e_learn_user_keys(*b1_->engine, state, b1_->token, uuid(alice));
              }).ok());
  ASSERT_TRUE(tidy(*b1_, {uuid(tidy_chat)}).ok());
  EXPECT_EQ(server_epoch(tidy_chat), 2);

  // A1, still in epoch 1, adds Carol's device.
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                // Carol's keys are learned before her device is added, the same order a chat's
                // start follows.
                return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(carol));
              }).ok());
  // Each call claims again and builds a new commit from the epoch A1 is in at that moment. The row
  // of a refused attempt cannot be posted again, since it is bound to the old epoch.
  const auto add_carol = [&]() {
    auto claimed = run(api_e2e_claim_key_packages(*api(), a1_->token, {uuid(carol)}, 16));
    EXPECT_TRUE(claimed.ok());
    const chat_e2e::OutboxCommit row = inspect(*a1_, [&](EngineState* state) {
      const crypto::Bytes group = *chat_e2e::client_group_of_chat(state->client, tidy_chat).value();
      return chat_e2e::client_add_members(state->client, group, {claimed->items.at(0).key_package},
                                          {carol})
          .value();
    });
    return with_state(*a1_, [&](EngineState& state) {
      return api_e2e_post_commit(*a1_->engine, state, a1_->token, row, uuid(tidy_chat));
    });
  };
  // A1 has not synced since B1's removal, so its commit is built on epoch 1 while the server is at
  // 2.
  auto first = add_carol();
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(core::err_code(first.error()), "e2e.epoch_conflict");
  // The refusal leaves no trace: no journaled row, the group still at epoch 1, and no Welcome sent
  // to Carol for a group state that never came about.
  EXPECT_EQ(journaled_commits(*a1_), 0u);
  EXPECT_EQ(epoch_of(*a1_, tidy_chat), 1u);
  EXPECT_TRUE(keys.inbox(carol, device_c1).empty());

  // Applying B1's commit takes A1 from epoch 1 to 2, so the next attempt matches the server and
  // moves it to 3.
  ASSERT_TRUE(inbox_sync(*a1_).ok());
  EXPECT_EQ(epoch_of(*a1_, tidy_chat), 2u);
  auto again = add_carol();
  ASSERT_TRUE(again.ok()) << core::err_code(again.error());
  EXPECT_EQ(server_epoch(tidy_chat), 3);
  // C1 enters by its Welcome directly at epoch 3, while B1 gets there by applying A1's commit.
  ASSERT_TRUE(inbox_sync(c1).ok());
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  for (TestDevice* device : {a1_, b1_, &c1}) EXPECT_EQ(epoch_of(*device, tidy_chat), 3u);
}

}  // namespace
}  // namespace zelto::e2e
