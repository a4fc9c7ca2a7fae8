// The fake key service as the engine's requests meet it: each device's inbox oldest first until
// acknowledged, the account's devices, links and recovery blob, and the scripted faults.

#include <nlohmann/json.hpp>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/e2e_config.hpp"
#include "core/e2e/group_member_devices.hpp"
#include "core/e2e/inbox_requests.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/link_relay.hpp"
#include "core/e2e/my_devices.hpp"
#include "core/e2e/recovery.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string chat_1 = "c0000000-0000-4000-8000-000000000001";
const std::string chat_2 = "c0000000-0000-4000-8000-000000000002";

// Sender and payload are fixed, so a test can tell two of these entries apart only by chat and
// seq.
fake::KeyServiceItem item_of(const std::string& chat, std::int64_t seq) {
  fake::KeyServiceItem item;
  item.conversation_id = chat;
  item.seq = seq;
  item.sender_id = bob;
  item.data = "AAEC";
  return item;
}

// Signs Alice's first device in before each test, so a test body can start with requests. a1_
// points at the object add_device returned a reference to, and tests keep using it after adding
// more devices, so add_device must leave earlier devices where they are.
class KeyServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    a1_ = &add_device(alice, device_a1);
  }
  // Makes a fresh request on every call, so calling it twice shows whether the service offers the
  // same entries again.
  core::CoreResult<Inbox> inbox() { return run(api_e2e_inbox(*api(), a1_->token)); }
  core::CoreResult<void> ack(InboxAck acknowledged) {
    return run(api_e2e_inbox_ack(*api(), a1_->token, std::move(acknowledged)));
  }
  TestDevice* a1_ = nullptr;
};

// Paging is counted over welcomes and items together. One welcome and 250 items make 251 entries;
// the limit of 200 lets through the welcome and items 1 to 199, and leaves 51 items behind.
TEST_F(KeyServiceTest, the_inbox_offers_its_oldest_entries_until_they_are_acknowledged) {
  const std::string welcome = keys.deliver_welcome(alice, device_a1, chat_1, 1, "AAEC");
  for (std::int64_t seq = 1; seq <= 250; ++seq) {
    // Odd seqs go to chat_1 and even ones to chat_2, so the unbroken run from 1 to 199 below shows
    // that age decides the order across chats, without grouping by chat.
    keys.deliver_item(alice, device_a1, item_of(seq % 2 ? chat_1 : chat_2, seq));
  }
  // An entry for another person's device. It must not turn up in Alice's pages, and must still be
  // there after her acknowledgement.
  keys.deliver_item(bob, device_b1, item_of(chat_1, 999));

  auto first = inbox();
  ASSERT_TRUE(first.ok()) << core::err_code(first.error());
  EXPECT_TRUE(first->more);
  ASSERT_EQ(first->welcomes.size(), 1u);
  EXPECT_EQ(first->welcomes[0].id, uuid(welcome));
  ASSERT_EQ(first->items.size(), 199u);
  EXPECT_EQ(first->items.front().seq, 1);
  EXPECT_EQ(first->items.back().seq, 199);
  EXPECT_EQ(server.requests_to("GET", "/v1/e2e/inbox").back().query, "limit=200");

  // Unacknowledged entries come again.
  EXPECT_EQ(inbox()->items.front().seq, 1);
  // Items are acknowledged by the pair of chat and seq, welcomes by their id.
  InboxAck acknowledged;
  for (const Item& item : first->items) {
    acknowledged.items.emplace_back(item.conversation_id, item.seq);
  }
  acknowledged.items.pop_back();  // seq 199 stays
  acknowledged.welcomes.push_back(first->welcomes[0].id);
  ASSERT_TRUE(ack(acknowledged).ok());
  const nlohmann::json body =
      nlohmann::json::parse(server.requests_to("POST", "/v1/e2e/inbox/ack").back().body);
  // nlohmann::json keeps object keys sorted, so begin() is the smallest key in the body whatever
  // order it was sent in.
  EXPECT_EQ(body.begin().key(), "items");
  EXPECT_EQ(body["items"][0], (nlohmann::json{{"conversation_id", chat_1}, {"seq", 1}}));

  auto second = inbox();
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->more);
  EXPECT_TRUE(second->welcomes.empty());
  // The acknowledgement named 198 items, so 250 - 198 = 52 are left, 199 to 250. They fit in one
  // page, which is why more is now false.
  ASSERT_EQ(second->items.size(), 52u);
  EXPECT_EQ(second->items.front().seq, 199);
  EXPECT_EQ(keys.inbox(bob, device_b1).size(), 1u);
}

