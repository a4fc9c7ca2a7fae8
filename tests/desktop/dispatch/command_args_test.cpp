/*
 * Checks how the JSON arguments of a page call become the typed struct of its command, and the
 * exact text given when they do not. Most tests go through one helper, which looks up the
 * command's table row, builds an invocation and hands both to `decode_arguments`. The result holds
 * either an error text or one struct, reached with `get<T>()`, which gives null for a struct of
 * another row. Tests that need a bytes payload, headers or the invocation after decoding build the
 * invocation themselves.
 */
#include "desktop/commands/argument_decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/account/account_args.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/chats/chat_args.hpp"
#include "desktop/commands/chats/read_args.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/groups/group_args.hpp"
#include "desktop/commands/shell/shell_args.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string uuid_text = "0123abcd-0123-4567-89ab-0123456789ab";

// Decodes `args` as if the page had called `command`. The invocation ends with this function, so
// callers can look only at what the result holds.
core::Result<DecodedArgs, std::string> decode(std::string_view command, json args) {
  const CommandEntry* spec = find_command(command);
  EXPECT_NE(spec, nullptr) << command;
  Invocation invocation;
  invocation.name = std::string(command);
  invocation.args = std::move(args);
  return decode_arguments(*spec, invocation);
}

// Keys are read in the order of the command's row and the first failure ends the reading. With
// `body` set to 5 and `options` absent, `chat_send` reports `body`, because it comes before
// `options`.
TEST(DecodeArguments, first_failing_key_in_table_order_gives_the_shell_text) {
  struct Case {
    std::string command;
    json args;
    std::string text;
  };
  // The part before the colon names the key and the command, and the reason follows it. Here the
  // reason for an absent key names the command once more.
  const std::string send = "invalid args `conversationId` for command `chat_send`: ";
  // The number cases sit just outside their ranges: 9223372036854775808 is one above the largest
  // signed 64-bit value, and 4294967296 is one above the largest unsigned 32-bit value. Keys must
  // match exactly, so `conversation_id` counts as a missing `conversationId`. List positions count
  // from zero, so the bad second entry of `attachmentIds` is reported at index 1. A choice is
  // matched by case, which is why `Media` is refused while `media` is listed.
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
      {"chat_jump_to",
       {{"conversationId", uuid_text}, {"seq", 9223372036854775808u}},
       "invalid args `seq` for command `chat_jump_to`: expected a 64-bit integer, found number "
       "`9223372036854775808`"},
      {"e2e_finish_setup",
       {{"typed", json::array({json::array({18446744073709551615u, "word"})})}},
       "invalid args `typed` for command `e2e_finish_setup`: expected a pair [integer, string] "
       "at index 0, found an array"},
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
    // Stops the test here on an unexpected success, since such a result has no error to read in
    // the next check.
    ASSERT_FALSE(result.ok()) << c.command << " " << c.args.dump();
    // Compares the whole text, so a change of wording in the decoder has to be made here too.
    EXPECT_EQ(result.error(), c.text) << c.args.dump();
  }
}

TEST(DecodeArguments, accepts_values_of_every_kind_and_ignores_extra_keys) {
  struct Case {
    std::string command;
    json args;
  };
  // Null in place of the argument object is accepted for `app_info`, which requires no key.
  // `chat_threads` decodes both with its keys absent and with all three set to null. The value
  // 4294967295 is the largest that `seconds` can take, one below the refused case of the test
  // above.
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
  // Runs the same checks on `{"erase": null}` and on `{}`, which must decode to the same struct.
  for (json args : {json{{"erase", nullptr}}, json::object()}) {
    auto result = decode("auth_sign_out", args);
    ASSERT_TRUE(result.ok());
    AuthSignOutArgs* decoded = result->get<AuthSignOutArgs>();
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(decoded->erase);
  }
  // A real true has to come through, otherwise a decoder that left `erase` at its default would
  // pass the loop above.
  auto given = decode("auth_sign_out", {{"erase", true}});
  ASSERT_TRUE(given.ok());
  EXPECT_TRUE(given->get<AuthSignOutArgs>()->erase);

  // Optional keys without a default of their own become `nullopt`, while the flag `counts_only`,
  // given in neither form, reads as false.
  for (json args : {json{{"messageId", uuid_text}, {"tab", nullptr}, {"cursor", nullptr}},
                    json{{"messageId", uuid_text}}}) {
    auto receipts = decode("chat_receipts", args);
    ASSERT_TRUE(receipts.ok()) << receipts.error();
    EXPECT_EQ(receipts->get<ChatReceiptsArgs>()->tab, std::nullopt);
    EXPECT_EQ(receipts->get<ChatReceiptsArgs>()->cursor, std::nullopt);
    EXPECT_FALSE(receipts->get<ChatReceiptsArgs>()->counts_only);
  }
}

