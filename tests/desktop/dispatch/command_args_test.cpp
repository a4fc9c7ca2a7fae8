#include "desktop/commands/argument_decode.hpp"

#include <gtest/gtest.h>

#include <string>

#include "desktop/bridge/command_invocation.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string uuid_text = "0123abcd-0123-4567-89ab-0123456789ab";

core::Result<Arguments, std::string> decode(std::string_view command, json args) {
  const CommandSpec* spec = find_command(command);
  EXPECT_NE(spec, nullptr) << command;
  Invocation invocation;
  invocation.name = std::string(command);
  invocation.args = std::move(args);
  return decode_arguments(*spec, invocation);
}

TEST(DecodeArguments, first_failing_key_in_table_order_gives_the_shell_text) {
  struct Case {
    std::string command;
    json args;
    std::string text;
  };
  const std::string send = "invalid args `conversationId` for command `chat_send`: ";
  const Case cases[] = {
      {"chat_send", json::object(), send + "command chat_send missing required key conversationId"},
      {"chat_send",
       {{"conversation_id", uuid_text}},
       send + "command chat_send missing required key conversationId"},
      {"chat_send",
       {{"conversationId", "not-a-uuid"}},
       send + "expected a UUID, found string \"not-a-uuid\""},
      {"chat_send", {{"conversationId", nullptr}}, send + "expected a UUID, found null"},
      {"chat_send",
       {{"conversationId", uuid_text}, {"clientMsgId", uuid_text}, {"body", 5}},
       "invalid args `body` for command `chat_send`: expected a string, found number `5`"},
      {"chat_send",
       {{"conversationId", uuid_text}, {"clientMsgId", uuid_text}, {"body", "hi"}},
       "invalid args `options` for command `chat_send`: command chat_send missing required key "
       "options"},
      {"chat_send",
       {{"conversationId", uuid_text},
        {"clientMsgId", uuid_text},
        {"body", "hi"},
        {"options", "x"}},
       "invalid args `options` for command `chat_send`: expected a SendOptions object, found "
       "string \"x\""},
      {"set_tray_unread",
       {{"unread", "yes"}},
       "invalid args `unread` for command `set_tray_unread`: expected a boolean, found string "
       "\"yes\""},
      {"chat_jump_to",
       {{"conversationId", uuid_text}, {"seq", 1.5}},
       "invalid args `seq` for command `chat_jump_to`: expected a 64-bit integer, found number "
       "`1.5`"},
      {"chat_restrict_member",
       {{"conversationId", uuid_text}, {"userId", uuid_text}, {"seconds", -1}},
       "invalid args `seconds` for command `chat_restrict_member`: expected an unsigned 32-bit "
       "integer, found number `-1`"},
      {"chat_restrict_member",
       {{"conversationId", uuid_text}, {"userId", uuid_text}, {"seconds", 4294967296}},
       "invalid args `seconds` for command `chat_restrict_member`: expected an unsigned 32-bit "
       "integer, found number `4294967296`"},
      {"set_locale",
       {{"locale", "fr"}},
       "invalid args `locale` for command `set_locale`: expected `en` or `ar`, found string "
       "\"fr\""},
      {"chat_shared",
       {{"conversationId", uuid_text}, {"kind", "Media"}},
       "invalid args `kind` for command `chat_shared`: expected one of `media`, `files`, "
       "`voice`, `links`, found string \"Media\""},
      {"files_cached",
       {{"attachmentIds", json::array({uuid_text, "x"})}},
       "invalid args `attachmentIds` for command `files_cached`: expected a UUID, found string "
       "\"x\" at index 1"},
      {"e2e_finish_setup",
       {{"typed", json::array({json::array({1, "word"}), json::array({2})})}},
       "invalid args `typed` for command `e2e_finish_setup`: expected a pair [integer, string] "
       "at index 1, found an array"},
  };
  for (const Case& c : cases) {
    auto result = decode(c.command, c.args);
    ASSERT_FALSE(result.ok()) << c.command << " " << c.args.dump();
    EXPECT_EQ(result.error(), c.text) << c.args.dump();
  }
}

