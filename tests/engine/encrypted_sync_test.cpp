// The coalescing encrypted sync: requests that a finished pass covers return at once, callers
// arriving during a pass share the next one, retryable failures wait 1, 2, 4, 8, 8 s on the
// engine's clock before the one retry task passes again, a revoked device halts the syncing
// with one `encryption_lost`, and a pass shows what it read.

#include <chrono>
#include <future>

#include "core/e2e/chats_put_in_order.hpp"
#include "core/e2e/e2e_sync.hpp"
#include "core/store/history_rows.hpp"
#include "tests/engine/engine_client_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;
using chat::testing::eventually;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string dm_chat = "c0000000-0000-4000-8000-0000000000d1";

class EncryptedSyncTest : public EngineClientTest {
 protected:
  // Starts a sync without waiting for it, so a test can have several in flight. The client is
  // looked up here, on the calling thread, so concurrent syncs never touch the fixture's map of
  // clients. The coroutine borrows the device's client: get the future before the fixture lets its
  // clients go.
  std::future<void> sync_later(TestDevice& device) {
    DeviceClient& held = client_of(device);
    return boost::asio::co_spawn(runtime.executor(), held.port->sync(*held.client),
                                 boost::asio::use_future);
  }
};

TEST(EncryptedSyncRules, only_failures_that_pass_by_themselves_are_retried) {
  struct Case {
    const char* name;
    core::CoreError error;
    bool retried;
  };
  // The HTTP status alone does not decide: of the two 429 answers the rate limit is retried and
  // slow mode is not. An error made from a bare code is not retried, even when that code reads
  // like a passing outage.
  const Case cases[] = {
      {"offline", core::CoreError::offline(), true},
      {"time-out", core::CoreError::timeout(), true},
      {"overloaded", core::CoreError::api("rate_limited", std::nullopt, 429), true},
      {"unavailable", core::CoreError::api("network.server_unavailable", std::nullopt, 503), true},
      {"server error", core::CoreError::api("server.error", std::nullopt, 500), true},
      {"slow mode", core::CoreError::api("conversation.slow_mode", std::nullopt, 429), false},
      {"tls", core::CoreError::tls(), false},
      {"bad request", core::CoreError::api("server.unexpected", std::nullopt, 400), false},
      {"not found", core::CoreError::api("e2e.not_found", std::nullopt, 404), false},
      {"signed out", core::CoreError::api("auth.unauthenticated", std::nullopt, 401), false},
      {"coded", core::err_from_code("e2e.unavailable"), false},
      {"coded offline text", core::err_from_code("e2e.local"), false},
      {"protocol", core::CoreError::protocol("bad"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(e2e_sync_retryable(c.error), c.retried) << c.name;
}

TEST_F(EncryptedSyncTest, offline_passes_are_retried_after_1_2_4_8_8_seconds_and_a_success_resets) {
  TestDevice& a1 = device(alice, device_a1);
  DeviceClient& held = client_of(a1);
  // Offline must be set before the first sync, whose failure starts the row of waits.
  keys.set_offline(true);
  sync(a1);
  // The HTTP library may send a request once more after a connection closed unanswered.
  ASSERT_GE(inbox_reads(), 1u);

  // Each turn begins with one sleeping retry and ends with that retry's pass reaching the server,
  // where it fails and puts the next, longer wait to sleep.
  for (const seconds delay : {seconds(1), seconds(2), seconds(4), seconds(8), seconds(8)}) {
    SCOPED_TRACE(delay.count());
    ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
    // Counted only once the retry sleeps, when the failed pass has made its reads. Comparing with
    // this number, not with a fixed total, leaves room for a request the HTTP library repeated.
    const std::size_t before = inbox_reads();
    // While the retry waits, a request costs nothing.
    sync(a1);
    EXPECT_EQ(inbox_reads(), before);
    // Stops 1 ms short of the delay, at 3999 ms for the 4 s wait, so a retry that comes too early
    // is told apart from one on time.
    clock->advance(delay - milliseconds(1));
    EXPECT_EQ(clock->sleepers(), 1u) << "woken before its time";
    clock->advance(milliseconds(1));
    // The woken retry runs on the runtime's threads, so its read has to be waited for.
    ASSERT_TRUE(eventually([&] { return inbox_reads() > before; }));
  }

  keys.set_offline(false);
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
  // The first sync and five retries have failed by now. The sixth wait is still 8 s, so the delay
  // stays at its cap.
  clock->advance(seconds(8));
  ASSERT_TRUE(eventually([&] { return held.port->sync_state().failures == 0; }));
  EXPECT_FALSE(held.port->sync_state().retry_pending);

  keys.set_offline(true);
  sync(a1);
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
  const std::size_t before = inbox_reads();
  // One second is enough only because the success set the failure count back to 0. Had the count
  // been kept, the retry would sleep for 8 s and no new read would come.
  clock->advance(seconds(1));
  EXPECT_TRUE(eventually([&] { return inbox_reads() > before; })) << "back to 1 s";
}

TEST_F(EncryptedSyncTest, a_server_error_that_is_not_passing_is_not_retried) {
  TestDevice& a1 = device(alice, device_a1);
  DeviceClient& held = client_of(a1);
  // The script covers one answer, so the second sync below meets the ordinary inbox.
  keys.fail_next("GET", "v1/e2e/inbox", {fake::KeyServiceFault::status, 400, "server.unexpected"});
  sync(a1);
  EXPECT_EQ(inbox_reads(), 1u);
  EXPECT_FALSE(held.port->sync_state().retry_pending);
  EXPECT_EQ(clock->sleepers(), 0u);
  // With no retry pending, a new request runs a pass at once; while a retry waits, the same call
  // would read nothing.
  sync(a1);
  EXPECT_EQ(inbox_reads(), 2u) << "the next request passes again";
}

TEST_F(EncryptedSyncTest, callers_arriving_during_a_pass_share_the_next_one) {
  TestDevice& a1 = device(alice, device_a1);
  DeviceClient& held = client_of(a1);
  auto hold = fake::FakeHold::create();
  bool first = true;
  // This route takes the place of the ordinary inbox route and gives the same answers, but holds
  // back the first. It keeps `first` and `hold` by reference, so the passes must be over before
  // the test body returns.
  server.route("GET", "v1/e2e/inbox", [&](const fake::CapturedRequest& request) {
    auto answer = keys.answer(request, [&](const fake::KeyService::Caller& caller) {
      return keys.read_inbox(caller, request);
    });
    if (std::exchange(first, false)) answer.hold = hold;
    return answer;
  });

  auto one = sync_later(a1);
  // The first pass must already be at the server before the others ask. Otherwise it could cover
  // them too, and no second pass would be needed.
  ASSERT_TRUE(eventually([&] { return inbox_reads() == 1; }));
  auto two = sync_later(a1);
  auto three = sync_later(a1);
  // Both later callers must be counted before the answer is let go; one that came after the second
  // pass had begun would need a third.
  ASSERT_TRUE(eventually([&] { return held.port->sync_state().requested == 3; }));
  EXPECT_EQ(inbox_reads(), 1u);

  hold->release();
  one.get();
  two.get();
  three.get();
  // Three requests take two passes: the first covers request 1, the second covers requests 2 and
  // 3.
  EXPECT_EQ(inbox_reads(), 2u) << "the second pass covered both later callers";

  sync(a1);
  EXPECT_EQ(inbox_reads(), 3u) << "a request after the passes runs its own";
}

TEST_F(EncryptedSyncTest, a_revoked_device_is_told_once_and_syncs_no_more_until_the_next_sign_in) {
  TestDevice& a1 = device(alice, device_a1);
  DeviceClient& held = client_of(a1);
  keys.fail_next("GET", "v1/e2e/inbox", {fake::KeyServiceFault::status, 403, "e2e.device_revoked"});
  sync(a1);
  // The failure was scripted for one answer only, so it is the port's own halt, not the server,
  // that keeps this sync from reading the inbox.
  sync(a1);
  EXPECT_EQ(inbox_reads(), 1u);
  const auto lost = events_of<chat::events::EncryptionLost>(held.sink->events());
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].code, "e2e.device_revoked");
  EXPECT_EQ(clock->sleepers(), 0u) << "no retry";

  // Forgetting the account lifts the halt on the same port and client, so the next sync reads
  // again.
  held.port->forget_account();
  sync(a1);
  EXPECT_EQ(inbox_reads(), 2u);
}

TEST_F(EncryptedSyncTest, a_device_not_registered_yet_passes_quietly) {
  // The engine is open, but the device has published no keys. The 409 then counts neither as a
  // failure to retry nor as lost encryption.
  TestDevice& a1 = device(alice, device_a1, false);
  DeviceClient& held = client_of(a1);
  keys.fail_next("GET", "v1/e2e/inbox",
                 {fake::KeyServiceFault::status, 409, "e2e.device_not_registered"});
  sync(a1);
  EXPECT_TRUE(held.sink->events().empty());
  EXPECT_EQ(clock->sleepers(), 0u);
  EXPECT_EQ(held.port->sync_state().failures, 0u);
}

TEST_F(EncryptedSyncTest, a_pass_stores_what_it_read_and_shows_the_loaded_copy_again) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& b1 = device(bob, device_b1);
  add_chat(dm_chat, {alice, bob});
  ASSERT_TRUE(start_chat(a1, dm_chat, {bob, alice}).ok());
  sync(b1);
  EXPECT_EQ(epoch_of(b1, dm_chat), epoch_of(a1, dm_chat)) << "joined by the Welcome";

  const core::Uuid sent = send_text(a1, dm_chat, "hello from alice");
  // The server's copy of the message is loaded in Bob's open timeline.
  DeviceClient& bob_client = client_of(b1);
  // The loaded copy carries no text, only its id, chat and seq. The timeline is keyed by seq,
  // while the event is checked by id.
  core::Message loaded;
  loaded.id = sent;
  loaded.conversation_id = uuid(dm_chat);
  loaded.seq = 2;
  bob_client.client->chat().with([&](chat::ChatState& state) {
    state.timelines.hold(uuid(dm_chat)).messages.emplace(loaded.seq, loaded);
  });
  // Drops the events of the sync that joined the chat, so the count below belongs to the message
  // alone.
  bob_client.sink->clear();
  sync(b1);

  const auto shown = events_of<chat::events::Messages>(bob_client.sink->events());
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].messages.size(), 1u);
  EXPECT_EQ(shown[0].messages[0].id, sent);
  EXPECT_FALSE(shown[0].reset);
  core::LocalStore store = b1.engine->local_store();
  const auto account = run(core::session_open_account(*b1.session));
  ASSERT_TRUE(account);
  // Reads the database directly with the session's account key, going round the engine. A missing
  // row is still an ok result, so success and presence are checked apart.
  const auto row = core::store_get_message(store, account->user, account->key.view(), sent);
  ASSERT_TRUE(row.ok());
  ASSERT_TRUE(row.value().has_value()) << "the text is in Bob's local history";
  EXPECT_TRUE(keys.inbox(bob, device_b1).empty()) << "acknowledged once stored";
}