// An empty acknowledgement succeeds without sending a request. When only one kind is present, the
// other key is absent from the body, not sent as an empty list; the raw text is compared so that
// an extra "items":[] would fail.
TEST_F(KeyServiceTest, an_acknowledgement_leaves_out_what_it_has_none_of) {
  const std::string welcome = keys.deliver_welcome(alice, device_a1, chat_1, 1, "AAEC");
  ASSERT_TRUE(ack({}).ok());
  EXPECT_TRUE(server.requests_to("POST", "/v1/e2e/inbox/ack").empty());
  ASSERT_TRUE(ack({{}, {uuid(welcome)}}).ok());
  EXPECT_EQ(server.requests_to("POST", "/v1/e2e/inbox/ack").back().body,
            R"({"welcomes":[")" + welcome + R"("]})");
  EXPECT_TRUE(keys.inbox(alice, device_a1).empty());
}

// A scripted fault is used up by one request, so the same call succeeds straight after it. The
// client must report the code given in the scripted answer, or network.offline when there was no
// answer.
TEST_F(KeyServiceTest, scripted_faults_reach_the_client_as_their_codes) {
  struct Case {
    fake::KeyServiceScript script;
    std::string_view code;
  };
  const Case cases[] = {
      {{fake::KeyServiceFault::offline}, "network.offline"},
      {{fake::KeyServiceFault::status, 429, "rate_limited"}, "rate_limited"},
      {{fake::KeyServiceFault::status, 503, "network.server_unavailable"},
       "network.server_unavailable"},
      {{fake::KeyServiceFault::status, 500, "server.error"}, "server.error"},
      {{fake::KeyServiceFault::status, 401, "auth.unauthenticated"}, "auth.unauthenticated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // fail_next takes the path without its leading slash, while requests_to takes it with one.
    keys.fail_next("GET", "v1/e2e/config", c.script);
    auto config = run(api_e2e_config(*api(), a1_->token));
    ASSERT_FALSE(config.ok());
    EXPECT_EQ(core::err_code(config.error()), c.code);
    EXPECT_TRUE(run(api_e2e_config(*api(), a1_->token)).ok());
  }
  // Nothing is scripted here: the fake service itself refuses a token it does not know, with the
  // same code as the scripted 401.
  auto stranger = run(api_e2e_config(*api(), "not a token"));
  EXPECT_EQ(core::err_code(stranger.error()), "auth.unauthenticated");

  // Unlike fail_next, this lasts until it is switched off again.
  keys.set_offline(true);
  EXPECT_EQ(core::err_code(run(api_e2e_config(*api(), a1_->token)).error()), "network.offline");
  keys.set_offline(false);
  EXPECT_TRUE(run(api_e2e_config(*api(), a1_->token)).ok());
}

// The client sees a failure although the service has already removed the entry, so a caller can't
// take network.offline to mean that nothing happened.
TEST_F(KeyServiceTest, a_lost_answer_is_applied_once_and_never_reaches_the_client) {
  keys.deliver_item(alice, device_a1, item_of(chat_1, 1));
  keys.deliver_item(alice, device_a1, item_of(chat_1, 2));
  // The read has to come first: it leaves the connection that the acknowledgement reuses, and the
  // two copies counted below depend on that reuse.
  ASSERT_TRUE(inbox().ok());
  keys.fail_next("POST", "v1/e2e/inbox/ack", {fake::KeyServiceFault::lost});
  auto lost = ack({{{uuid(chat_1), 1}}, {}});
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(core::err_code(lost.error()), "network.offline");
  // The service's own inbox is looked at directly. Seq 1 is gone and seq 2 stays, so the
  // acknowledgement took effect and reached no further than the entry it named.
  const auto remaining = keys.inbox(alice, device_a1);
  ASSERT_EQ(remaining.size(), 1u);
  EXPECT_EQ(remaining[0].seq, 2);
  // It came on the connection of the read before it, which the HTTP library sends again once on
  // a new connection; that copy was dropped too, unapplied.
  const auto acks = server.requests_to("POST", "/v1/e2e/inbox/ack");
  ASSERT_EQ(acks.size(), 2u);
  EXPECT_EQ(acks[0].connection, server.requests_to("GET", "/v1/e2e/inbox").back().connection);
  EXPECT_NE(acks[1].connection, acks[0].connection);
}

TEST_F(KeyServiceTest, the_accounts_devices_are_listed_and_one_taken_out) {
  TestDevice& a2 = add_device(alice, device_a2);
  // Both devices register under one account key, as devices of the same account.
  const chat_e2e::AccountKey key = new_account_key();
  for (TestDevice* device : {a1_, &a2}) {
    // The engine is opened first because registration works on its state, which with_state hands
    // to the callback.
    ASSERT_TRUE(open(*device).ok());
    ASSERT_TRUE(with_state(*device, [&](EngineState& state) {
                  return e2e_register_device(*device->engine, state, device->token, key);
                }).ok());
  }
  auto listed = run(api_e2e_my_devices(*api(), a1_->token));
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->items.size(), 2u);
  EXPECT_EQ(listed->items[0].device_id, uuid(device_a1));
  // Which device is current follows from the token that asked, here that of device_a1.
  EXPECT_TRUE(listed->items[0].current);
  EXPECT_FALSE(listed->items[1].current);

  ASSERT_TRUE(run(api_e2e_remove_device(*api(), a1_->token, uuid(device_a2))).ok());
  EXPECT_EQ(run(api_e2e_my_devices(*api(), a1_->token))->items.size(), 1u);
  // Removal keeps the device on record as revoked and drops its key packages. The directory then
  // lists it under revoked_devices instead of devices, so others can still learn that it was taken
  // out.
  EXPECT_TRUE(keys.device(alice, device_a2)->revoked);
  auto entry = run(api_e2e_user_devices(*api(), a1_->token, uuid(alice)));
  ASSERT_TRUE(entry.ok());
  ASSERT_EQ(entry->devices.size(), 1u);
  ASSERT_EQ(entry->revoked_devices.size(), 1u);
  EXPECT_EQ(entry->revoked_devices[0].device_id, uuid(device_a2));
  EXPECT_EQ(entry->revoked_devices[0].user_id, uuid(alice));
  EXPECT_TRUE(keys.device(alice, device_a2)->key_packages.empty());
  // An id that is not among Alice's devices is refused with its own code, not passed over as
  // already removed.
  auto unknown = run(api_e2e_remove_device(*api(), a1_->token, uuid(device_b1)));
  EXPECT_EQ(core::err_code(unknown.error()), "e2e.device_not_found");
}

