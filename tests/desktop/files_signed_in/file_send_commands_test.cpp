// The page's file send commands through the dispatcher: the refusals they make before anything
// is queued, and the staged files they take out.

#include "desktop/commands/files/file_send_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/files/staging.hpp"
#include "desktop/registry/shared_states.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string chat_id = "7ea00000-0000-4000-8000-000000000001";
const std::string message_id = "0b000000-0000-4000-8000-000000000001";

// Zero-padding to 12 digits keeps the text a well-formed UUID: `token(1)` ends in "000000000001".
// It is 36 characters long, so with the terminator it fits in 40.
std::string token(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "0c000000-0000-4000-8000-%012d", n);
  return text;
}

// Numbered from 0 to `count - 1`, so the tokens differ and none is dropped as a duplicate.
json tokens(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back(token(i));
  return list;
}

class FileSendCommands : public testing_support::SignedInShellTest {
 protected:
  FileSendCommands() : SignedInShellTest("zelto-file-send-cmds") {}

  void SetUp() override {
    start_signed_in();
    staging_ = std::make_shared<Staging>();
    // The commands and the test share this one store, so the test can stage a file and then see
    // whether it was taken out.
    shell_->states.register_staging(staging_);
  }

  // Puts the text in memory as a staged file and returns its token the way the page would pass it.
  std::string stage(std::string text) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
    auto staged = staging_->add(StagedBytes(std::move(bytes)), "notes.txt", text.size());
    EXPECT_TRUE(staged.ok());
    return staged.value().token.to_string();
  }

  std::shared_ptr<Staging> staging_;
};

TEST_F(FileSendCommands, RefusesWhatCannotBeSentBeforeQueueingAnything) {
  const json base = {{"conversationId", chat_id},
                     {"clientMsgId", message_id},
                     {"caption", nullptr},
                     {"options", json::object()}};
  struct Case {
    std::string command;
    json args;
    std::string code;
  };
  // None of these tokens is staged. Lists of 1 and 11 still get "album.size", so the count is
  // judged before the files are looked up; a list of 2 passes that check and fails on its tokens.
  const std::vector<Case> cases = {
      {"chat_send_file", {{"token", token(1)}}, "file.not_staged"},
      {"chat_send_voice", {{"token", token(1)}, {"durationMs", 1500}}, "file.not_staged"},
      {"chat_send_album", {{"tokens", tokens(1)}}, "album.size"},
      {"chat_send_album", {{"tokens", tokens(11)}}, "album.size"},
      {"chat_send_album", {{"tokens", tokens(2)}}, "file.not_staged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    json args = base;
    args.update(c.args);
    // The voice command is called without a caption, so the shared field is taken out again.
    if (c.command == "chat_send_voice") args.erase("caption");
    auto answer = shell_->call(c.command, args);
    ASSERT_FALSE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
  }
  // A queued message would announce itself with a "pending" event, so none may appear after all
  // the refusals.
  for (const auto& event : shell_->events_named("qz://chat")) {
    EXPECT_NE(event.payload["kind"], "pending") << "nothing was queued";
  }
}

TEST_F(FileSendCommands, TakesEachStagedFileOutOnceWhateverTheSendAnswers) {
  const json base = {
      {"conversationId", chat_id}, {"caption", nullptr}, {"options", json::object()}};
  const std::string single = stage("one");
  json args = base;
  args.update({{"clientMsgId", message_id}, {"token", single}});
  // The answer is ignored on purpose: the file must be gone from staging whatever it was.
  shell_->call("chat_send_file", args);
  // A new message id, so the refusal can only concern the token and not a repeated message.
  args["clientMsgId"] = "0b000000-0000-4000-8000-000000000002";
  auto again = shell_->call("chat_send_file", args);
  EXPECT_EQ(again.value, (json{{"code", "file.not_staged"}, {"request_id", nullptr}}));

  // The same token twice is one file, too few for an album, and it is used up.
  const std::string doubled = stage("two");
  json album = base;
  album.update({{"clientMsgId", "0b000000-0000-4000-8000-000000000003"},
                {"tokens", json::array({doubled, doubled})}});
  auto answer = shell_->call("chat_send_album", album);
  EXPECT_EQ(answer.value, (json{{"code", "album.size"}, {"request_id", nullptr}}));
  // Even an album refused for its size has used up its file.
  EXPECT_FALSE(staging_->get(*core::Uuid::parse(doubled)));
}

}  // namespace
}  // namespace zelto::desktop
