// A call's media keys through the engine: two people's registered devices in a chat whose group
// one started and the other joined by Welcome derive the same keys under the engine lock, each
// knowing its own identity among them; a commit that removes a device gives the call new keys once.

#include "core/e2e/call_keys.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/e2e/departed_devices.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string call_chat = "c0000000-0000-4000-8000-0000000000e1";
const std::string other_chat = "c0000000-0000-4000-8000-0000000000e2";
const std::string call_id = "ca110000-0000-4000-8000-0000000000e1";

class CallKeysEngineTest : public EngineClientTest {
 protected:
  core::CoreResult<std::optional<chat::OwnCallKeys>> keys_of(TestDevice& device,
                                                             const std::string& chat) {
    return run(client_call_keys(*device.engine, uuid(chat), uuid(call_id)));
  }
};

TEST_F(CallKeysEngineTest, both_devices_of_the_chat_derive_the_same_keys_each_with_its_own_entry) {
  TestDevice& a1 = registered(alice, device_a1);
  TestDevice& b1 = registered(bob, device_b1);
  add_chat(call_chat, {alice, bob});
  auto started = start_chat(a1, call_chat, {bob, alice});
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  auto synced = inbox_sync(b1);
  ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());

  auto at_alice = keys_of(a1, call_chat);
  auto at_bob = keys_of(b1, call_chat);
  ASSERT_TRUE(at_alice.ok() && at_alice->has_value()) << core::err_code(at_alice.error());
  ASSERT_TRUE(at_bob.ok() && at_bob->has_value()) << core::err_code(at_bob.error());
  EXPECT_EQ((*at_alice)->keys, (*at_bob)->keys);
  EXPECT_EQ((*at_alice)->keys.call_id, uuid(call_id));
  EXPECT_EQ((*at_alice)->keys.epoch, 1u);
  EXPECT_EQ((*at_alice)->keys.key_index, 1);
  EXPECT_EQ((*at_alice)->own_identity, alice + ":" + device_a1);
  EXPECT_EQ((*at_bob)->own_identity, bob + ":" + device_b1);
  std::vector<std::string> identities;
  for (const auto& entry : (*at_alice)->keys.keys) {
    identities.push_back(entry.identity);
    EXPECT_EQ(entry.key.size(), 32u);
  }
  EXPECT_EQ(identities, (std::vector<std::string>{alice + ":" + device_a1, bob + ":" + device_b1}));

  // A chat without a group on this device has no keys; that is no failure here.
  auto none = keys_of(a1, other_chat);
  ASSERT_TRUE(none.ok()) << core::err_code(none.error());
  EXPECT_FALSE(none->has_value());
}

TEST_F(CallKeysEngineTest, a_removal_commit_gives_one_call_keys_event_without_the_removed_devices) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& b1 = device(bob, device_b1);
  TestDevice& c1 = device(carol, device_c1);
  add_chat(call_chat, {alice, bob, carol}, "group");
  auto started = start_chat(a1, call_chat, {alice, bob, carol});
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  sync(b1);
  sync(c1);
  DeviceClient& held = client_of(a1);
  const std::uint64_t joined = *epoch_of(a1, call_chat);
  held.sink->take();

  // The page holds the keys of the group's epoch: a pass sends nothing.
  held.client->calls().set_current({uuid(call_id), uuid(call_chat), joined, uuid(device_a1)});
  sync(a1);
  EXPECT_TRUE(chat::testing::events_of<chat::events::CallKeysChanged>(held.sink->take()).empty());

  // Carol leaves the chat and A1 removes her device in a commit of the group: one pass sends the
  // new epoch's keys, the next none.
  chats.change([](std::vector<fake::ChatConversation>& conversations, auto&) {
    for (fake::ChatConversation& chat : conversations) {
      std::erase_if(chat.members, [](const fake::ChatMember& m) { return m.user_id == carol; });
    }
  });
  auto removed = run(e2e_remove_departed_devices(*held.client, *a1.engine, uuid(call_chat), true));
  ASSERT_TRUE(removed.ok()) << core::err_code(removed.error());
  ASSERT_EQ(*removed, DepartedOutcome{DepartedRemoved{1}});
  ASSERT_EQ(*epoch_of(a1, call_chat), joined + 1);
  sync(a1);
  sync(a1);
  const auto sent = chat::testing::events_of<chat::events::CallKeysChanged>(held.sink->take());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].keys.epoch, joined + 1);
  EXPECT_EQ(sent[0].keys.call_id, uuid(call_id));
  std::vector<std::string> identities;
  for (const auto& entry : sent[0].keys.keys) identities.push_back(entry.identity);
  EXPECT_EQ(identities, (std::vector<std::string>{alice + ":" + device_a1, bob + ":" + device_b1}));
  EXPECT_EQ(held.client->calls().current()->epoch, joined + 1);

  // A page that still holds older keys, as after a late join, gets the group's once.
  held.client->calls().set_current({uuid(call_id), uuid(call_chat), joined, uuid(device_a1)});
  sync(a1);
  sync(a1);
  const auto again = chat::testing::events_of<chat::events::CallKeysChanged>(held.sink->take());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].keys.epoch, joined + 1);
}

}  // namespace
}  // namespace zelto::e2e
