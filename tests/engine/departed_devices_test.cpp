// A person leaving an encrypted group: the remaining devices take turns by device id, the first
// removes the departed devices in one commit, a later one that was told to act removes at once,
// and one waiting its turn catches up first and finds nothing left to do.

#include <chrono>

#include "core/e2e/departed_devices.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::eventually;

const std::string left_team = "c0000000-0000-4000-8000-0000000000e1";

class DepartedDevicesTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    a1_ = &device(alice, device_a1);
    a2_ = &device(alice, device_a2);
    b1_ = &device(bob, device_b1);
    c1_ = &device(carol, device_c1);
    add_chat(left_team, {alice, bob, carol}, "group");
    EXPECT_TRUE(start_chat(*a1_, left_team, {alice, bob, carol}).ok());
    for (TestDevice* joining : {a2_, b1_, c1_}) sync(*joining);
    EXPECT_EQ(members_of(*b1_, left_team).size(), 4u);
    // Carol leaves the chat.
    chats.change([](std::vector<fake::ChatConversation>& conversations, auto&) {
      for (fake::ChatConversation& chat : conversations) {
        std::erase_if(chat.members, [](const fake::ChatMember& m) { return m.user_id == carol; });
      }
    });
  }

  core::CoreResult<DepartedOutcome> remove(TestDevice& device, bool act_now) {
    DeviceClient& held = client_of(device);
    return run(e2e_remove_departed_devices(*held.client, *device.engine, uuid(left_team), act_now));
  }

  std::size_t commits_posted() const {
    return server.requests_to("POST", "/v1/conversations/" + left_team + "/e2e/commit").size();
  }

  TestDevice* a1_ = nullptr;
  TestDevice* a2_ = nullptr;
  TestDevice* b1_ = nullptr;
  TestDevice* c1_ = nullptr;
};

TEST_F(DepartedDevicesTest, the_remaining_devices_take_turns_by_device_id) {
  struct Case {
    TestDevice* device;
    bool act_now;
    DepartedOutcome outcome;
  };
  // a1 < a2 < b1 by device id: A1 goes first.
  const Case waiting[] = {{b1_, false, DepartedWait{2}}, {a2_, false, DepartedWait{1}}};
  for (const Case& c : waiting) {
    auto outcome = remove(*c.device, c.act_now);
    ASSERT_TRUE(outcome.ok()) << core::err_code(outcome.error());
    EXPECT_EQ(*outcome, c.outcome) << c.device->device;
  }
  EXPECT_EQ(commits_posted(), 0u);

  auto first = remove(*a1_, false);
  ASSERT_TRUE(first.ok()) << core::err_code(first.error());
  EXPECT_EQ(*first, DepartedOutcome{DepartedRemoved{1}});
  EXPECT_EQ(members_of(*a1_, left_team).size(), 3u);
  EXPECT_EQ(static_cast<std::int64_t>(*epoch_of(*a1_, left_team)), server_epoch(left_team));

  // B1 catches up; nothing is left for it, even told to act.
  sync(*b1_);
  auto late = remove(*b1_, true);
  ASSERT_TRUE(late.ok());
  EXPECT_EQ(*late, DepartedOutcome{DepartedNothing{}});
  EXPECT_EQ(commits_posted(), 1u);
}

TEST_F(DepartedDevicesTest, the_device_that_removed_the_member_acts_whatever_its_turn) {
  auto outcome = remove(*b1_, true);
  ASSERT_TRUE(outcome.ok()) << core::err_code(outcome.error());
  EXPECT_EQ(*outcome, DepartedOutcome{DepartedRemoved{1}});
  sync(*a1_);
  EXPECT_EQ(members_of(*a1_, left_team), members_of(*b1_, left_team));
  EXPECT_EQ(members_of(*a1_, left_team).size(), 3u);
}

TEST_F(DepartedDevicesTest, a_device_waiting_its_turn_syncs_and_finds_the_removal_made) {
  DeviceClient& a2 = client_of(*a2_);
  // Its details say the chat is encrypted. Nothing else uses A2's engine meanwhile: a task
  // waiting for a lock file about to close sleeps on the test's clock.
  a2.client->chat().with([](chat::ChatState& state) {
    core::Conversation details;
    details.id = uuid(left_team);
    details.encrypted = true;
    state.list.details.insert_or_assign(details.id, details);
  });
  a2.port->members_changed(a2.client, uuid(left_team), false);
  // A2 is second: it waits 2 s and up to 999 ms more on the engine's clock.
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
  EXPECT_EQ(commits_posted(), 0u);

  auto first = remove(*a1_, false);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, DepartedOutcome{DepartedRemoved{1}});

  clock->advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(clock->sleepers(), 1u) << "not before its turn";
  clock->advance(std::chrono::milliseconds(1000));
  // The task holds the client until it ends.
  ASSERT_TRUE(eventually([&] { return a2.client.use_count() == 1; }));
  EXPECT_TRUE(keys.inbox(alice, device_a2).empty()) << "caught up by the sync first";
  EXPECT_EQ(epoch_of(*a2_, left_team), epoch_of(*a1_, left_team));
  EXPECT_EQ(commits_posted(), 1u) << "nothing left to remove";
}

}  // namespace
}  // namespace zelto::e2e
