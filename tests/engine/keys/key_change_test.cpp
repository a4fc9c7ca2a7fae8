// A contact who starts encryption over: what they send after is held, unstored and unshown,
// until the person accepts the new key in their direct chat, and read, stored and shown after.
// Only the key the person was warned of is ever pinned: a key the directory swaps in before or
// during the acceptance is refused, and devices the new key did not certify are never trusted.

#include "core/e2e/engine_errors.hpp"
#include "tests/engine/start_over_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;

const std::string dm_chat = "c0000000-0000-4000-8000-0000000000e1";

class KeyChangeTest : public StartOverTest {
 protected:
  void SetUp() override {
    StartOverTest::SetUp();
    start_dm(dm_chat);
  }

  // Alice starts over and her new computer says something in the chat, which Bob's sync finds
  // held for her changed key; the message's id.
  core::Uuid held_message(const std::string& text) {
    TestDevice& a3 = alice_starts_over();
    auto sent = send(a3, dm_chat, text_body(text));
    EXPECT_TRUE(sent.ok()) << core::err_code(sent.error());
    settled_sync(*b1_);
    return *sent;
  }

  std::vector<chat::events::EncryptionHeld> held_events() {
    return events_of<chat::events::EncryptionHeld>(client_of(*b1_).sink->events());
  }
};

TEST_F(KeyChangeTest, a_restarted_contact_s_messages_are_held_until_accepted_and_shown_after) {
  const crypto::Bytes first_key = pinned(*b1_, alice);
  TestDevice& a3 = alice_starts_over();
  auto sent = send(a3, dm_chat, text_body("after starting over"));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  const core::Uuid id = *sent;
  // The server's copy is loaded in Bob's open timeline, as the page shows it.
  core::Message loaded;
  loaded.id = id;
  loaded.conversation_id = uuid(dm_chat);
  loaded.seq = 99;
  DeviceClient& bob_client = client_of(*b1_);
  bob_client.client->chat().with([&](chat::ChatState& state) {
    state.timelines.hold(uuid(dm_chat)).messages.emplace(loaded.seq, loaded);
  });
  const auto shown = [&] {
    std::size_t times = 0;
    for (const auto& event : events_of<chat::events::Messages>(bob_client.sink->events())) {
      for (const core::Message& message : event.messages) times += message.id == id ? 1 : 0;
    }
    return times;
  };

  // Two passes hold it alike.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    bob_client.sink->clear();
    settled_sync(*b1_);
    EXPECT_EQ(held_events(), (std::vector<chat::events::EncryptionHeld>{
                                 {uuid(dm_chat), std::string(code_key_changed)}}));
    EXPECT_FALSE(stored(*b1_, id)) << "held, never stored";
    EXPECT_EQ(shown(), 0u) << "held, never shown";
    EXPECT_FALSE(keys.inbox(bob, device_b1).empty()) << "left for the service to offer again";
    EXPECT_EQ(pinned(*b1_, alice), first_key);
  }
  bob_client.sink->clear();

  auto accepted = accept(*b1_, dm_chat);
  ASSERT_TRUE(accepted.ok()) << core::err_code(accepted.error());
  EXPECT_EQ(pinned(*b1_, alice), restarted_key().public_key);
  EXPECT_EQ(trusted(*b1_, alice), std::vector<std::string>{identity(alice, device_a3)});
  const auto text = content(*b1_, id);
  ASSERT_TRUE(text) << "stored once accepted";
  EXPECT_EQ(text->text, "after starting over");
  EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
  EXPECT_EQ(shown(), 1u);
  EXPECT_TRUE(held_events().empty());

  // Accepting again changes nothing the person would notice: the same key, the same device.
  ASSERT_TRUE(accept(*b1_, dm_chat).ok());
  EXPECT_EQ(pinned(*b1_, alice), restarted_key().public_key);
  EXPECT_EQ(trusted(*b1_, alice), std::vector<std::string>{identity(alice, device_a3)});
}

TEST_F(KeyChangeTest, a_key_swapped_in_after_the_warning_is_refused_and_pins_nothing) {
  const crypto::Bytes first_key = pinned(*b1_, alice);
  const std::vector<std::string> first_devices = trusted(*b1_, alice);
  const core::Uuid id = held_message("held behind a swap");

  const chat_e2e::AccountKey swapped = new_account_key();
  fake::directory_swap_account_key(keys, alice, b64(swapped.public_key));
  auto refused = accept(*b1_, dm_chat);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), code_key_changed);
  EXPECT_EQ(pinned(*b1_, alice), first_key);
  EXPECT_EQ(trusted(*b1_, alice), first_devices);
  EXPECT_FALSE(stored(*b1_, id));

  // Told of that key now, the person may accept it; it certified none of Alice's computers, so
  // what her new computer sent stays unread and it is never taken in.
  ASSERT_TRUE(accept(*b1_, dm_chat).ok());
  EXPECT_EQ(pinned(*b1_, alice), swapped.public_key);
  EXPECT_TRUE(trusted(*b1_, alice).empty());
  EXPECT_FALSE(stored(*b1_, id));
  const auto members = members_of(*b1_, dm_chat);
  EXPECT_EQ(std::count(members.begin(), members.end(), identity(alice, device_a3)), 0);
}