TEST(DecodeArguments, accepts_values_of_every_kind_and_ignores_extra_keys) {
  struct Case {
    std::string command;
    json args;
  };
  const Case cases[] = {
      {"app_info", json::object()},
      {"app_info", nullptr},
      {"chat_threads", json::object()},
      {"chat_threads", {{"conversationId", nullptr}, {"cursor", nullptr}, {"unreadOnly", nullptr}}},
      {"chat_jump_to", {{"conversationId", uuid_text}, {"seq", 7}, {"extra", "ignored"}}},
      {"chat_restrict_member",
       {{"conversationId", uuid_text}, {"userId", uuid_text}, {"seconds", 4294967295u}}},
      {"chat_shared", {{"conversationId", uuid_text}, {"kind", "links"}, {"beforeSeq", 3}}},
      {"call_mute",
       {{"callId", uuid_text},
        {"userId", uuid_text},
        {"sources", json::array({"camera", "screen_share"})}}},
      {"e2e_finish_setup", {{"typed", json::array({json::array({3, "apple"})})}}},
      {"chat_send_poll",
       {{"conversationId", uuid_text},
        {"question", "?"},
        {"options", json::array({"a", "b"})},
        {"multi", false}}},
  };
  for (const Case& c : cases) {
    auto result = decode(c.command, c.args);
    EXPECT_TRUE(result.ok()) << c.command << " " << c.args.dump() << " "
                             << (result.ok() ? "" : result.error());
  }
}

TEST(DecodeArguments, null_optional_reads_like_an_absent_key) {
  for (json args : {json{{"erase", nullptr}}, json::object()}) {
    auto result = decode("auth_sign_out", args);
    ASSERT_TRUE(result.ok());
    ASSERT_NE(result->find("erase"), nullptr);
    EXPECT_TRUE(result->find("erase")->is_null());
    EXPECT_EQ(result->boolean("erase"), std::nullopt);
  }
  auto given = decode("auth_sign_out", {{"erase", true}});
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(given->boolean("erase"), true);
}

TEST(DecodeArguments, typed_readers_return_the_decoded_values) {
  auto result = decode("chat_jump_to", {{"conversationId", uuid_text}, {"seq", 42}, {"x", 1}});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->uuid("conversationId"), core::Uuid::parse(uuid_text));
  EXPECT_EQ(result->integer("seq"), 42);
  EXPECT_EQ(result->find("x"), nullptr);
}

TEST(DecodeArguments, bytes_payload_fails_on_the_first_key_of_other_commands) {
  Invocation invocation;
  invocation.name = "chat_open";
  invocation.args = nullptr;
  invocation.bytes = std::vector<std::uint8_t>{1, 2, 3};
  auto result = decode_arguments(*find_command("chat_open"), invocation);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "invalid args `conversationId` for command `chat_open`: command chat_open expected a "
            "value for key conversationId but the IPC call used a bytes payload");

  Invocation keyless;
  keyless.name = "chat_refresh";
  keyless.args = nullptr;
  keyless.bytes = std::vector<std::uint8_t>{1};
  EXPECT_TRUE(decode_arguments(*find_command("chat_refresh"), keyless).ok());
}

TEST(DecodeArguments, stage_bytes_takes_the_body_and_its_two_headers) {
  Invocation invocation;
  invocation.name = "files_stage_bytes";
  invocation.args = nullptr;
  invocation.bytes = std::vector<std::uint8_t>{0xff, 0x00, 0x10};
  invocation.headers = {{"x-qz-name", "photo.png"}, {"x-qz-kind", "image"}, {"other", "x"}};
  auto result = decode_arguments(*find_command("files_stage_bytes"), invocation);
  ASSERT_TRUE(result.ok());
  RawRequest* raw = result->raw();
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->body, (std::vector<std::uint8_t>{0xff, 0x00, 0x10}));
  EXPECT_EQ(raw->name, "photo.png");
  EXPECT_EQ(raw->kind, "image");

  Invocation bare;
  bare.name = "files_stage_bytes";
  auto without = decode_arguments(*find_command("files_stage_bytes"), bare);
  ASSERT_TRUE(without.ok());
  ASSERT_NE(without->raw(), nullptr);
  EXPECT_TRUE(without->raw()->body.empty());
  EXPECT_EQ(without->raw()->name, std::nullopt);
}

}  // namespace
}  // namespace zelto::desktop
