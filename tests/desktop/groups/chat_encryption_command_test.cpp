// The command that turns a chat's encryption on, through the dispatcher, on the core the
// program builds with its end-to-end engine: each refusal answers its code without a request id.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string saved_id = "5a7ed000-0000-4000-8000-000000000001";
const std::string unknown_id = "5a7ed000-0000-4000-8000-000000000002";

class ChatEncryptionCommand : public testing_support::SignedInClientTest {
 protected:
  ChatEncryptionCommand() : SignedInClientTest("zelto-e2e-start") {}

  void SetUp() override {
    start_client();
    core::ConversationSummary saved;
    saved.id = *chat::Uuid::parse(saved_id);
    saved.kind = core::ConversationKind::saved;
    client_->chat().with([&](chat::ChatState& state) {
      state.list.conversations.insert_or_assign(saved.id, saved);
    });
  }
};

TEST_F(ChatEncryptionCommand, e2e_start_answers_the_code_of_each_refusal) {
  struct Case {
    const char* name;
    std::string conversation;
    std::string code;
  };
  const Case cases[] = {
      {"a chat the list does not hold", unknown_id, "e2e.not_found"},
      // The engine opens before the kind is looked at; this computer has no device id yet.
      {"the engine's own error comes first", saved_id, "e2e.no_device"},
  };
  for (const Case& c : cases) {
    const auto answer = shell_->call("e2e_start", {{"conversationId", c.conversation}});
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}})) << c.name;
  }
}

}  // namespace
}  // namespace zelto::desktop
