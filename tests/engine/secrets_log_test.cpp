// Everything the engine does in a session of two people, logged at every level, holds none of
// the session's secrets, in any of the forms they travel in, nor what an unreadable answer held;
// nor, through a whole encrypted conversation, any message's text or ciphertext.

#include <nlohmann/json.hpp>

#include "core/e2e/device_registration.hpp"
#include "core/e2e/e2e_config.hpp"
#include "core/e2e/e2e_state_key.hpp"
#include "core/e2e/inbox_requests.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/trust_learning.hpp"
#include "tests/engine/conversation_fixture.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/secret_forms.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

using ::zelto::testing_support::secret_forms;

// Runs whole sessions with every log level captured, then searches the captured text for each
// secret the session used. Both tests follow the same order: empty the log, act, take the lines,
// and only then collect the secrets, from tokens and account keys to the state keys derived from
// them. A line known to be logged is looked for first, because a search for absent text would also
// pass on an empty log.
class SecretsLogTest : public EngineTest {};

TEST_F(SecretsLogTest, a_whole_session_logs_no_token_key_or_answer) {
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  // Drops what was captured before, so the lines searched at the end belong to this session alone.
  log.take();
  TestDevice& a1 = add_device(alice, device_a1);
  TestDevice& b1 = add_device(bob, device_b1);
  const chat_e2e::AccountKey alice_key = new_account_key();
  const chat_e2e::AccountKey bob_key = new_account_key();
  keys.set_account_key(alice, b64(alice_key.public_key));
  keys.set_account_key(bob, b64(bob_key.public_key));

  for (auto [device, key] : {std::pair{&a1, &alice_key}, std::pair{&b1, &bob_key}}) {
    ASSERT_TRUE(open(*device).ok());
    ASSERT_TRUE(with_state(*device, [&](EngineState& state) {
                  return e2e_register_device(*device->engine, state, device->token, *key);
                }).ok());
    ASSERT_TRUE(with_state(*device, [&](EngineState& state) {
                  return e2e_top_up_key_packages(*device->engine, state, device->token);
                }).ok());
  }
  // Alice's own account is asked for along with Bob's, so the handling of both is in the log.
  ASSERT_TRUE(with_state(a1, [&](EngineState& state) {
                return e2e_learn_needed_keys(*a1.engine, state, a1.token, {bob, alice});
              }).ok());
  ASSERT_TRUE(run(api_e2e_claim_key_packages(*api(), a1.token, {uuid(bob)}, 16)).ok());
  keys.deliver_item(
      alice, device_a1,
      {"application", "c0000000-0000-4000-8000-000000000001", 1, 1, bob, device_b1, "AAEC"});
  ASSERT_TRUE(run(api_e2e_inbox(*api(), a1.token)).ok());

  const std::string answer_secret = "answer-text-that-must-stay-out";
  // The secret stands where the mode belongs, so the answer is valid JSON that still cannot be
  // decoded. The error must be logged without quoting the value that caused it.
  server.route("GET", "v1/e2e/config", [answer_secret](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(
        200, R"({"mode":")" + answer_secret + R"(","suite":16,"max_group_devices":1})");
  });
  auto unreadable = run(api_e2e_config(*api(), a1.token));
  EXPECT_TRUE(unreadable.error().is<core::CoreError::Protocol>());

  const std::string lines = log.take();
  EXPECT_NE(lines.find("could not decode the response"), std::string::npos);
  std::vector<std::string> secrets{a1.token, b1.token, answer_secret};
  for (TestDevice* device : {&a1, &b1}) {
    const auto account = run(core::session_open_account(*device->session));
    ASSERT_TRUE(account);
    // Derived again here from the account key and user, as the test has no other copy of the state
    // key to search for.
    const base::SecretBytes state_key = e2e_state_key(account->key.view(), account->user);
    for (crypto::BytesView secret : {account->key.view(), state_key.view()}) {
      for (std::string& form : secret_forms(secret)) secrets.push_back(std::move(form));
    }
  }
  // The seed is the private part of the account key; the public key goes to the service openly and
  // is not searched for.
  for (const chat_e2e::AccountKey* key : {&alice_key, &bob_key}) {
    for (std::string& form : secret_forms(key->seed)) secrets.push_back(std::move(form));
  }
  // No entry may be empty: `find` with an empty string returns 0, not npos, and would fail the
  // test whatever was logged.
  for (const std::string& secret : secrets) {
    EXPECT_EQ(lines.find(secret), std::string::npos) << secret;
  }
}

