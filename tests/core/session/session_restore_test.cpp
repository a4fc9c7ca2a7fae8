/*
 * Checks how a session comes back after a restart and how authorized calls change it afterwards.
 * stored_alice signs in, swaps the session for a fresh one and clears the request list, so a
 * restore has just the stored item, the files and the server to work from. It then uses a local
 * copy or asks GET /v1/me; the user name, the request count and the number of secret-store reads
 * tell which way it went. The later tests look at revocation, the last-contact time and an answer
 * that arrives after its session is over.
 */
#include "core/session/session_restore.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_end.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/session/sign_in.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::core {
namespace {

using namespace session_testing;
using namespace std::chrono_literals;

TEST(LocalCopyPastLimit, measures_age_and_future_contact) {
  constexpr std::uint64_t now = 1'700'000'000;
  // A signed form of the same moment, so that the cases can be written as offsets from it.
  constexpr std::int64_t at = static_cast<std::int64_t>(now);
  struct Case {
    std::int64_t checked_at;
    std::uint64_t limit;
    bool past;
  };
  // With a limit of 604'800, an age of exactly that is accepted and one second more is past it. A
  // contact up to 86'400 seconds in the future is tolerated, but 86'401 is past even with limit 0,
  // which otherwise switches the age check off. The smallest int64 guards the arithmetic:
  // subtracting it from now does not fit a signed 64-bit value.
  const Case cases[] = {
      {at - 604'800, 604'800, false},
      {at - 604'801, 604'800, true},
      {at + 86'400, 604'800, false},
      {at + 86'401, 604'800, true},
      {at + 86'401, 0, true},
      {std::numeric_limits<std::int64_t>::min(), 0, false},
      {std::numeric_limits<std::int64_t>::min(), 604'800, true},
      {at, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_copy_past_limit(c.checked_at, c.limit, now), c.past)
        << c.checked_at << " limit " << c.limit;
  }
}

class RestoreTest : public SessionTest {
 protected:
  CoreResult<AuthState> restore() { return run(auth_restore(*session)); }

  // Alice's item as a sign-in on device A leaves it; answers her token.
  std::string stored_alice(bool must_change = false) {
    model.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, must_change});
    model.set_session_device(device_a);
    EXPECT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("pw"))).ok());
    // Drops what the sign-in left in memory, so a restore must really read the item.
    rebuild();
    // Removes the sign-in's requests, so that later counts cover just what the restore sends.
    server.clear();
    return model.issued_tokens().back();
  }

  void give_copy(std::int64_t age_secs, bool must_change = false) {
    Snapshot copy;
    copy.me.id = uuid(alice_id);
    // Differs from the server's "alice", so a test can tell which source answered.
    copy.me.username = "alice-offline";
    copy.me.must_change_password = must_change;
    // Uses the session's own clock, so an age of 604'800 lands exactly on the limit set below. The
    // key is read from the stored item, so call stored_alice first.
    copy.checked_at = static_cast<std::int64_t>(session->now_secs()) - age_secs;
    copy.max_offline_secs = 604'800;
    // Filed under the stored key's bytes; with another key the fake would report no copy.
    files->copies[alice_id] = {bytes_text(*keychain->item->key), copy};
  }
};

TEST_F(RestoreTest, no_item_is_signed_out_without_reason) {
  // A first start without an item is an ordinary answer, not an error, and carries no
  // session_ended reason.
  EXPECT_EQ(*restore(), AuthState::signed_out());
}

TEST_F(RestoreTest, failing_secret_store_is_storage_and_changes_nothing) {
  keychain->failing = true;
  auto answer = restore();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), "client.storage");
}

TEST_F(RestoreTest, restart_restores_online_without_a_local_copy) {
  const std::string issued = stored_alice();
  auto answer = restore();
  ASSERT_TRUE(answer.ok()) << err_code(answer.error());
  EXPECT_TRUE(answer->is<AuthState::SignedIn>());
  // The restore continues with the stored token instead of obtaining a new one, and a single
  // request for the record is enough.
  EXPECT_EQ(token(), issued);
  EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u);
}

TEST_F(RestoreTest, copy_within_the_limit_restores_offline_without_the_server) {
  const std::string issued = stored_alice();
  // Exactly at the limit, the oldest copy that may still be used.
  give_copy(604'800);
  auto answer = restore();
  ASSERT_TRUE(answer.ok());
  ASSERT_TRUE(answer->is<AuthState::SignedIn>());
  EXPECT_EQ(answer->me()->username, "alice-offline");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(token(), issued);
}

TEST_F(RestoreTest, copy_past_the_limit_is_deleted_and_the_server_asked) {
  stored_alice();
  // One second past the limit. The answer then carries the server's user name, and the stale copy
  // goes through delete_account_dir, not through the full erase in delete_account_data.
  give_copy(604'801);
  auto answer = restore();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->me()->username, "alice");
  EXPECT_EQ(files->dirs_deleted, std::vector<std::string>{alice_id});
}

TEST_F(RestoreTest, copy_that_must_change_password_is_never_used_offline) {
  stored_alice(/*must_change=*/true);
  // Ten seconds old and thus well within the limit, so the password flag alone can rule the copy
  // out.
  give_copy(10, /*must_change=*/true);
  auto answer = restore();
  ASSERT_TRUE(answer.ok());
  const auto* forced = std::get_if<AuthState::MustChangePassword>(&answer->value);
  ASSERT_NE(forced, nullptr);
  EXPECT_TRUE(forced->needs_current);
  EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u);
}

