// The set-up, recovery and start-over commands through the dispatcher, on the core the program
// builds with its end-to-end engine, against the fake key service: the answers as the page reads
// them, and typed words of the wrong shape refused before the engine is asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/commands/command_task.hpp"
#include "tests/fake_server/key_service.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string this_device = "dddddddd-0000-4000-8000-0000000000a1";

class E2eSetupCommands : public testing_support::SignedInClientTest {
 protected:
  E2eSetupCommands() : SignedInClientTest("zelto-e2e-setup") {}

  void SetUp() override {
    fake::install_key_service_routes(server_, keys_);
    auth_.set_session_device(this_device);
    // The data folder, where sign-in records this computer's device id for the engine.
    std::filesystem::create_directories(home_ / ".local" / "share" / app_identifier);
    start_client();
    ASSERT_FALSE(HasFatalFailure());
    keys_.add_session(auth_.issued_tokens().back(), core::session_testing::alice_id, this_device);
    keys_.set_password(core::session_testing::alice_id, "pw");
  }

  fake::KeyService keys_;
};

TEST_F(E2eSetupCommands, set_up_recover_and_start_over_answer_as_the_page_reads_them) {
  const auto refused =
      shell_->call("e2e_finish_setup", {{"typed", json::array({json::array({0})})}});
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.value.is_string()) << "a decoding error carries no code";

  const auto begun = shell_->call("e2e_begin_setup");
  ASSERT_TRUE(begun.ok) << begun.value;
  ASSERT_TRUE(begun.value.is_string());
  const std::string phrase = begun.value.get<std::string>();
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= phrase.size();) {
    const std::size_t space = std::min(phrase.find(' ', at), phrase.size());
    words.push_back(phrase.substr(at, space - at));
    at = space + 1;
  }
  ASSERT_EQ(words.size(), 12u);

  const auto wrong = shell_->call(
      "e2e_finish_setup",
      {{"typed", json::array({json::array({0, words[0]}), json::array({1, words[1]})})}});
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.value, (json{{"code", "e2e.wrong_words"}, {"request_id", nullptr}}));

  const auto finished =
      shell_->call("e2e_finish_setup",
                   {{"typed", json::array({json::array({2, words[2]}), json::array({7, words[7]}),
                                           json::array({11, words[11]})})}});
  ASSERT_TRUE(finished.ok) << finished.value;
  EXPECT_EQ(finished.value, json(nullptr));

  const auto recovered = shell_->call("e2e_recover", {{"words", phrase}});
  ASSERT_TRUE(recovered.ok) << recovered.value;
  EXPECT_EQ(recovered.value, json::array());

  const auto kept = shell_->call("e2e_start_over", {{"password", "nope"}});
  EXPECT_FALSE(kept.ok);
  EXPECT_EQ(kept.value["code"], "password.current_wrong");

  const auto started_over = shell_->call("e2e_start_over", {{"password", "pw"}});
  ASSERT_TRUE(started_over.ok) << started_over.value;
  EXPECT_EQ(started_over.value, (json{{"kind", "signed_out"}, {"reason", nullptr}}));
}

}  // namespace
}  // namespace zelto::desktop
