/*
 * Checks the bridge's text handling without a web view: a page's JSON message is parsed into an
 * Invocation or a ShellCall, and answers and events are written back out as JSON text. RawJson
 * carries that text between the steps, so text from a writer keeps its key order, while a DOM is
 * dumped with its keys sorted. The last tests cover which page addresses count as the bundle's and
 * how a Reply gives its sink one answer, even when it is dropped.
 */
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

// A command can thus look up keys without first testing for null. A message with raw bytes leaves
// args null instead, as the next test shows.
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
  // AP8H stands for the six-bit groups 0, 15, 60 and 7, which regroup into 00, ff and 07. The zero
  // byte and the byte above 0x7f would suffer if the data were handled as text.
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

// A value of the wrong type is refused rather than converted: the number 7 does not become the
// name "7", and a shell call's arguments may not be an array.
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

// The envelope is written around the answer's text, byte for byte what the page got when the
// bridge built it as a DOM.
TEST(BridgeEnvelope, wraps_values_and_errors_unchanged) {
  EXPECT_EQ(ok_envelope(RawJson()).text(), R"({"ok":true,"value":null})");
  EXPECT_EQ(error_envelope(RawJson::from_writer(R"({"code":"network.offline","request_id":null})"))
                .text(),
            R"({"error":{"code":"network.offline","request_id":null},"ok":false})");
  EXPECT_EQ(error_envelope(RawJson::string("Command x not found")).text(),
            R"({"error":"Command x not found","ok":false})");

  // The last value is 2^64 - 1, the largest unsigned 64-bit number, which would lose digits if it
  // passed through a double. The nested object lists its keys out of order because the dump sorts
  // them.
  const json values[] = {nullptr,
                         json::array({1, 2}),
                         "text \"quoted\" \\ \n\t\x01 \xc3\xa9",
                         json{{"b", 1}, {"a", {{"d", false}, {"c", -7}}}},
                         json::object(),
                         18446744073709551615u};
  for (const json& value : values) {
    EXPECT_EQ(ok_envelope(RawJson(value)).text(), json({{"ok", true}, {"value", value}}).dump())
        << value;
    EXPECT_EQ(error_envelope(RawJson(value)).text(), json({{"ok", false}, {"error", value}}).dump())
        << value;
  }
}

TEST(BridgeEnvelope, a_dom_with_invalid_utf8_is_dumped_with_replacement_characters) {
  // The byte ff cannot occur in UTF-8, and nlohmann's default dump throws on it; here it becomes
  // U+FFFD, written as ef bf bd.
  EXPECT_EQ(RawJson(json("a\xff")).text(), "\"a\xef\xbf\xbd\"");
  EXPECT_EQ(RawJson::string("a\xff").text(), "\"a\xef\xbf\xbd\"");
}

TEST(BridgeEvents, delivery_script_is_ascii_and_carries_the_payload) {
  std::string script =
      event_delivery_script("qz://chat", RawJson::from_writer("{\"text\":\"a\u2028b \xd8\xa7\"}"));
  // The unsigned type matters: as a signed char, a byte such as d8 is negative and would pass the
  // comparison.
  for (unsigned char c : script) EXPECT_LT(c, 0x80);
  EXPECT_EQ(script, R"(window.__zelto_deliver()"
                    R"({"event":"qz://chat","payload":{"text":"a\u2028b \u0627"}});)");
}

// Written text goes out as it came (its key order kept); every character above ASCII escaped
// the way a DOM dumped to ASCII escapes it.
TEST(BridgeEvents, delivery_script_escapes_like_an_ascii_dump) {
  auto dumped_script = [](std::string_view event, const json& payload) {
    json envelope{{"event", event}, {"payload", payload}};
    return "window.__zelto_deliver(" +
           envelope.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
  };
  const json payloads[] = {
      nullptr,
      json{{"kind", "typing"}, {"names", {"\xc3\xa9lodie", "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9"}}},
      json{{"emoji", "\xf0\x9f\x98\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"}, {"sep", "\u2028\u2029"}},
      json{{"edge", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"}},
      json{{"control", "\x01\x1f\"\\/"}, {"n", -1}},
  };
  for (const json& payload : payloads) {
    EXPECT_EQ(event_delivery_script("qz://\xc3\xa9v", RawJson(payload)),
              dumped_script("qz://\xc3\xa9v", payload))
        << payload;
  }
  // Key order is the writer's, not sorted.
  EXPECT_NE(event_delivery_script("e", RawJson::from_writer(R"({"b":1,"a":2})"))
                .find(R"("payload":{"b":1,"a":2})"),
            std::string::npos);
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
  // Every address starts with the empty string, so an empty origin has to match nothing rather
  // than everything.
  EXPECT_FALSE(is_bundle_page("qz://localhost/", ""));
}

TEST(CommandReply, takes_one_answer_and_fails_when_dropped) {
  std::vector<std::pair<bool, std::string>> answers;
  auto sink = [&](bool ok, RawJson value) { answers.emplace_back(ok, std::move(value).take()); };
  {
    Reply reply("app_info", sink);
    reply.ok(json{{"version", "0.5.0"}});
    reply.fail("late");
  }
  {
    Reply reply("update_check", sink);
    Reply moved = std::move(reply);
    // A moved-from Reply counts as answered, so only moved reports the drop when the block ends;
    // otherwise one command would get two answers.
    EXPECT_TRUE(reply.answered());
    EXPECT_FALSE(moved.answered());
  }
  {
    Reply reply("chat_pins", sink);
    reply.ok(RawJson::from_writer(R"({"z":[],"a":null})"));
  }
  // One answer for each block: the late fail() left no entry.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], std::make_pair(true, std::string(R"({"version":"0.5.0"})")));
  EXPECT_EQ(answers[1],
            std::make_pair(false, std::string(R"("Command update_check gave no answer")")));
  EXPECT_EQ(answers[2], std::make_pair(true, std::string(R"({"z":[],"a":null})")));
  EXPECT_EQ(unknown_command_text("chat_Send"), "Command chat_Send not found");
}

}  // namespace
}  // namespace zelto::desktop