// What the scenario server builds on: tokens followed through the sign-in model, and the
// deliveries and first registrations told as they happen.
TEST_F(KeyServiceTest, sessions_are_followed_and_deliveries_and_new_devices_are_told) {
  keys.set_session_lookup([this](std::string_view token) { return auth.token_owner(token); });
  std::vector<std::string> told;
  keys.set_delivery_watch([&](const std::string& user, const std::string& device,
                              const fake::KeyServiceInboxEntry& entry) {
    // An item is told with its seq and a welcome without one, so the lines read "user/device item
    // 7" and "user/device welcome".
    told.push_back(user + "/" + device + (entry.welcome ? " welcome" : " item ") +
                   (entry.welcome ? "" : std::to_string(entry.seq)));
  });
  keys.set_device_watch([&](const std::string& user, const std::string& device) {
    told.push_back(user + "/" + device + " added");
  });

  // A session the service was never told of: its token stands for its device until revoked.
  TestDevice& b1 = add_device(bob, device_b1, false);
  // Set before the sign-in, so that the token issued there stands for device_b1 and reads that
  // device's inbox.
  auth.set_session_device(device_b1);
  ASSERT_TRUE(
      run(core::auth_sign_in(*b1.session, "bob", base::SecretString(std::string("pw")))).ok());
  const std::string token = auth.issued_tokens().back();
  keys.deliver_item(bob, device_b1, item_of(chat_1, 7));
  auto read = run(api_e2e_inbox(*api(), token));
  ASSERT_TRUE(read.ok()) << core::err_code(read.error());
  ASSERT_EQ(read->items.size(), 1u);
  EXPECT_EQ(read->items[0].seq, 7);
  // The lookup is asked again for later requests, so revoking takes effect at the next read, and a
  // revoked token is answered like an unknown one.
  auth.revoke_token(token);
  EXPECT_EQ(core::err_code(run(api_e2e_inbox(*api(), token)).error()), "auth.unauthenticated");
  EXPECT_EQ(core::err_code(run(api_e2e_inbox(*api(), "tok-unknown")).error()),
            "auth.unauthenticated");

  keys.deliver_welcome(alice, device_a1, chat_1, 1, "AAEC");
  // Registered twice, told once.
  fake::CapturedRequest registration;
  registration.body = R"({"suite":16,"signature_key":"AAEC","certificate":"AAEC"})";
  // Called on the fake directly, without a client. The repeat gets the same 204 but must not reach
  // the device watch a second time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(keys.register_device({alice, device_a2}, registration).status, 204);
  }
  // The whole list is compared, so it fixes the order and also shows that reading the inbox and
  // revoking the token told nothing.
  const std::vector<std::string> expected{bob + "/" + device_b1 + " item 7",
                                          alice + "/" + device_a1 + " welcome",
                                          alice + "/" + device_a2 + " added"};
  EXPECT_EQ(told, expected);
}