TEST_F(RestoreTest, offline_without_a_copy_fails_and_keeps_the_item) {
  const std::string issued = stored_alice();
  // Stopped after the sign-in, which leaves a stored token but neither a server nor a copy to
  // restore from.
  server.stop();
  auto answer = restore();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), "network.offline");
  EXPECT_EQ(state(), AuthState::signed_out());
  // Being offline says nothing about the token, so it stays stored and a later restore can try it
  // again.
  EXPECT_EQ(keychain->item->token.view(), issued);
}

TEST_F(RestoreTest, bare_token_gets_a_key_and_the_servers_user) {
  model.add_account({alice_id, "alice", "alice@example.com", "pw"});
  ASSERT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("pw"))).ok());
  const std::string issued = model.issued_tokens().back();
  // Reduces the stored item to the token alone. The restore has to take the user from the server's
  // record and create the missing key, then write both back.
  keychain->item = SessionItem{base::SecretString(issued), std::nullopt, std::nullopt, {}};
  rebuild();
  ASSERT_TRUE(restore().ok());
  EXPECT_EQ(keychain->item->user, uuid(alice_id));
  ASSERT_TRUE(keychain->item->key.has_value());
  EXPECT_EQ(keychain->item->key->size(), 32u);
}

TEST_F(RestoreTest, revoked_token_ends_the_session_and_erases) {
  const std::string issued = stored_alice();
  model.revoke_token(issued);
  // A refused token is an ok result that holds a signed-out state with a reason. It is not an
  // error, unlike the offline case above.
  EXPECT_EQ(*restore(), AuthState::signed_out(SignOutReason::session_ended));
  EXPECT_EQ(files->deleted, std::vector<std::string>{alice_id});
  EXPECT_FALSE(keychain->item.has_value());
}

TEST_F(RestoreTest, repeated_restore_keeps_the_current_token_and_drops_a_stale_copy) {
  const std::string issued = stored_alice();
  give_copy(10);
  ASSERT_TRUE(restore().ok());  // offline
  ASSERT_TRUE(restore().ok());  // online now, the copy's steps skipped
  // The first restore answered from the copy and sent nothing, so the single request belongs to
  // the second.
  EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u);
  EXPECT_EQ(token(), issued);
  EXPECT_EQ(state().me()->username, "alice") << "the server's record replaces the copy's";
}

TEST_F(RestoreTest, restore_finding_no_session_drops_the_old_token_and_code_step) {
  stored_alice();
  ASSERT_TRUE(restore().ok());
  // Removes the item behind the session's back, while the session still holds the token in memory.
  keychain->item.reset();
  EXPECT_EQ(*restore(), AuthState::signed_out());
  auto still_held = [this]() -> boost::asio::awaitable<bool> {
    // Token and account are read under the session lock; the guard holds it until the coroutine
    // returns.
    auto guard = co_await session_lock(*session);
    co_return guard->token.has_value() || guard->account.has_value();
  };
  EXPECT_FALSE(run(still_held()));

  model.add_account({bob_id, "bob", "bob@example.com", "pw", "111111"});
  // The code step is pending in memory and no session is stored, so the restore finds nothing and
  // must drop the step as well.
  ASSERT_EQ(*run(auth_sign_in(*session, "bob", base::SecretString("pw"))), AuthState::needs_code());
  EXPECT_EQ(*restore(), AuthState::signed_out());
  EXPECT_EQ(err_code(run(auth_sign_in_code(*session, "111111")).error()), "client.wrong_state")
      << "a dropped code step never signs in";
}

// The restore the program starts before the page loads, and the page's first restore after it.
TEST_F(RestoreTest, early_restore_answers_the_pages_first_restore_once) {
  const std::string issued = stored_alice();
  give_copy(10);
  // Returns nothing to its caller. The outcome is kept in the session and handed to the next
  // auth_restore.
  run(auth_restore_early(*session));
  EXPECT_TRUE(state().is<AuthState::SignedIn>()) << "signed in before the page asks";
  // Noted after the early restore, so that a further read by the page's restore would change the
  // number.
  const int reads = keychain->reads;

  auto first = restore();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->me()->username, "alice-offline");
  EXPECT_EQ(keychain->reads, reads) << "the page's first restore reads nothing again";
  EXPECT_TRUE(server.requests().empty());
  auto copy_left = [this]() -> boost::asio::awaitable<bool> {
    auto guard = co_await session_lock(*session);
    // Looks without taking, so the check does not use up the copy it asks about.
    co_return guard->local_copy.has_value();
  };
  EXPECT_TRUE(run(copy_left())) << "the chat code still takes the copy";

  // The kept outcome is used up, so this restore does the full work and asks the server.
  ASSERT_TRUE(restore().ok());
  EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u) << "later restores run as before";
  EXPECT_EQ(token(), issued);
}

