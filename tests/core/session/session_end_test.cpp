/*
 * Signs alice in against the fake server, ends her session in different ways, and compares what is
 * left in the secret-store item, the account folder, the device file and the auth channel. The
 * outcome turns on the erase flag, the revoked flag and whether e2e.db exists: the history is
 * either kept with a key for later, or deleted together with its kept entry. The tests read the
 * fakes directly instead of asking the session, so they see what was really stored. Failure cases
 * switch a fake to refusing after the sign-in, so that the ending itself meets the failure.
 */
#include "core/session/session_end.hpp"

#include <gtest/gtest.h>

#include "core/session/device.hpp"
#include "core/session/sign_in.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::core {
namespace {

using namespace session_testing;

class SessionEndTest : public SessionTest {
 protected:
  // Alice signed in on device A with a full account folder.
  std::string sign_in_alice(bool with_e2e = true) {
    add_alice();
    // Set before the sign-in so that the session belongs to device_a; the erase test expects this
    // id in its DELETE path.
    model.set_session_device(device_a);
    auto answer = run(auth_sign_in(*session, "alice", base::SecretString("pass word")));
    EXPECT_TRUE(answer.ok());
    // A mixture on purpose: a keeping sign-out leaves state.db and its journal, but removes
    // state.qzc and the e2e-files folder.
    for (const char* name : {"state.db", "state.db-journal", "state.qzc", "e2e-files/a.bin"}) {
      files->make_file(uuid(alice_id), name);
    }
    // has_e2e_db looks for this file. Without it even a keeping sign-out erases the account.
    if (with_e2e) files->make_file(uuid(alice_id), "e2e.db");
    // The newest token is the one from this sign-in. Tests hand it to session_end, which ignores a
    // token that is not the current one.
    return model.issued_tokens().back();
  }

  CoreResult<AuthState> sign_out(bool erase) { return run(session_sign_out(*session, erase)); }
};

TEST_F(SessionEndTest, sign_out_keeps_the_encrypted_history) {
  const std::string issued = sign_in_alice();
  auto answer = sign_out(false);
  ASSERT_TRUE(answer.ok()) << err_code(answer.error());
  EXPECT_EQ(*answer, AuthState::signed_out());
  EXPECT_EQ(session->auth_channel().get(), AuthState::signed_out());
  EXPECT_EQ(model.logged_out_tokens().count(issued), 1u);

  ASSERT_TRUE(keychain->item.has_value());
  // The item outlives the sign-out but no longer describes a session: token, key and user are
  // gone, and alice is found in the kept list, where her id is stored beside a key.
  EXPECT_TRUE(keychain->item->token.empty());
  EXPECT_FALSE(keychain->item->key.has_value());
  EXPECT_FALSE(keychain->item->user.has_value());
  EXPECT_EQ(keychain->kept_users(), std::vector<std::string>{alice_id});
  // names() lists the top level of the folder, so a leftover e2e-files directory would show up
  // here as an extra name.
  EXPECT_EQ(files->names(uuid(alice_id)),
            (std::set<std::string>{"e2e.db", "state.db", "state.db-journal"}));
  EXPECT_EQ(device_file_read(device_file()).by_user.count(uuid(alice_id)), 1u);
  EXPECT_EQ(token(), std::nullopt);
}

TEST_F(SessionEndTest, sign_out_with_erase_removes_everything) {
  sign_in_alice();
  auto answer = sign_out(true);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(server.requests_to("DELETE", "/v1/e2e/devices/" + device_a).size(), 1u)
      << "this computer leaves encryption first, even when the server refuses";
  // Comparing the whole list also catches a second deletion or one for another account.
  EXPECT_EQ(files->deleted, std::vector<std::string>{alice_id});
  EXPECT_FALSE(keychain->item.has_value()) << "no kept account left: the item is deleted";
  EXPECT_EQ(device_file_read(device_file()).by_user.count(uuid(alice_id)), 0u);
}

TEST_F(SessionEndTest, account_without_end_to_end_state_is_erased_even_when_keeping) {
  sign_in_alice(/*with_e2e=*/false);
  ASSERT_TRUE(sign_out(false).ok());
  // The erase flag was false, yet the data is deleted and no kept entry is made, which leaves the
  // item empty and so removed.
  EXPECT_EQ(files->deleted, std::vector<std::string>{alice_id});
  EXPECT_FALSE(keychain->item.has_value());
}

TEST_F(SessionEndTest, sign_out_with_the_server_unreachable_still_erases_locally) {
  sign_in_alice();
  // The connection drops without a status, so the logout fails in transport. Sign-out still
  // answers ok, because the local clean-up does not depend on the server.
  model.fail_next("v1/auth/logout", fake::FakeResponse::close_without_answer());
  ASSERT_TRUE(sign_out(true).ok());
  EXPECT_EQ(files->deleted, std::vector<std::string>{alice_id});
  EXPECT_EQ(state(), AuthState::signed_out());
}

TEST_F(SessionEndTest, sign_out_during_a_code_step_sends_nothing) {
  // An account with a code stops the password sign-in at the code step. That answer is ok, but no
  // session exists yet.
  add_alice("123456");
  ASSERT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("pass word"))).ok());
  // Counted after the password request, so a difference could come from the sign-out alone.
  const auto before = server.requests().size();
  EXPECT_EQ(*sign_out(false), AuthState::signed_out());
  EXPECT_EQ(server.requests().size(), before);
  // The sign-out also dropped the pending step, so the right code is now refused on the client.
  EXPECT_EQ(err_code(run(auth_sign_in_code(*session, "123456")).error()), "client.wrong_state");
}