// The answer comes from the group state held on this device: there is none before the engine is
// opened, nor after it until a group is bound to the chat.
TEST_F(KeyServiceTest, the_member_devices_of_a_chat_come_from_its_group) {
  const std::size_t before = server.requests().size();
  EXPECT_FALSE(run(e2e_group_member_devices(*a1_->engine, uuid(chat_1))));
  // An unchanged request count shows that asking early neither opened the engine nor went to the
  // service.
  EXPECT_EQ(server.requests().size(), before);

  ASSERT_TRUE(open(*a1_).ok());
  EXPECT_FALSE(run(e2e_group_member_devices(*a1_->engine, uuid(chat_1))));
  // Builds the smallest group there can be, with this device as its one member. The state pointer
  // can be used because the engine was opened above, and binding is the step that lets the group
  // be found by chat id.
  ASSERT_TRUE(inspect(*a1_, [](EngineState* state) {
    auto identity = chat_e2e::identity_from_ids(alice, device_a1);
    if (!chat_e2e::client_create_identity(state->client, identity.value()).ok()) return false;
    auto group = chat_e2e::client_create_group(state->client, chat_1);
    return group.ok() &&
           chat_e2e::client_bind_group_to_chat(state->client, group.value(), chat_1).ok();
  }));
  auto members = run(e2e_group_member_devices(*a1_->engine, uuid(chat_1)));
  ASSERT_TRUE(members);
  const std::vector<std::pair<core::Uuid, core::Uuid>> expected{{uuid(alice), uuid(device_a1)}};
  EXPECT_EQ(*members, expected);
  EXPECT_FALSE(run(e2e_group_member_devices(*a1_->engine, uuid(chat_2))));
}