TEST_F(RestoreTest, early_restore_failure_is_the_pages_answer_and_the_next_restore_runs) {
  stored_alice();
  keychain->failing = true;
  run(auth_restore_early(*session));
  // The store works again before the page asks, so a storage error below can only be the one kept
  // from the early restore.
  keychain->failing = false;
  auto first = restore();
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(err_code(first.error()), "client.storage");
  // The kept failure is handed out once. This call reads the item afresh and signs in.
  auto next = restore();
  ASSERT_TRUE(next.ok());
  EXPECT_TRUE(next->is<AuthState::SignedIn>());
}

TEST_F(RestoreTest, early_restore_after_the_page_asked_does_nothing) {
  stored_alice();
  ASSERT_TRUE(restore().ok());
  const int reads = keychain->reads;
  run(auth_restore_early(*session));
  // Had the early restore run again, it would have read the item. The one request is from the
  // page's restore.
  EXPECT_EQ(keychain->reads, reads);
  EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u);
}

// Takes stored_alice and restore from RestoreTest, since an authorized call needs a restored
// session to work with.
class AuthorizedCallTest : public RestoreTest {};

TEST_F(AuthorizedCallTest, revocation_from_any_request_ends_the_session) {
  const std::string issued = stored_alice();
  ASSERT_TRUE(restore().ok());
  model.revoke_token(issued, "auth.unauthenticated");
  auto call = run(chat_authorized_call<void>(*session, "GET", "v1/auth/sessions"));
  ASSERT_FALSE(call.ok());
  // The caller receives the server's own error, while the session has been ended on the side.
  EXPECT_EQ(err_code(call.error()), "auth.unauthenticated");
  EXPECT_EQ(state(), AuthState::signed_out(SignOutReason::session_ended));
  EXPECT_EQ(token(), std::nullopt);

  auto after = run(chat_authorized_call<void>(*session, "GET", "v1/auth/sessions"));
  // With no token left the call is refused on the client, with a different code from the server's
  // refusal.
  EXPECT_EQ(err_code(after.error()), "client.wrong_state");
}

TEST_F(AuthorizedCallTest, server_answers_stamp_the_last_contact_transport_failures_do_not) {
  stored_alice();
  ASSERT_TRUE(restore().ok());
  // Zero stands out from the clock's value, so a stamp, or the lack of one, can be seen.
  session->last_contact.store(0);
  model.fail_next("v1/me", fake::FakeResponse::problem(500, "server.error"));
  auto refused = run(session_refresh_me(*session));
  EXPECT_EQ(err_code(refused.error()), "server.error");
  // A 500 is still an answer, so it counts as contact. The manual clock stands still between the
  // stamp and this check, hence the exact match.
  EXPECT_EQ(session->last_contact.load(), session->now_secs());

  session->last_contact.store(0);
  server.stop();
  auto lost = run(session_refresh_me(*session));
  EXPECT_FALSE(lost.ok());
  // The request got no answer, so the time of the last contact must not move.
  EXPECT_EQ(session->last_contact.load(), 0u);
}

TEST_F(AuthorizedCallTest, refresh_answer_never_reaches_a_later_session) {
  stored_alice();
  ASSERT_TRUE(restore().ok());
  // The restore asked for the record too. Only the refresh's own request may count below: else
  // the refresh could start after bob has signed in, and ask with his token.
  server.clear();
  // The answer is held back until the session has been signed out.
  model.fail_next(
      "v1/me",
      fake::FakeResponse::json(
          200,
          R"({"id":")" + alice_id +
              R"(","username":"late","display_name":"x","role":"member","locale":"en","must_change_password":false,"totp_enabled":false,"last_seen_visible":true,"username_locked":false})")
          .with_delay(300ms));
  // Spawned without waiting, so the test thread can end alice's session while her refresh is still
  // under way.
  auto refresh = boost::asio::co_spawn(runtime.executor(), session_refresh_me(*session),
                                       boost::asio::use_future);
  // Waits until the request has arrived, which means that it was sent for alice's session. The
  // five seconds are just an upper bound.
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  ASSERT_TRUE(run(session_sign_out(*session, false)).ok());
  model.add_account({bob_id, "bob", "bob@example.com", "pw"});
  ASSERT_TRUE(run(auth_sign_in(*session, "bob", base::SecretString("pw"))).ok());
  (void)refresh.get();
  // Checked after the refresh has finished, so the late answer had its chance to overwrite bob's
  // record. What the refresh itself returned does not matter here.
  ASSERT_TRUE(state().is<AuthState::SignedIn>());
  EXPECT_EQ(state().me()->username, "bob") << "alice's late record never reaches bob's session";
}

TEST_F(AuthorizedCallTest, refresh_in_must_change_password_sends_nothing) {
  stored_alice(/*must_change=*/true);
  ASSERT_TRUE(restore().ok());
  server.clear();
  // The session holds a token here but is not SignedIn, and the refresh checks the state before it
  // sends. The clear above removes the restore's own request from the count.
  EXPECT_EQ(err_code(run(session_refresh_me(*session)).error()), "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::core