TEST_F(SessionEndTest, revoked_session_is_always_erased) {
  const std::string token = sign_in_alice();
  // e2e.db exists here, so a plain sign_out(false) would have kept the history; the revoked flag
  // overrides that.
  run(session_end(*session, token, /*revoked=*/true));
  EXPECT_EQ(state(), AuthState::signed_out(SignOutReason::session_ended));
  EXPECT_EQ(files->deleted, std::vector<std::string>{alice_id});
  EXPECT_FALSE(keychain->item.has_value());
}

TEST_F(SessionEndTest, unauthenticated_session_keeps_the_history) {
  const std::string token = sign_in_alice();
  run(session_end(*session, token, /*revoked=*/false));
  EXPECT_EQ(state(), AuthState::signed_out(SignOutReason::session_ended));
  EXPECT_EQ(keychain->kept_users(), std::vector<std::string>{alice_id});
  EXPECT_TRUE(files->deleted.empty());
}

TEST_F(SessionEndTest, late_end_of_an_older_token_changes_nothing) {
  sign_in_alice();
  const auto version = session->auth_channel().version();
  // This token is not the one the sign-in issued, so the call counts as news about an earlier
  // session. Even with revoked set, neither the state nor the channel's version may move.
  run(session_end(*session, "tok-old", true));
  EXPECT_TRUE(state().is<AuthState::SignedIn>());
  EXPECT_EQ(session->auth_channel().version(), version);
  EXPECT_TRUE(files->deleted.empty());
}

TEST_F(SessionEndTest, ninth_kept_account_drops_the_oldest) {
  keychain->item = SessionItem{base::SecretString(""), std::nullopt, std::nullopt, {}};
  std::vector<std::string> others;
  for (int i = 0; i < 8; ++i) {
    // The ids end in 10 to 17 and are pushed in that order, so others.front() is the oldest kept
    // account.
    others.push_back("00000000-0000-4000-8000-00000000001" + std::to_string(i));
    keychain->item->kept.push_back({uuid(others.back()), key_of(static_cast<std::uint8_t>(i))});
  }
  // Gives the oldest account an entry in the device file, so that its removal can be seen at the
  // end.
  device_remember_user(device_file(), uuid(others.front()), uuid(device_b));
  sign_in_alice();
  ASSERT_TRUE(sign_out(false).ok());

  // Eight kept accounts plus alice would make nine. Dropping the first leaves seven, and alice at
  // the end brings the list back to eight.
  std::vector<std::string> expected(others.begin() + 1, others.end());
  expected.push_back(alice_id);
  EXPECT_EQ(keychain->kept_users(), expected);
  EXPECT_EQ(files->deleted, std::vector<std::string>{others.front()});
  EXPECT_EQ(device_file_read(device_file()).by_user.count(uuid(others.front())), 0u);
}

TEST_F(SessionEndTest, unreadable_item_keeps_every_key_and_file) {
  keychain->item = SessionItem{base::SecretString(""), std::nullopt, std::nullopt, {}};
  keychain->item->kept.push_back({uuid(bob_id), key_of(2)});
  sign_in_alice();
  // Turned on after the sign-in, so the item is stored properly and the sign-out is the first to
  // be refused.
  keychain->failing = true;
  auto answer = sign_out(false);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), "client.storage");
  EXPECT_EQ(session->auth_channel().get(), AuthState::signed_out()) << "signed out anyway";
  EXPECT_TRUE(files->deleted.empty());
  EXPECT_TRUE(files->names(uuid(alice_id)).count("state.db"));
  keychain->failing = false;
  // Alice's key could not be moved to the kept list, so it is still the item's own key. Deleting
  // files or keys at this point could lose data that the item still refers to.
  EXPECT_EQ(keychain->kept_users(), std::vector<std::string>{bob_id});
  EXPECT_EQ(keychain->item->user, uuid(alice_id)) << "the item still names the account";
}

TEST_F(SessionEndTest, sign_out_while_signed_out_deletes_an_empty_item) {
  // The item has no user, key or kept accounts, so nothing in it is worth keeping. The session
  // itself holds no token, hence no logout request either.
  keychain->item = SessionItem{base::SecretString("stale"), std::nullopt, std::nullopt, {}};
  EXPECT_EQ(*sign_out(false), AuthState::signed_out());
  EXPECT_FALSE(keychain->item.has_value());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::core