TEST_F(KeyServiceTest, links_relay_their_frames_in_order) {
  TestDevice& a2 = add_device(alice, device_a2);
  fake::KeyServiceLink made;
  made.new_device_id = device_a2;
  const std::string link = keys.add_link(alice, made);
  auto links = run(api_e2e_links(*api(), a1_->token));
  ASSERT_TRUE(links.ok());
  ASSERT_EQ(links->items.size(), 1u);
  EXPECT_EQ(links->items[0].id, uuid(link));
  EXPECT_EQ(links->items[0].new_device_id, uuid(device_a2));

  const crypto::Bytes first{1, 2, 3}, second{4};
  // Frames are numbered from 1 in the order they are posted.
  EXPECT_EQ(run(api_e2e_link_post_frame(*api(), a1_->token, uuid(link), first))->seq, 1);
  EXPECT_EQ(run(api_e2e_link_post_frame(*api(), a1_->token, uuid(link), second))->seq, 2);
  // The second device reads what the first one posted. The last argument is the seq to read after
  // and is itself left out: 0 gives both frames, 1 gives just the second.
  auto all = run(api_e2e_link_frames(*api(), a2.token, uuid(link), 0));
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->items.size(), 2u);
  EXPECT_EQ(all->items[0].blob, first);
  EXPECT_EQ(all->items[1].seq, 2);
  EXPECT_EQ(server.requests_to("GET", "/v1/e2e/links/" + link + "/frames").back().query, "after=0");
  EXPECT_EQ(run(api_e2e_link_frames(*api(), a2.token, uuid(link), 1))->items.size(), 1u);
  // A negative position is sent as it is, not raised to 0, and gives the same frames as 0.
  EXPECT_EQ(run(api_e2e_link_frames(*api(), a2.token, uuid(link), -5))->items.size(), 2u);
  EXPECT_EQ(server.requests_to("GET", "/v1/e2e/links/" + link + "/frames").back().query,
            "after=-5");

  keys.fail_next("POST", "v1/e2e/links/" + link + "/frames",
                 {fake::KeyServiceFault::status, 409, "e2e.link_busy"});
  auto busy = run(api_e2e_link_post_frame(*api(), a1_->token, uuid(link), first));
  EXPECT_EQ(core::err_code(busy.error()), "e2e.link_busy");

  ASSERT_TRUE(run(api_e2e_link_delete(*api(), a1_->token, uuid(link))).ok());
  EXPECT_TRUE(run(api_e2e_links(*api(), a1_->token))->items.empty());
  // Deleting twice is an error the second time, so a caller that repeats a delete has to expect
  // e2e.link_not_found.
  auto gone = run(api_e2e_link_delete(*api(), a1_->token, uuid(link)));
  EXPECT_EQ(core::err_code(gone.error()), "e2e.link_not_found");
}

TEST_F(KeyServiceTest, a_recovery_blob_exists_only_when_stored) {
  auto missing = run(api_e2e_recovery_get(*api(), a1_->token));
  EXPECT_EQ(core::err_code(missing.error()), code_no_recovery);
  // The same missing blob is an error to the plain read but a successful false here, so callers
  // can tell "none stored" from "could not find out".
  auto exists = run(e2e_recovery_exists(*api(), a1_->token));
  ASSERT_TRUE(exists.ok());
  EXPECT_FALSE(*exists);

  keys.set_recovery(alice, "AAEC", 3);
  auto stored = run(api_e2e_recovery_get(*api(), a1_->token));
  ASSERT_TRUE(stored.ok());
  // The blob is stored as base64 text and reaches the caller decoded, as the bytes 0, 1, 2.
  EXPECT_EQ(stored->blob, (crypto::Bytes{0, 1, 2}));
  EXPECT_EQ(stored->version, 3);
  EXPECT_TRUE(*run(e2e_recovery_exists(*api(), a1_->token)));

  // Another code, from any status, is the answer; so is a status without a readable body.
  keys.fail_next("GET", "v1/e2e/recovery", {fake::KeyServiceFault::status, 404, "e2e.gone"});
  EXPECT_EQ(core::err_code(run(e2e_recovery_exists(*api(), a1_->token)).error()), "e2e.gone");
  keys.fail_next("GET", "v1/e2e/recovery",
                 {fake::KeyServiceFault::status, 410, code_no_recovery.data()});
  // The code decides, not the status: a 410 carrying code_no_recovery means false, while the 404
  // with another code above stayed an error.
  EXPECT_FALSE(*run(e2e_recovery_exists(*api(), a1_->token)));
  // A plain text body has no code to read, so the client derives one from the status, and 503
  // becomes network.server_unavailable.
  server.route("GET", "v1/e2e/recovery",
               [](const fake::CapturedRequest&) { return fake::FakeResponse::text(503, "down"); });
  EXPECT_EQ(core::err_code(run(e2e_recovery_exists(*api(), a1_->token)).error()),
            "network.server_unavailable");
}

}  // namespace
}  // namespace zelto::e2e
