// Set-up, recovery and starting over, logged at every level, failures included, write none of
// the recovery words, the recovery secret, the account key's seed, the password or the token,
// in any of the forms they could be written in.

#include <cstdio>

#include "tests/encrypted/setup/account_key_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

// A set-up, a recovery and a start-over each run once refused and once accepted under full
// logging, and the captured lines are then searched for every secret involved. Secrets that are
// bytes are searched for as lower-case hex, upper-case hex and base64: the bytes 0a ff give
// "0aff", "0AFF" and "Cv8=".
std::vector<std::string> forms(crypto::BytesView secret) {
  std::string lower;
  std::string upper;
  char digits[3];
  for (std::uint8_t byte : secret) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    lower += digits;
    std::snprintf(digits, sizeof digits, "%02X", byte);
    upper += digits;
  }
  return {lower, upper, core::base64_encode(secret)};
}

class SetupSecretsLogTest : public AccountKeyTest {};

TEST_F(SetupSecretsLogTest, set_up_recovery_and_start_over_log_no_secret) {
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  const std::string password = "start-over-password-marker";
  keys.set_password(alice, password);
  // Emptying the capture here limits the search to what the steps below log.
  log.take();

  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = begin(a1).value();
  const std::vector<std::string> words = words_of(phrase);
  std::vector<TypedWord> wrong = typed_back(phrase, {0, 1});
  wrong.push_back({2, base::SecretString(words[2] + "x")});
  EXPECT_FALSE(finish(a1, std::move(wrong)).ok());
  ASSERT_TRUE(finish(a1, typed_back(phrase, {0, 1, 2})).ok());

  TestDevice& a2 = fresh_device(alice, device_a2);
  EXPECT_FALSE(recover(a2, phrase.substr(phrase.find(' ') + 1)).ok());
  ASSERT_TRUE(recover(a2, phrase).ok());
  const auto key = held_key(a2);
  ASSERT_TRUE(key);
  const auto secret = chat_e2e::recovery_words_parse(phrase).value();
  // The token is copied before start_over, which ends this session.
  const std::string token = a1.token;
  EXPECT_FALSE(start_over(a1, "wrong-" + password).ok());
  ASSERT_TRUE(start_over(a1, password).ok());

  std::vector<std::string> secrets{phrase, password, token};
  // Neighbouring pairs are searched for because a single list word such as "about" may stand in a
  // harmless line. Twelve words give eleven pairs.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    secrets.push_back(words[i] + " " + words[i + 1]);
  for (const std::string& form : forms(key->seed)) secrets.push_back(form);
  for (const std::string& form : forms(secret.bytes())) secrets.push_back(form);

  const std::string lines = log.take();
  // With nothing captured, the search below would pass without proving anything.
  EXPECT_FALSE(lines.empty());
  for (const std::string& text : secrets) {
    EXPECT_EQ(lines.find(text), std::string::npos) << "logged: " << text;
  }
}

}  // namespace
}  // namespace zelto::e2e