// Built on the conversation fixture, which supplies the chats, sends and changes that the plain
// engine fixture above is not used for.
class SecretsLogConversationTest : public ConversationTest {};

TEST_F(SecretsLogConversationTest, a_whole_conversation_logs_no_token_key_text_or_ciphertext) {
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  log.take();
  const std::string chat = "c0000000-0000-4000-8000-0000000000f3";
  TestDevice& a1 = registered(alice, device_a1);
  TestDevice& b1 = registered(bob, device_b1);
  add_chat(chat, {alice, bob});
  ASSERT_TRUE(start_chat(a1, chat, {bob}).ok());
  ASSERT_TRUE(read_inbox(b1).ok());

  const std::vector<std::string> texts{"the first secret words", "a reply nobody logs",
                                       "an edit kept quiet"};
  auto first = send(a1, chat, text_body(texts[0]));
  ASSERT_TRUE(first.ok());
  // Bob's device has to read the first message before it can answer and react to it below.
  ASSERT_TRUE(read_inbox(b1).ok());
  ASSERT_TRUE(send(b1, chat, text_body(texts[1], {}, *first)).ok());
  ASSERT_TRUE(change(a1, chat, *first, EncryptedEdit{texts[2]}).ok());
  ASSERT_TRUE(change(b1, chat, *first, EncryptedReaction{"🤫", true}).ok());
  // A refusal and a failed post are logged too, without what they carried.
  keys.fail_next("POST", messages_path(chat), {fake::KeyServiceFault::status, 500, "server.error"});
  ASSERT_FALSE(send(a1, chat, text_body("a failed secret")).ok());
  // The id is new and belongs to no message, so the edit is refused. This is the path that writes
  // the "refused to send" line expected below.
  ASSERT_FALSE(change(a1, chat, fresh_id(), EncryptedEdit{"a refused secret"}).ok());
  ASSERT_TRUE(read_inbox(a1).ok());
  ASSERT_TRUE(read_inbox(b1).ok());

  const std::string lines = log.take();
  EXPECT_NE(lines.find("refused to send"), std::string::npos);
  // The texts that were not sent are searched for as written; those in `texts` are also searched
  // for in each form `secret_forms` gives.
  std::vector<std::string> secrets{a1.token, b1.token, "a failed secret", "a refused secret"};
  for (const std::string& text : texts) {
    secrets.push_back(text);
    for (std::string& form : secret_forms(crypto::label_bytes(text)))
      secrets.push_back(std::move(form));
  }
  // Captured requests include the post answered with 500, so the ciphertext of the failed send is
  // searched for as well. Captured paths begin with a slash, which `messages_path` leaves out.
  for (const fake::CapturedRequest& post : server.requests_to("POST", "/" + messages_path(chat))) {
    const std::string ciphertext = nlohmann::json::parse(post.body)["ciphertext"];
    secrets.push_back(ciphertext);
    // Decoded so that the raw bytes can be searched for in their other forms too, not only in the
    // base64 text that was posted.
    const auto bytes = core::base64_decode(ciphertext);
    ASSERT_TRUE(bytes);
    for (std::string& form : secret_forms(*bytes)) secrets.push_back(std::move(form));
  }
  for (TestDevice* device : {&a1, &b1}) {
    const auto account = run(core::session_open_account(*device->session));
    ASSERT_TRUE(account);
    const base::SecretBytes state_key = e2e_state_key(account->key.view(), account->user);
    for (crypto::BytesView secret : {account->key.view(), state_key.view()}) {
      for (std::string& form : secret_forms(secret)) secrets.push_back(std::move(form));
    }
    // The fixture keeps each user's account key, so this is the seed the device was registered
    // with.
    for (std::string& form : secret_forms(account_key_of(device->user).seed)) {
      secrets.push_back(std::move(form));
    }
  }
  for (const std::string& secret : secrets) {
    EXPECT_EQ(lines.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace zelto::e2e