TEST(DecodeArguments, the_handler_struct_holds_the_typed_values) {
  // `parse` gives a result that is dereferenced at once, which holds because the text is a
  // well-formed UUID.
  const auto id = *core::Uuid::parse(uuid_text);
  auto jump = decode("chat_jump_to", {{"conversationId", uuid_text}, {"seq", 42}, {"x", 1}});
  ASSERT_TRUE(jump.ok());
  ASSERT_NE(jump->get<ChatJumpToArgs>(), nullptr);
  EXPECT_EQ(jump->get<ChatJumpToArgs>()->conversation_id, id);
  EXPECT_EQ(jump->get<ChatJumpToArgs>()->seq, 42);
  // Held as its own row's struct only.
  EXPECT_EQ(jump->get<ChatMarkReadArgs>(), nullptr);
  // Both ends of the signed 64-bit range must come back unchanged. A decoder that went through a
  // double would fail here, since 9223372036854775807 has no exact double and rounds up to
  // 9223372036854775808.
  for (std::int64_t seq :
       {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    auto edge = decode("chat_jump_to", {{"conversationId", uuid_text}, {"seq", seq}});
    ASSERT_TRUE(edge.ok()) << edge.error();
    EXPECT_EQ(edge->get<ChatJumpToArgs>()->seq, seq);
  }

  auto restrict =
      decode("chat_restrict_member",
             {{"conversationId", uuid_text}, {"userId", uuid_text}, {"seconds", 4294967295u}});
  ASSERT_TRUE(restrict.ok());
  // The largest unsigned 32-bit value stays positive, so the field cannot be a signed 32-bit
  // integer.
  EXPECT_EQ(restrict->get<ChatRestrictMemberArgs>()->seconds, 4294967295u);

  auto shared = decode("chat_shared", {{"conversationId", uuid_text}, {"kind", "voice"}});
  ASSERT_TRUE(shared.ok());
  // The choice text `voice` arrives as an enum value, so handlers compare no strings.
  EXPECT_EQ(shared->get<ChatSharedArgs>()->kind, core::SharedKind::voice);
  EXPECT_EQ(shared->get<ChatSharedArgs>()->before_seq, std::nullopt);

  auto receipts = decode("chat_receipts", {{"messageId", uuid_text}, {"tab", "not_read"}});
  ASSERT_TRUE(receipts.ok());
  EXPECT_EQ(receipts->get<ChatReceiptsArgs>()->tab, chat::ReceiptsTab::not_read);

  // A choice may also come as an object whose one key names it and whose value is null: `{"ar":
  // null}` reads as the locale `ar`.
  auto locale = decode("set_locale", {{"locale", {{"ar", nullptr}}}});
  ASSERT_TRUE(locale.ok());
  EXPECT_EQ(locale->get<SetLocaleArgs>()->locale, core::Locale::ar);

  // An unknown typing action decodes to `other` and does not fail the call, unlike an unknown
  // locale such as `fr`, which is refused.
  auto typing = decode("chat_typing", {{"conversationId", uuid_text}, {"action", "whistling"}});
  ASSERT_TRUE(typing.ok());
  EXPECT_EQ(typing->get<ChatTypingArgs>()->action, core::TypingAction::other);
  // An absent action means `typing`.
  auto plain = decode("chat_typing", {{"conversationId", uuid_text}});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->get<ChatTypingArgs>()->action, core::TypingAction::typing);

  auto sign_in = decode("auth_sign_in", {{"login", "alice"}, {"password", "pw"}});
  ASSERT_TRUE(sign_in.ok());
  EXPECT_EQ(sign_in->get<AuthSignInArgs>()->login, "alice");
  // The password sits in a wrapper type and its characters are reached through `view()`, unlike
  // the login, which compares directly.
  EXPECT_EQ(sign_in->get<AuthSignInArgs>()->password.view(), "pw");
}

