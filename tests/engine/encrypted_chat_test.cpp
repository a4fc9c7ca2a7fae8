// Two people, three devices: a chat's group started on one device and joined by Welcome on the
// others through their inbox, the people's keys learned on the way, and texts of every member
// landing once in every other device's history.

#include "tests/engine/encrypted_chat_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string flow_chat = "c0000000-0000-4000-8000-0000000000d1";

class EncryptedChatFlowTest : public EncryptedChatTest {};

TEST_F(EncryptedChatFlowTest, a_started_chat_is_joined_by_welcome_and_its_texts_land_once) {
  TestDevice& a1 = registered(alice, device_a1);
  TestDevice& a2 = registered(alice, device_a2);
  TestDevice& b1 = registered(bob, device_b1);
  add_chat(flow_chat, {alice, bob});

  auto started = start_chat(a1, flow_chat, {bob, alice});
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  EXPECT_EQ(journaled_commits(a1), 0u);
  EXPECT_EQ(epoch_of(a1, flow_chat), 1u);
  EXPECT_EQ(server_epoch(flow_chat), 1);

  // B1 and A2 know none of the others' devices yet: each Welcome waits for the keys, which the
  // sync learns, and then joins.
  const auto directory_reads = [&](const std::string& user) {
    return server.requests_to("GET", "/v1/e2e/users/" + user + "/devices").size();
  };
  const std::size_t alice_reads = directory_reads(alice);
  for (TestDevice* device : {&b1, &a2}) {
    auto synced = inbox_sync(*device);
    ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
    EXPECT_EQ(synced->joined_chats, std::vector<core::Uuid>{uuid(flow_chat)});
    EXPECT_TRUE(synced->chats_needing_keys.empty());
    EXPECT_EQ(epoch_of(*device, flow_chat), 1u);
    EXPECT_TRUE(keys.inbox(device->user, device->device).empty());
  }
  // Both learned Alice's devices: B1 for the group's, A2 for its own person's.
  EXPECT_EQ(directory_reads(alice), alice_reads + 2);
  const std::vector<std::string> everyone{identity(alice, device_a1), identity(bob, device_b1),
                                          identity(alice, device_a2)};
  for (TestDevice* device : {&a1, &b1, &a2}) {
    std::vector<std::string> present = members_of(*device, flow_chat);
    std::sort(present.begin(), present.end());
    std::vector<std::string> expected = everyone;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(present, expected);
  }

  const core::Uuid hello = send_text(a1, flow_chat, "hello from the first computer");
  const core::Uuid reply = send_text(b1, flow_chat, "hello back");
  const core::Uuid aside = send_text(a2, flow_chat, "and from the laptop");
  for (TestDevice* device : {&a1, &b1, &a2}) {
    // Twice: what the first read stored and acknowledged is not offered again.
    for (int pass = 0; pass < 2; ++pass) {
      auto synced = inbox_sync(*device);
      ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
      if (pass == 1) {
        EXPECT_TRUE(synced->changed_messages.empty());
      }
    }
    EXPECT_TRUE(keys.inbox(device->user, device->device).empty());
  }
  EXPECT_EQ(history_of(a1).texts(),
            (std::vector<std::string>{"hello back", "and from the laptop"}));
  EXPECT_EQ(history_of(b1).texts(),
            (std::vector<std::string>{"hello from the first computer", "and from the laptop"}));
  EXPECT_EQ(history_of(a2).texts(),
            (std::vector<std::string>{"hello from the first computer", "hello back"}));
  const RecordingHistory::Stored& first = history_of(b1).stores.front();
  EXPECT_EQ(first.item.message_id, hello);
  EXPECT_EQ(first.item.conversation_id, uuid(flow_chat));
  EXPECT_EQ(first.item.sender, identity(alice, device_a1));
  EXPECT_EQ(first.item.seq, first.item.changed_seq);
  (void)reply;
  (void)aside;
  // Each device's watermark for the chat is the last item it read.
  const std::int64_t last = keys.change(
      [&](fake::KeyServiceState& state) { return state.groups[flow_chat].next_seq - 1; });
  EXPECT_TRUE(inspect(b1, [&](EngineState*) {
    return b1.engine->seen_seqs.with(
        [&](SeenSeqs& seen) { return seen.seen(uuid(flow_chat), last); });
  }));
}

}  // namespace
}  // namespace zelto::e2e
