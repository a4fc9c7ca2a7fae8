/*
 * Provokes a failed item write and a refused server sign-out, then searches the captured log for
 * tokens, the password and the code. An expected line is looked for first, because an empty log
 * would pass the secret checks without proving anything.
 */
#include <gtest/gtest.h>

#include "core/session/session_end.hpp"
#include "core/session/sign_in.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core {
namespace {

using namespace session_testing;
using testing_support::LogCapture;

class SessionLogTest : public SessionTest {};

TEST_F(SessionLogTest, no_secret_reaches_the_log_on_the_failure_roads) {
  auto& capture = LogCapture::get();
  if (!capture.installed()) GTEST_SKIP() << "another logger is installed";
  capture.take();

  model.add_account({alice_id, "alice", "alice@example.com", "s3cret pass", "654321"});
  // A failed item write after the code step logs, then a sign-out whose server calls fail logs.
  ASSERT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("s3cret pass"))).ok());
  // Blocks writes but not reads, so the code is accepted by the server and the sign-in then fails
  // at storing the item.
  keychain->failing_writes = true;
  ASSERT_FALSE(run(auth_sign_in_code(*session, "654321")).ok());
  keychain->failing_writes = false;
  // Starts again from the password, so that there is a complete session to sign out of.
  ASSERT_TRUE(run(auth_sign_in(*session, "alice", base::SecretString("s3cret pass"))).ok());
  ASSERT_TRUE(run(auth_sign_in_code(*session, "654321")).ok());
  files->make_file(uuid(alice_id), "e2e.db");
  model.fail_next("v1/auth/logout", fake::FakeResponse::problem(500, "server.error"));
  ASSERT_TRUE(run(session_sign_out(*session, false)).ok());

  const std::string log = capture.take();
  EXPECT_NE(log.find("server sign-out failed"), std::string::npos) << log;
  // Includes the token of the attempt whose item could not be stored.
  for (const std::string& token : model.issued_tokens()) {
    EXPECT_EQ(log.find(token), std::string::npos) << token;
  }
  // Searches for fragments: "s3cret" also finds a password that was logged up to its space.
  for (const char* secret : {"s3cret", "654321", "mfa-"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace zelto::core
