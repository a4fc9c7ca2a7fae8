// The outbox's pure rules: which failures leave an entry waiting, the request body the send
// writes, and the options a queued message keeps.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/chat/client/send_options.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/outbox/send_pending.hpp"

namespace zelto::chat {
namespace {

using core::CoreError;

// Repeats one character, so id('a') is aaaaaaaa-0000-4000-8000-aaaaaaaaaaaa. The character has to
// be a hex digit for the text to parse.
Uuid id(char c) {
  return *Uuid::parse(std::string(8, c) + "-0000-4000-8000-" + std::string(12, c));
}
// Goes through to_string so that expected bodies spell an id the way Uuid itself prints it.
std::string id_text(char c) { return id(c).to_string(); }

// The status alone does not decide: of the two 429 answers, rate_limited waits while
// conversation.slow_mode fails. Likewise being offline waits, but a TLS failure is final and gets
// the code network.tls.
TEST(OutboxStateAfterFailure, passing_failures_wait_and_the_others_fail_with_their_code) {
  const struct {
    CoreError error;
    OutboxState state;
  } cases[] = {
      {CoreError::offline(), OutboxWaiting{}},
      {CoreError::api("rate_limited", "r1", 429), OutboxWaiting{}},
      {CoreError::tls(), OutboxFailed{"network.tls"}},
      {CoreError::api("conversation.forbidden", "r3", 403), OutboxFailed{"conversation.forbidden"}},
      {core::err_from_code("e2e.unavailable"), OutboxFailed{"e2e.unavailable"}},
      {CoreError::api("conversation.slow_mode", "r4", 429), OutboxFailed{"conversation.slow_mode"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outbox_state_after_failure(c.error), c.state) << core::err_code(c.error);
  }
}

// Bodies are compared as text, not as parsed JSON, so a change in key order fails here even when
// the content is the same.
TEST(OutboxRequestBody, keys_come_in_their_order_and_only_when_they_say_something) {
  const OutboxAttachment file{OutboxAttachmentKind::file, "a.pdf", "application/pdf", 3};
  const OutboxAttachment voice{OutboxAttachmentKind::voice, "v.ogg", "audio/ogg", 3, 1200};
  // The start shared by every expected body. It ends in a comma, so each row continues directly
  // with its kind.
  const std::string m = R"({"client_msg_id":")" + id_text('a') + R"(",)";
  // shape changes a fresh entry whose body is "hi". The attachment ids and the scheduled flag are
  // separate because outbox_request_body takes them as arguments beside the entry.
  const struct {
    std::string name;
    std::function<void(OutboxEntry&)> shape;
    std::vector<Uuid> attachment_ids;
    bool scheduled;
    std::string body;
  } cases[] = {
      {"plain text", [](OutboxEntry&) {}, {}, false, m + R"("kind":"text","body":"hi"})"},
      {"false and empty values are left out",
       [](OutboxEntry& e) {
         // An emptied body drops its key altogether instead of being written as an empty string,
         // and a false flag is treated like one that was never set.
         e.body.clear();
         e.silent = false;
         e.no_preview = false;
         e.also_in_chat = false;
       },
       {},
       false,
       m + R"("kind":"text"})"},
      {"every option",
       [](OutboxEntry& e) {
         // no_preview is turned around on the way out: true becomes "link_preview":false. The
         // quote keeps its outer spaces.
         e.reply_to_id = id('b');
         e.reply_quote = " quoted ";
         e.silent = true;
         e.no_preview = true;
         e.thread_root_id = id('c');
         e.also_in_chat = true;
       },
       {},
       false,
       m + R"("kind":"text","body":"hi","reply_to_id":")" + id_text('b') +
           R"(","reply_quote":" quoted ","silent":true,"link_preview":false,"thread_root_id":")" +
           id_text('c') + R"(","also_in_chat":true})"},
      {"a single file",
       [&](OutboxEntry& e) { e.attachment = file; },
       {id('d')},
       false,
       m + R"("kind":"file","body":"hi","attachment_id":")" + id_text('d') + R"("})"},
      {"a voice note",
       [&](OutboxEntry& e) { e.attachment = voice; },
       {id('d')},
       false,
       m + R"("kind":"voice","body":"hi","attachment_id":")" + id_text('d') + R"("})"},
      {"an album",
       [&](OutboxEntry& e) {
         // With three ids the body carries an attachment_ids array, where the single file above
         // has attachment_id. The kind is still "file".
         e.attachment = file;
         e.attachments = {file, file, file};
         e.silent = true;
       },
       {id('d'), id('e'), id('f')},
       false,
       m + R"("kind":"file","body":"hi","silent":true,"attachment_ids":[")" + id_text('d') +
           R"(",")" + id_text('e') + R"(",")" + id_text('f') + R"("]})"},
      {"files without their ids",
       [&](OutboxEntry& e) { e.attachment = file; },
       {},
       false,
       m + R"("kind":"file","body":"hi"})"},
      {"a sticker",
       [](OutboxEntry& e) {
         // A sticker has no kind of its own: it goes out as "text" with a sticker_id, and only the
         // id of the sticker is written.
         e.body.clear();
         e.sticker = core::Sticker{};
         e.sticker->id = id('9');
       },
       {},
       false,
       m + R"("kind":"text","sticker_id":")" + id_text('9') + R"("})"},
      {"scheduled, the send time last",
       [](OutboxEntry& e) {
         // The only row that passes scheduled as true; send_at follows even the thread root.
         e.send_at = "2030-05-06T07:08:09Z";
         e.thread_root_id = id('c');
       },
       {},
       true,
       m + R"("kind":"text","body":"hi","thread_root_id":")" + id_text('c') +
           R"(","send_at":"2030-05-06T07:08:09Z"})"},
  };
  for (const auto& c : cases) {
    OutboxEntry entry;
    entry.client_msg_id = id('a');
    // Set on every entry, yet no expected body contains it.
    entry.conversation_id = id('1');
    entry.body = "hi";
    c.shape(entry);
    EXPECT_EQ(outbox_request_body(entry, c.attachment_ids, c.scheduled), c.body) << c.name;
  }
}

