/*
 * Checks the clean-up of login and code texts, then runs whole sign-ins against a fake server, a
 * keychain and a clock that the tests steer. A password step ends either signed in or waiting for
 * a code, and the code step finishes or ends that wait. Each test prepares the server model and
 * the keychain first, because a sign-in runs to its end within one call. The outcome is then read
 * from the places the flow touches: the returned result, the published state, the keychain item,
 * the device file and the requests the server saw.
 */
#include "core/session/sign_in.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "core/session/device.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::core {
namespace {

using namespace session_testing;
using namespace std::chrono_literals;

TEST(LoginNormalise, trims_unicode_space_and_lower_cases) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The no-break space, ideographic space and paragraph separator lie outside ASCII, so a
  // byte-wise trim would leave them in. The last case needs lower-casing that looks at the
  // position in the word: the closing capital sigma must become U+03C2, where a letter-by-letter
  // mapping gives U+03C3.
  const Case cases[] = {
      {"  Alice@Example.COM \t", "alice@example.com"},
      {"\u00a0\u3000Bob\u2029", "bob"},
      {" \u3000 ", ""},
      {"A B", "a b"},                                            // inner space stays
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},  // final sigma
  };
  for (const auto& c : cases) EXPECT_EQ(login_normalise(c.in), c.out) << c.in;
}

// Dashes and letters stay, so a mistyped code such as "12-34a" is not quietly turned into a
// different one, "1234".
TEST(CodeNormalise, removes_every_white_space_and_nothing_else) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"123 456", "123456"},
      {"123\u00a0456", "123456"},
      {"12\u30003 4\t56\n", "123456"},
      {"12-34a", "12-34a"},
  };
  for (const auto& c : cases) EXPECT_EQ(code_normalise(c.in), c.out) << c.in;
}

// The helpers run each coroutine to its end before they return, so a test can look at the state
// and the requests straight afterwards.
class SignInTest : public SessionTest {
 protected:
  CoreResult<AuthState> sign_in(std::string login, std::string password) {
    return run(auth_sign_in(*session, login, base::SecretString(password)));
  }
  CoreResult<AuthState> code(std::string text) { return run(auth_sign_in_code(*session, text)); }

  // Body of the latest POST to the path. With no such request the test is marked failed and a null
  // JSON value comes back, since back() on an empty list would be undefined. ASSERT_FALSE can't be
  // used here because it returns without a value.
  nlohmann::json last_body(std::string_view path) {
    auto seen = server.requests_to("POST", path);
    EXPECT_FALSE(seen.empty());
    return seen.empty() ? nlohmann::json() : nlohmann::json::parse(seen.back().body);
  }
};

TEST_F(SignInTest, password_sign_in_stores_the_session_and_publishes) {
  add_alice();
  model.set_session_device(device_a);
  // Subscribed before the sign-in, so the version it has seen is older than the one published by
  // the sign-in.
  auto watcher = session->auth_channel().subscribe();

  auto answer = sign_in("  Alice@Example.com ", "pass word");
  ASSERT_TRUE(answer.ok()) << err_code(answer.error());
  ASSERT_TRUE(answer->is<AuthState::SignedIn>());
  EXPECT_EQ(answer->me()->id, uuid(alice_id));
  EXPECT_EQ(session->auth_channel().get(), *answer);
  EXPECT_NE(session->auth_channel().version(), watcher.seen_version());

  const auto body = last_body("/v1/auth/login");
  EXPECT_EQ(body.begin().key(), "device") << "nlohmann sorts keys; check them one by one";
  EXPECT_EQ(body["email"], "alice@example.com");
  EXPECT_EQ(body["password"], "pass word") << "sent exactly as typed";
  EXPECT_FALSE(body.contains("username"));
  const auto request = server.requests_to("POST", "/v1/auth/login").back();
  // The parsed body has lost the order in which the fields were sent, so the raw text is checked
  // as well. rfind with position 0 matches only at the very start, and the prefix stops before the
  // device's value.
  EXPECT_EQ(
      request.body.rfind(R"({"email":"alice@example.com","password":"pass word","device":)", 0),
      0u);
  EXPECT_FALSE(request.header("authorization").has_value());

  ASSERT_TRUE(keychain->item.has_value());
  EXPECT_EQ(keychain->item->token.view(), model.issued_tokens().back());
  EXPECT_EQ(keychain->item->user, uuid(alice_id));
  ASSERT_TRUE(keychain->item->key.has_value());
  EXPECT_EQ(keychain->item->key->size(), 32u);
  // The device the server named is remembered for this user; a later sign-in compares against it
  // before reusing a kept key.
  EXPECT_EQ(device_file_read(device_file()).by_user.at(uuid(alice_id)), uuid(device_a));
  EXPECT_EQ(token(), model.issued_tokens().back());
  EXPECT_EQ(session->last_contact.load(), session->now_secs());
}