TEST_F(EncryptedSyncTest, chats_are_put_in_order_by_one_task_at_a_time_until_it_succeeds) {
  TestDevice& a1 = device(alice, device_a1);
  DeviceClient& held = client_of(a1);
  // An encrypted chat has to be in the client's list for the task to have something to put in
  // order.
  list_chat(a1, dm_chat, core::ConversationKind::dm, bob, true);
  // The tidy first learns the account's own keys: that answer waits.
  const std::string own_keys = "v1/e2e/users/" + alice + "/devices";
  auto hold = fake::FakeHold::create();
  server.route("GET", own_keys, [&](const fake::CapturedRequest& request) {
    auto answer = keys.answer(
        request, [&](const fake::KeyService::Caller&) { return keys.directory(alice); });
    answer.hold = hold;
    return answer;
  });

  e2e_start_put_in_order_task(*held.client, *held.port);
  // The first task is now stuck on its key request, so the second start surely meets a running
  // one. Routes are named without the leading slash, recorded requests with it.
  ASSERT_TRUE(eventually([&] { return server.requests_to("GET", "/" + own_keys).size() == 1; }));
  e2e_start_put_in_order_task(*held.client, *held.port);
  hold->release();
  ASSERT_TRUE(eventually([&] { return held.port->sync_state().chats_in_order.load(); }));
  // The task holds a reference to the client while it runs. Once only the fixture's own is left,
  // no further request can come and the count below is final.
  ASSERT_TRUE(eventually([&] { return held.client.use_count() == 1; })) << "the task ended";
  EXPECT_EQ(server.requests_to("GET", "/" + own_keys).size(), 1u) << "no second task";

  // Done for this sign-in: a pass starts none.
  sync(a1);
  EXPECT_EQ(server.requests_to("GET", "/" + own_keys).size(), 1u);
}

}  // namespace
}  // namespace zelto::e2e
