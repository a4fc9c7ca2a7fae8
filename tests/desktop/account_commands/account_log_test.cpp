// At the most detailed log level, no line of the account commands holds a password, a token,
// a sign-up token, a two-step secret or a recovery code.

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "core/base/log.hpp"
#include "core/base/log_filter.hpp"
#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// The one logger of this program, at trace level; installed by the first test that needs it.
class TraceLog {
 public:
  // A function-local static is built once and stays at one address until the program exits, which
  // the sink needs because it holds this.
  static TraceLog& get() {
    static TraceLog log;
    return log;
  }
  bool installed() const { return installed_; }
  // Hands over the collected text and leaves the buffer empty, so each call returns only the lines
  // since the previous one.
  std::string take() {
    std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  TraceLog() {
    core::LogConfig config;
    auto filter = core::LogFilter::parse("trace");
    // Leaves installed_ false, which stops the test at its first assertion instead of letting it
    // search an empty log.
    if (!filter) return;
    config.filter = *filter;
    config.colour = false;
    // Lines can come from the runtime's threads while the test calls take(), hence the lock on
    // both sides.
    config.sink = [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      text_ += line;
    };
    installed_ = core::install_logger(std::move(config)).ok();
  }
  bool installed_ = false;
  std::mutex mutex_;
  std::string text_;
};

// Adds nothing to the fixture but its own suite name; the skip outside the private keyring still
// applies.
class AccountLogTest : public AccountCommandsTest {};

// The order matters: the sign-up leaves a signed-in account, on which two-step, the password
// change and the deletion then work. The forgotten password comes last and uses alice, since the
// new account is gone by then.
TEST_F(AccountLogTest, no_secret_reaches_the_log_at_trace_level) {
  TraceLog& log = TraceLog::get();
  ASSERT_TRUE(log.installed());
  start();
  // Throws away the lines of the set-up, so the text searched below begins with the first command.
  log.take();

  ASSERT_TRUE(call("signup_email", {{"email", "n@example.com"}, {"locale", "en"}}).ok);
  const std::string mailed = accounts.mailed_code("n@example.com");
  ASSERT_TRUE(call("signup_verify", {{"email", "n@example.com"}, {"code", mailed}}).ok);
  ASSERT_TRUE(call("signup_complete", {{"username", "newbie"},
                                       {"displayName", "N"},
                                       {"password", "Signup-Secret-1"},
                                       {"locale", "en"}})
                  .ok);
  ASSERT_TRUE(call("totp_setup").ok);
  ASSERT_TRUE(call("totp_enable", {{"code", "123456"}}).ok);
  ASSERT_TRUE(
      call("auth_change_password", {{"current", "Signup-Secret-1"}, {"new", "Changed-Secret-2"}})
          .ok);
  // Meant to fail: a refused password must stay out of the log as well.
  EXPECT_FALSE(call("delete_account", {{"password", "Wrong-Secret-3"}}).ok);
  ASSERT_TRUE(call("totp_disable", {{"password", "Changed-Secret-2"}, {"code", "123456"}}).ok);
  ASSERT_TRUE(call("delete_account", {{"password", "Changed-Secret-2"}}).ok);
  ASSERT_TRUE(call("password_forgot", {{"email", "alice@example.com"}, {"locale", "en"}}).ok);
  ASSERT_TRUE(call("password_reset", {{"email", "alice@example.com"},
                                      {"code", accounts.mailed_code("alice@example.com")},
                                      {"newPassword", "Reset-Secret-4"}})
                  .ok);

  const std::string text = log.take();
  // find() is case-sensitive and literal, so "signup-" matches neither "Signup-Secret-1" nor
  // command names such as signup_email.
  std::vector<std::string> secrets = {"Signup-Secret-1", "Changed-Secret-2", "Wrong-Secret-3",
                                      "Reset-Secret-4",  "signup-",          "JBFHX9CSUMMI2IFV"};
  // Collected after the commands have run, so the tokens and recovery codes handed out on the way
  // are included.
  for (const std::string& token : auth.issued_tokens()) secrets.push_back(token);
  for (const std::string& code : accounts.recovery_codes()) secrets.push_back(code);
  for (const std::string& secret : secrets) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
  }
}

}  // namespace
}  // namespace zelto::desktop::account_testing
