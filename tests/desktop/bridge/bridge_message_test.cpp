#include "desktop/bridge/bridge_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelto::desktop {
namespace {

using nlohmann::json;

TEST(PageMessage, reads_an_invocation_with_its_argument_object) {
  auto message =
      parse_page_message(R"({"kind":"invoke","name":"chat_send","args":{"conversationId":"x"}})");
  ASSERT_TRUE(message.ok()) << message.error();
  const auto& invocation = std::get<Invocation>(*message);
  EXPECT_EQ(invocation.name, "chat_send");
  EXPECT_EQ(invocation.args, json({{"conversationId", "x"}}));
  EXPECT_FALSE(invocation.bytes.has_value());
}

TEST(PageMessage, absent_or_null_arguments_become_an_empty_object) {
  for (const char* text : {R"({"kind":"invoke","name":"app_info"})",
                           R"({"kind":"invoke","name":"app_info","args":null})"}) {
    auto message = parse_page_message(text);
    ASSERT_TRUE(message.ok()) << text;
    EXPECT_EQ(std::get<Invocation>(*message).args, json::object()) << text;
  }
}

TEST(PageMessage, reads_raw_bytes_and_lower_cases_header_names) {
  auto message = parse_page_message(
      R"({"kind":"invoke","name":"files_stage_bytes","bytes":"AP8H","headers":{"X-QZ-Name":"a%20b","x-qz-kind":"voice"}})");
  ASSERT_TRUE(message.ok()) << message.error();
  const auto& invocation = std::get<Invocation>(*message);
  ASSERT_TRUE(invocation.bytes.has_value());
  EXPECT_EQ(*invocation.bytes, (std::vector<std::uint8_t>{0x00, 0xff, 0x07}));
  EXPECT_TRUE(invocation.args.is_null());
  EXPECT_EQ(invocation.headers.at("x-qz-name"), "a%20b");
  EXPECT_EQ(invocation.headers.at("x-qz-kind"), "voice");
}

TEST(PageMessage, reads_a_shell_call) {
  auto message =
      parse_page_message(R"({"kind":"shell","operation":"window:set_title","args":{"title":"T"}})");
  ASSERT_TRUE(message.ok()) << message.error();
  const auto& call = std::get<ShellCall>(*message);
  EXPECT_EQ(call.operation, "window:set_title");
  EXPECT_EQ(call.args, json({{"title", "T"}}));
}

TEST(PageMessage, refuses_malformed_messages) {
  const char* cases[] = {
      "",
      "not json",
      "[]",
      R"({"name":"x"})",
      R"({"kind":"launch","name":"x"})",
      R"({"kind":"invoke"})",
      R"({"kind":"invoke","name":7})",
      R"({"kind":"invoke","name":"x","bytes":"not base64!"})",
      R"({"kind":"invoke","name":"x","bytes":12})",
      R"({"kind":"invoke","name":"x","bytes":"AA==","headers":{"x-qz-kind":1}})",
      R"({"kind":"invoke","name":"x","bytes":"AA==","headers":"x"})",
      R"({"kind":"shell"})",
      R"({"kind":"shell","operation":"window:show","args":[1]})",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parse_page_message(text).ok()) << text;
  }
}

TEST(BridgeEnvelope, wraps_values_and_errors_unchanged) {
  json record{{"code", "network.offline"}, {"request_id", nullptr}};
  EXPECT_EQ(ok_envelope(nullptr), json({{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(ok_envelope(json::array({1, 2})), json({{"ok", true}, {"value", {1, 2}}}));
  EXPECT_EQ(error_envelope(record), json({{"ok", false}, {"error", record}}));
  EXPECT_EQ(error_envelope("Command x not found"),
            json({{"ok", false}, {"error", "Command x not found"}}));
}

TEST(BridgeEvents, delivery_script_is_ascii_and_carries_the_payload) {
  std::string script = event_delivery_script("qz://chat", json({{"text", "a\u2028b \xd8\xa7"}}));
  for (unsigned char c : script) EXPECT_LT(c, 0x80);
  EXPECT_NE(script.find(R"("event":"qz://chat")"), std::string::npos);
  EXPECT_NE(script.find(R"(\u2028)"), std::string::npos);
  EXPECT_NE(script.find(R"(\u0627)"), std::string::npos);
}

TEST(BundleOrigin, answers_only_pages_of_the_bundle) {
  struct Case {
    const char* uri;
    bool bundle;
  } cases[] = {
      {"qz://localhost/index.html", true},
      {"qz://localhost/index.html?view=call", true},
      {"qz://localhost", true},
      {"qz://localhost/", true},
      {"qz://localhost#x", true},
      {"qz://localhost.evil/index.html", false},
      {"qz://localhost:8080/index.html", false},
      {"qz://localhostx/", false},
      {"https://localhost/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_bundle_page(c.uri, "qz://localhost"), c.bundle) << c.uri;
  }
  EXPECT_FALSE(is_bundle_page("qz://localhost/", ""));
}

TEST(CommandReply, takes_one_answer_and_fails_when_dropped) {
  std::vector<std::pair<bool, json>> answers;
  auto sink = [&](bool ok, json value) { answers.emplace_back(ok, std::move(value)); };
  {
    Reply reply("app_info", sink);
    reply.ok(json{{"version", "0.5.0"}});
    reply.fail("late");
  }
  {
    Reply reply("update_check", sink);
    Reply moved = std::move(reply);
    EXPECT_TRUE(reply.answered());
    EXPECT_FALSE(moved.answered());
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::make_pair(true, json{{"version", "0.5.0"}}));
  EXPECT_FALSE(answers[1].first);
  EXPECT_EQ(answers[1].second, "Command update_check gave no answer");
  EXPECT_EQ(unknown_command_text("chat_Send"), "Command chat_Send not found");
}

}  // namespace
}  // namespace zelto::desktop