// The "@" decides which field carries the login. " ALICE " has none, so it is trimmed, lower-cased
// and sent as username, with no email field before it.
TEST_F(SignInTest, login_without_at_goes_as_username) {
  add_alice();
  ASSERT_TRUE(sign_in(" ALICE ", "pass word").ok());
  const auto request = server.requests_to("POST", "/v1/auth/login").back();
  EXPECT_EQ(request.body.rfind(R"({"username":"alice","password":"pass word",)", 0), 0u);
}

TEST_F(SignInTest, refusals_pass_through_and_change_nothing) {
  add_alice();
  auto wrong = sign_in("alice", "wrong");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(err_code(wrong.error()), "auth.invalid_credentials");
  EXPECT_EQ(state(), AuthState::signed_out());
  EXPECT_FALSE(keychain->item.has_value());

  // A 200 answer is not enough: a status the client does not know is a protocol error.
  model.fail_next("v1/auth/login", fake::FakeResponse::json(200, R"({"status":"maybe"})"));
  auto garbled = sign_in("alice", "pass word");
  ASSERT_FALSE(garbled.ok());
  EXPECT_EQ(err_code(garbled.error()), "client.protocol");

  // Here the status is known but the token and user are absent. The code is the same as for an
  // unknown status, so the message is compared too.
  model.fail_next("v1/auth/login", fake::FakeResponse::json(200, R"({"status":"ok"})"));
  auto incomplete = sign_in("alice", "pass word");
  ASSERT_FALSE(incomplete.ok());
  EXPECT_EQ(err_code(incomplete.error()), "client.protocol");
  EXPECT_EQ(incomplete.error().message(), "token or user missing");
  EXPECT_EQ(state(), AuthState::signed_out());
}

TEST_F(SignInTest, sign_in_while_signed_in_is_wrong_state) {
  add_alice();
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  // The unchanged request count shows that the second attempt is refused before anything is sent,
  // and the first session stays in place.
  const auto before = server.requests().size();
  auto again = sign_in("alice", "pass word");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(err_code(again.error()), "client.wrong_state");
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_TRUE(state().is<AuthState::SignedIn>());
}

TEST_F(SignInTest, code_step_wrong_then_right_code) {
  add_alice("123456");
  auto first = sign_in("alice", "pass word");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, AuthState::needs_code());
  EXPECT_FALSE(keychain->item.has_value()) << "nothing stored before the code";

  auto wrong = code("000000");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(err_code(wrong.error()), "auth.invalid_code");
  EXPECT_EQ(state(), AuthState::needs_code());

  // A wrong code leaves the step open. 200 seconds is still inside the step's lifetime, which the
  // tests below place at 290 seconds, so the same step accepts the right code.
  clock->advance(200s);
  auto right = code("123 456");
  ASSERT_TRUE(right.ok()) << err_code(right.error());
  EXPECT_TRUE(right->is<AuthState::SignedIn>());
  EXPECT_EQ(last_body("/v1/auth/login/totp")["code"], "123456");
  ASSERT_TRUE(keychain->item.has_value());

  // Success uses the step up, so even the right code has nothing left to finish.
  auto after = code("123456");
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(err_code(after.error()), "client.wrong_state");
}