TEST(SendOptionsNormalise, quotes_need_a_reply_target_and_thread_flags_a_thread_root) {
  // Each é takes two bytes in UTF-8, so the quote is 3000 bytes and the expected cut 2048. A limit
  // counted in bytes would keep just 512 of the characters and fail.
  std::string long_quote;
  for (int i = 0; i < 1500; ++i) long_quote += "\u00e9";
  std::string first_1024;
  for (int i = 0; i < 1024; ++i) first_1024 += "\u00e9";
  // The blank quote includes U+3000, the ideographic space, so blankness is not limited to ASCII.
  // Designated initializers must follow the order in which SendOptions declares its fields.
  const struct {
    std::string name;
    SendOptions given;
    std::optional<std::string> quote;
    bool also_in_chat;
  } cases[] = {
      {"a quote without a reply target", {.reply_quote = "words"}, std::nullopt, false},
      {"a blank quote", {.reply_to_id = id('b'), .reply_quote = " \u3000\n"}, std::nullopt, false},
      {"surrounding spaces stay",
       {.reply_to_id = id('b'), .reply_quote = "  words "},
       "  words ",
       false},
      {"a long quote is cut to its first characters",
       {.reply_to_id = id('b'), .reply_quote = long_quote},
       first_1024,
       false},
      {"also in chat without a thread root", {.also_in_chat = true}, std::nullopt, false},
      {"also in chat with a thread root",
       {.thread_root_id = id('c'), .also_in_chat = true},
       std::nullopt,
       true},
  };
  for (const auto& c : cases) {
    SendOptions given = c.given;
    // Set on every row to show that dropping a quote or a thread flag leaves the unrelated options
    // alone. The reply target also survives when its blank quote is removed.
    given.silent = true;
    given.send_at = "2030-01-01T00:00:00Z";
    const SendOptions kept = send_options_normalise(given);
    EXPECT_EQ(kept.reply_quote, c.quote) << c.name;
    EXPECT_EQ(kept.also_in_chat, c.also_in_chat) << c.name;
    EXPECT_EQ(kept.reply_to_id, given.reply_to_id) << c.name;
    EXPECT_TRUE(kept.silent) << c.name;
    EXPECT_EQ(kept.send_at, given.send_at) << c.name;
  }
}

}  // namespace
}  // namespace zelto::chat
