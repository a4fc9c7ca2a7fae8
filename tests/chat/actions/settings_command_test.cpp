// Chat settings changes against the fake server: the body built from the row's settings, the
// answered settings on the row, and two changes of one chat at once.

#include "core/chat/list/settings_command.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/chat/actions/actions_fixture.hpp"

namespace zelto::chat::actions_testing {
namespace {

const std::string settings_path = "/v1/conversations/" + chat_text + "/settings";

using SettingsTest = ActionTest;

TEST_F(SettingsTest, the_body_repeats_the_current_settings_beside_the_one_changed) {
  struct Case {
    std::string name;
    bool pinned;
    ChatSettingsChange change;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"mute", false, MuteChange{"9999-12-31T23:59:59Z"},
       R"({"muted_until":"9999-12-31T23:59:59Z","sound":"default","mention_alerts":true,"pinned":false})"},
      {"unmute", false, MuteChange{},
       R"({"muted_until":null,"sound":"default","mention_alerts":true,"pinned":false})"},
      {"sound of a pinned chat", true, SoundChange{"glass"},
       R"({"muted_until":null,"sound":"glass","mention_alerts":true,"pinned":true})"},
      {"mention alerts", false, MentionAlertsChange{false},
       R"({"muted_until":null,"sound":"default","mention_alerts":false,"pinned":false})"},
  };
  for (const Case& c : cases) {
    server.clear();
    state([&](ChatState& s) {
      s.list.conversations[chat_a].settings = core::chat_settings_default();
      if (c.pinned) s.list.conversations[chat_a].settings.pinned_at = "2025-01-01T00:00:00Z";
    });
    EXPECT_EQ(code_of(run(chat_change_settings(*client, chat_a, c.change))), "ok") << c.name;
    const auto puts = sent("PUT", settings_path);
    ASSERT_EQ(puts.size(), 1u) << c.name;
    EXPECT_EQ(puts[0].body, c.body) << c.name;
  }
}

TEST_F(SettingsTest, the_answer_becomes_the_rows_settings_and_muted_follows_it) {
  struct Case {
    std::optional<std::string> until;
    bool muted;
  };
  for (const Case& c : std::vector<Case>{{"9999-12-31T23:59:59Z", true},
                                         {"2000-01-01T00:00:00Z", false},
                                         {"not a time", true},
                                         {std::nullopt, false}}) {
    sink->take();
    ASSERT_EQ(code_of(run(chat_change_settings(*client, chat_a, MuteChange{c.until}))), "ok");
    const auto listed = state([](ChatState& s) { return s.list.conversations.at(chat_a); });
    EXPECT_EQ(listed.settings.muted_until, c.until);
    EXPECT_EQ(listed.muted, c.muted) << c.until.value_or("null");
    EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation"});
  }
}

TEST_F(SettingsTest, a_chat_the_list_does_not_hold_is_refused_without_a_request) {
  const Uuid unknown = uuid("c0000000-0000-4000-8000-000000000099");
  const auto result = run(chat_change_settings(*client, unknown, SoundChange{"pop"}));
  EXPECT_EQ(code_of(result), "client.config");
  EXPECT_TRUE(server.requests().empty());
}

// The second change waits for the first one's answer, so neither sends the other's setting at
// its old value.
TEST_F(SettingsTest, two_changes_of_one_chat_at_once_both_end_up_sent) {
  auto hold = fake::FakeHold::create();
  routes.hold_next("v1/conversations/" + chat_text + "/settings", hold);
  auto muting = start(chat_change_settings(*client, chat_a, MuteChange{"9999-12-31T23:59:59Z"}));
  await_requests(1);
  auto sounding = start(chat_change_settings(*client, chat_a, SoundChange{"glass"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client->settings_changes().users(chat_a) < 2) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the second change never queued";
    std::this_thread::yield();
  }
  hold->release();
  EXPECT_EQ(code_of(muting.get()), "ok");
  EXPECT_EQ(code_of(sounding.get()), "ok");

  const auto puts = sent("PUT", settings_path);
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(puts[1].body),
            nlohmann::json::parse(R"({"muted_until":"9999-12-31T23:59:59Z","sound":"glass",
                                      "mention_alerts":true,"pinned":false})"));
  const auto settings =
      state([](ChatState& s) { return s.list.conversations.at(chat_a).settings; });
  EXPECT_EQ(settings.muted_until, "9999-12-31T23:59:59Z");
  EXPECT_EQ(settings.sound, "glass");
}

}  // namespace
}  // namespace zelto::chat::actions_testing