TEST_F(SignInTest, code_step_expires_locally_after_its_lifetime) {
  add_alice("123456");
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  // One second past the limit: 290 seconds is still sent in the next test, 291 is refused here, so
  // the limit itself counts as in time.
  clock->advance(291s);
  const auto before = server.requests().size();
  auto late = code("123456");
  ASSERT_FALSE(late.ok());
  const auto* api = late.error().get_if<CoreError::Api>();
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->code, "auth.mfa_token_invalid");
  EXPECT_EQ(api->status, 401);
  // The error has the code and status of a server refusal but was made locally, so there is no
  // request id to report.
  EXPECT_EQ(api->request_id, std::nullopt);
  EXPECT_EQ(server.requests().size(), before) << "no request for an expired step";
  EXPECT_EQ(state(), AuthState::signed_out(SignOutReason::code_expired));
}

TEST_F(SignInTest, code_step_at_exactly_its_lifetime_is_still_sent) {
  add_alice("123456");
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  clock->advance(290s);
  EXPECT_TRUE(code("123456").ok());
}

TEST_F(SignInTest, server_refusing_the_code_token_ends_the_step) {
  add_alice("123456");
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  // The clock does not move here, so only the server's refusal can end the step. It leads to the
  // same code_expired state as the local check, and the step is gone for the next code.
  model.expire_mfa_tokens();
  auto refused = code("123456");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(err_code(refused.error()), "auth.mfa_token_invalid");
  EXPECT_EQ(state(), AuthState::signed_out(SignOutReason::code_expired));
  EXPECT_EQ(err_code(code("123456").error()), "client.wrong_state");
}

// Cancelling a waiting step gives signed_out with no reason attached. Bob's account asks for no
// code, so the second cancel finds no step and must leave his session signed in.
TEST_F(SignInTest, cancel_ends_only_a_waiting_step) {
  add_alice("123456");
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  EXPECT_EQ(run(auth_cancel_code(*session)), AuthState::signed_out());
  EXPECT_EQ(err_code(code("123456").error()), "client.wrong_state");

  model.add_account({bob_id, "bob", "bob@example.com", "pw"});
  ASSERT_TRUE(sign_in("bob", "pw").ok());
  EXPECT_TRUE(run(auth_cancel_code(*session)).is<AuthState::SignedIn>());
}

// If the first step survived the failed second attempt, a code could still complete a sign-in that
// the user had already replaced.
TEST_F(SignInTest, new_sign_in_drops_the_waiting_step_even_when_it_fails) {
  add_alice("123456");
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  ASSERT_FALSE(sign_in("alice", "wrong").ok());
  EXPECT_EQ(err_code(code("123456").error()), "client.wrong_state");
}

TEST_F(SignInTest, forced_password_change_keeps_the_first_steps_password) {
  add_alice("123456", /*must_change=*/true);
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  auto answer = code("123456");
  ASSERT_TRUE(answer.ok());
  const auto* forced = std::get_if<AuthState::MustChangePassword>(&answer->value);
  ASSERT_NE(forced, nullptr);
  // The user need not type the current password again, because the session still holds the one
  // from the first step. The code request itself does not bring it, so it has to outlast the code
  // step.
  EXPECT_FALSE(forced->needs_current);
  EXPECT_EQ(token(), std::nullopt) << "no authorised request until the password changes";
  // The coroutine reaches `this` through the lambda object, so the lambda is a named local that
  // outlives the run. The kept password is read under the session lock.
  auto kept = [this]() -> boost::asio::awaitable<std::string> {
    auto guard = co_await session_lock(*session);
    co_return guard->kept_password ? std::string(guard->kept_password->view()) : "";
  };
  EXPECT_EQ(run(kept()), "pass word");
}