// The row only checks that a record is an object or an array; its owner's reader then reads it
// whole, before any handler runs, and a record that does not read fails under the key's prefix.
TEST(DecodeArguments, records_are_read_by_their_owners_before_the_handler) {
  // The draft is an object, so it passes the row's check, and the reader then refuses the number
  // given as `text`.
  auto draft = decode("chat_save_draft", {{"conversationId", uuid_text}, {"draft", {{"text", 5}}}});
  ASSERT_FALSE(draft.ok());
  // `rfind` with position 0 can match only at the start, so this tests the prefix and leaves the
  // reader's own wording open.
  EXPECT_EQ(draft.error().rfind("invalid args `draft` for command `chat_save_draft`: ", 0), 0u)
      << draft.error();

  // The reader has no default for `start_hidden`: preferences with only one of the two fields are
  // refused, not filled in.
  auto prefs = decode("set_general_prefs", {{"prefs", {{"open_at_login", true}}}});
  ASSERT_FALSE(prefs.ok());
  EXPECT_EQ(prefs.error(),
            "invalid args `prefs` for command `set_general_prefs`: missing field `start_hidden`");

  // A string is neither an object nor an array, so the call fails at the row's check, with a text
  // that names the expected record.
  auto moderation =
      decode("chat_update_moderation", {{"conversationId", uuid_text}, {"update", "slow"}});
  ASSERT_FALSE(moderation.ok());
  EXPECT_EQ(moderation.error(),
            "invalid args `update` for command `chat_update_moderation`: expected a "
            "ModerationUpdate object, found string \"slow\"");
}

// Decoding empties the arguments of the invocation it was given. Code that receives the invocation
// afterwards therefore finds no password in it and has to use the typed struct.
TEST(DecodeArguments, the_invocation_keeps_no_argument_values) {
  Invocation invocation;
  invocation.name = "auth_sign_in";
  invocation.args = {{"login", "alice"}, {"password", "pw"}};
  // Called without the helper, because the helper's invocation is gone by the time it returns.
  auto result = decode_arguments(*find_command("auth_sign_in"), invocation);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(invocation.args.is_null());
}

TEST(DecodeArguments, bytes_payload_fails_on_the_first_key_of_other_commands) {
  Invocation invocation;
  invocation.name = "chat_open";
  invocation.args = nullptr;
  // With a bytes payload there are no keys to look in, and the text says so in place of calling
  // the key missing.
  invocation.bytes = std::vector<std::uint8_t>{1, 2, 3};
  auto result = decode_arguments(*find_command("chat_open"), invocation);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "invalid args `conversationId` for command `chat_open`: command chat_open expected a "
            "value for key conversationId but the IPC call used a bytes payload");

  // The payload itself is no error. The failure above comes from reading a key that needs a value,
  // and `chat_refresh` has none, so it decodes and the byte is ignored.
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
  // The bytes 0xff and 0x00 would not survive a trip through UTF-8 text or a zero-terminated
  // string, so an equal body shows that it is carried as plain bytes.
  invocation.bytes = std::vector<std::uint8_t>{0xff, 0x00, 0x10};
  // Only the two `x-qz-` headers have a place in the request. The unrelated `other` header must
  // not make decoding fail.
  invocation.headers = {{"x-qz-name", "photo.png"}, {"x-qz-kind", "image"}, {"other", "x"}};
  auto result = decode_arguments(*find_command("files_stage_bytes"), invocation);
  ASSERT_TRUE(result.ok());
  FilesStageBytesArgs* args = result->get<FilesStageBytesArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_TRUE(args->request.bytes_payload);
  EXPECT_EQ(args->request.body, (std::vector<std::uint8_t>{0xff, 0x00, 0x10}));
  EXPECT_EQ(args->request.name, "photo.png");
  EXPECT_EQ(args->request.kind, "image");

  // A call without bytes or headers still decodes. `bytes_payload` is then what tells it from a
  // call that sent an empty body, as the body is empty in both cases, so the handler has to look
  // at the flag.
  Invocation bare;
  bare.name = "files_stage_bytes";
  auto without = decode_arguments(*find_command("files_stage_bytes"), bare);
  ASSERT_TRUE(without.ok());
  ASSERT_NE(without->get<FilesStageBytesArgs>(), nullptr);
  EXPECT_FALSE(without->get<FilesStageBytesArgs>()->request.bytes_payload);
  EXPECT_TRUE(without->get<FilesStageBytesArgs>()->request.body.empty());
  EXPECT_EQ(without->get<FilesStageBytesArgs>()->request.name, std::nullopt);
}

}  // namespace
}  // namespace zelto::desktop
