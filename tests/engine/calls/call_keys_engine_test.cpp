// A call's media keys through the engine: two people's registered devices in a chat whose group
// one started and the other joined by Welcome derive the same keys under the engine lock, each
// knowing its own identity among them.

#include "core/e2e/call_keys.hpp"

#include "core/chat/client/core_client.hpp"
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

TEST_F(CallKeysEngineTest, a_sync_pass_sends_call_keys_once_when_the_group_is_at_another_epoch) {
  TestDevice& a1 = device(alice, device_a1);
  registered(bob, device_b1);
  add_chat(call_chat, {alice, bob});
  auto started = start_chat(a1, call_chat, {bob, alice});
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  DeviceClient& held = client_of(a1);
  held.sink->take();

  // The page holds the keys of epoch 1, the group's: a pass sends nothing.
  held.client->calls().set_current({uuid(call_id), uuid(call_chat), 1, uuid(device_a1)});
  sync(a1);
  EXPECT_TRUE(chat::testing::events_of<chat::events::CallKeysChanged>(held.sink->take()).empty());

  // The page holds older keys: one pass sends the group's, the next none.
  held.client->calls().set_current({uuid(call_id), uuid(call_chat), 0, uuid(device_a1)});
  sync(a1);
  sync(a1);
  const auto sent = chat::testing::events_of<chat::events::CallKeysChanged>(held.sink->take());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].keys.epoch, 1u);
  EXPECT_EQ(sent[0].keys.call_id, uuid(call_id));
  EXPECT_EQ(held.client->calls().current()->epoch, 1u);
}

}  // namespace
}  // namespace zelto::e2e