TEST_F(SignInTest, failed_item_write_signs_the_new_session_out) {
  add_alice();
  keychain->failing_writes = true;
  auto answer = sign_in("alice", "pass word");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), "client.storage");
  EXPECT_EQ(state(), AuthState::signed_out());
  EXPECT_EQ(token(), std::nullopt);
  // The server had already issued a token when the write failed. That one token must be logged out
  // again, or a session would live on at the server that the client has no record of.
  ASSERT_EQ(model.issued_tokens().size(), 1u);
  EXPECT_EQ(model.logged_out_tokens().count(model.issued_tokens().front()), 1u);
}

TEST_F(SignInTest, unreadable_item_stops_the_sign_in_before_touching_kept_data) {
  add_alice();
  keychain->item = SessionItem{base::SecretString(""), std::nullopt, std::nullopt, {}};
  // Alice's kept key is what is at stake: if the item can't be read, the sign-in can't know of
  // this entry, and writing a new item over it would lose the key.
  keychain->item->kept.push_back({uuid(alice_id), key_of(1)});
  keychain->failing = true;
  auto answer = sign_in("alice", "pass word");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), "client.storage");
  EXPECT_TRUE(files->deleted.empty());
  EXPECT_EQ(keychain->writes, 0);
  EXPECT_EQ(model.logged_out_tokens().size(), 1u);
  keychain->failing = false;
  EXPECT_EQ(keychain->kept_users(), std::vector<std::string>{alice_id});
}

// One row per relation between the remembered device and the one the server names. `reused` also
// settles whether alice's files are deleted.
struct KeptKeyCase {
  const char* name;
  std::optional<std::string> remembered;  // alice's device in device.json
  std::string server_device;
  bool reused;
};

class KeptKeyTest : public SignInTest, public testing::WithParamInterface<KeptKeyCase> {};

TEST_P(KeptKeyTest, kept_key_is_reused_only_on_the_same_device) {
  const auto& c = GetParam();
  add_alice();
  model.set_session_device(c.server_device);
  if (c.remembered) device_remember_user(device_file(), uuid(alice_id), uuid(*c.remembered));
  keychain->item = SessionItem{base::SecretString(""), std::nullopt, std::nullopt, {}};
  // Bob's entry comes first, so taking the first kept key instead of searching by user would fail
  // the test.
  keychain->item->kept.push_back({uuid(bob_id), key_of(2)});
  keychain->item->kept.push_back({uuid(alice_id), key_of(1)});

  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  ASSERT_TRUE(keychain->item->key.has_value());
  EXPECT_EQ(bytes_text(*keychain->item->key) == bytes_text(key_of(1)), c.reused);
  // Alice's entry leaves the kept list in all three cases, as her key is now either the current
  // one or replaced; bob's is untouched.
  EXPECT_EQ(keychain->kept_users(), std::vector<std::string>{bob_id});
  // Without reuse a fresh key is made and alice's files go. With device_a remembered and device_b
  // answered, the deleted list is exactly her id.
  EXPECT_EQ(files->deleted,
            c.reused ? std::vector<std::string>{} : std::vector<std::string>{alice_id});
}

// A missing device.json entry counts like a different device: the kept key is given up, not reused
// on a guess.
INSTANTIATE_TEST_SUITE_P(Devices, KeptKeyTest,
                         testing::Values(KeptKeyCase{"same_device", device_a, device_a, true},
                                         KeptKeyCase{"other_device", device_a, device_b, false},
                                         KeptKeyCase{"no_entry", std::nullopt, device_a, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deletion depends on a kept entry being replaced: with none in the keychain, a fresh key alone
// deletes nothing.
TEST_F(SignInTest, no_kept_entry_gives_a_fresh_key_and_deletes_nothing) {
  add_alice();
  ASSERT_TRUE(sign_in("alice", "pass word").ok());
  EXPECT_TRUE(files->deleted.empty());
  EXPECT_EQ(keychain->item->kept.size(), 0u);
}

}  // namespace
}  // namespace zelto::core