TEST_F(KeyChangeTest, a_key_changed_between_the_two_directory_reads_is_pinned_alone_untrusted) {
  const core::Uuid id = held_message("held across a race");
  const chat_e2e::AccountKey later = new_account_key();
  fake::directory_change_after_next(keys, alice, [&](fake::KeyServiceState& state) {
    state.account(alice).account_key = b64(later.public_key);
  });

  auto accepted = accept(*b1_, dm_chat);
  ASSERT_FALSE(accepted.ok());
  EXPECT_EQ(core::err_code(accepted.error()), code_key_changed);
  // The warned-of key is pinned and no device trusted until the person's keys are learned again.
  EXPECT_EQ(pinned(*b1_, alice), restarted_key().public_key);
  EXPECT_TRUE(trusted(*b1_, alice).empty());
  EXPECT_FALSE(stored(*b1_, id));
  EXPECT_TRUE(inspect(*b1_, [&](EngineState* state) {
    const auto offered = state->changed_account_keys.find(alice);
    return offered != state->changed_account_keys.end() &&
           offered->second.public_key == later.public_key;
  }));
}

TEST_F(KeyChangeTest, devices_the_new_key_did_not_certify_are_never_trusted_or_added) {
  const core::Uuid id = held_message("with strangers listed");
  // Listed under Alice beside her revoked old computer: one whose certificate no key of hers
  // made, and one her new key certified as Carol's.
  const chat_e2e::AccountKey stranger = new_account_key();
  const crypto::Bytes signature = chat_e2e::account_key_generate().value().public_key;
  fake::directory_list_device(keys, alice, certified(stranger, alice, device_a4, signature));
  fake::directory_list_device(keys, alice, certified(restarted_key(), carol, device_a5, signature));

  ASSERT_TRUE(accept(*b1_, dm_chat).ok());
  EXPECT_EQ(trusted(*b1_, alice), std::vector<std::string>{identity(alice, device_a3)});
  EXPECT_TRUE(content(*b1_, id));
  const auto members = members_of(*b1_, dm_chat);
  for (const std::string& device : {device_a1, device_a4, device_a5}) {
    EXPECT_EQ(std::count(members.begin(), members.end(), identity(alice, device)), 0) << device;
  }
}

TEST_F(KeyChangeTest, acceptance_is_refused_where_there_is_no_key_to_accept) {
  const std::string group_chat = "c0000000-0000-4000-8000-0000000000e2";
  const std::string unlisted_chat = "c0000000-0000-4000-8000-0000000000e3";
  const std::string lone_dm = "c0000000-0000-4000-8000-0000000000e4";
  const std::string own_dm = "c0000000-0000-4000-8000-0000000000e5";
  const std::string carol_dm = "c0000000-0000-4000-8000-0000000000e6";
  list_chat(*b1_, group_chat, core::ConversationKind::group);
  list_chat(*b1_, lone_dm, core::ConversationKind::dm);
  list_chat(*b1_, own_dm, core::ConversationKind::dm, bob);
  list_chat(*b1_, carol_dm, core::ConversationKind::dm, carol);

  struct Case {
    const char* name;
    std::string chat;
    std::string code;
    bool asks = true;  // the directory is read
  };
  const Case cases[] = {
      {"a group", group_chat, "e2e.not_allowed", false},
      {"a chat not in the list", unlisted_chat, "e2e.not_found", false},
      {"a direct chat without its other person", lone_dm, "e2e.not_found", false},
      {"a direct chat with oneself", own_dm, "e2e.own_key_mismatch", false},
      {"a person who has not set encryption up", carol_dm, "e2e.not_ready"},
  };
  const crypto::Bytes pinned_alice = pinned(*b1_, alice);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t reads =
        server.requests_to("GET", "/v1/e2e/users/" + carol + "/devices").size();
    auto refused = accept(*b1_, c.chat);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.code);
    EXPECT_EQ(server.requests_to("GET", "/v1/e2e/users/" + carol + "/devices").size(),
              reads + (c.asks ? 1 : 0));
  }

  // A listed key that is not 32 bytes is refused by the trust store and changes nothing.
  const chat_e2e::AccountKey carol_key = new_account_key();
  fake::directory_list_device(keys, carol,
                              certified(carol_key, carol, device_c1, carol_key.public_key));
  for (const std::size_t length : {31u, 33u}) {
    SCOPED_TRACE(length);
    fake::directory_swap_account_key(keys, carol, b64(crypto::Bytes(length, 7)));
    auto refused = accept(*b1_, carol_dm);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), code_local);
    EXPECT_TRUE(pinned(*b1_, carol).empty());
  }
  EXPECT_EQ(pinned(*b1_, alice), pinned_alice);
}

}  // namespace
}  // namespace zelto::e2e
