// A message the server holds to send later: the eight required keys, the defaults of the rest,
// the strict message kind, the lenient status and the nested attachments.

#include "core/records/scheduled_message.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// Checks ScheduledMessage starting from a smallest valid object, which the tests extend or edit
// through copies, so this shared constant never changes. Object and array input are both read, and
// the field order matters twice: it gives the array elements their meaning and fixes the order of
// the written keys. A field added or moved in the record therefore has to be followed in the array
// values and in the key list of the writing test.
const JsonObject minimal_scheduled{
    {"id", quote(id_a)},
    {"conversation_id", quote(id_b)},
    {"client_msg_id", quote(id_c)},
    {"kind", R"("text")"},
    {"send_at", R"("2024-05-01T10:00:00Z")"},
    {"status", R"("pending")"},
    {"created_at", R"("2024-04-30T10:00:00Z")"},
    {"updated_at", R"("2024-04-30T11:00:00Z")"},
};

// One attachment as raw JSON without the list brackets, so a use adds them itself.
const std::string attachment_text =
    R"({"id":")" + std::string(id_c) +
    R"(","kind":"file","filename":"a.pdf","size_bytes":10,"status":"ready",)"
    R"("created_at":"2024-04-30T10:00:00Z"})";

TEST(ScheduledMessageRecord, eight_required_keys_alone_read_with_defaults) {
  auto message = json::read_document<ScheduledMessage>(minimal_scheduled.text());
  ASSERT_TRUE(message.ok()) << message.error().message;
  EXPECT_EQ(message->id, *Uuid::parse(id_a));
  EXPECT_EQ(message->conversation_id, *Uuid::parse(id_b));
  EXPECT_EQ(message->client_msg_id, *Uuid::parse(id_c));
  EXPECT_EQ(message->kind, MessageKind::text);
  EXPECT_EQ(message->send_at, "2024-05-01T10:00:00Z");
  EXPECT_EQ(message->status, ScheduledStatus::pending);
  EXPECT_EQ(message->created_at, "2024-04-30T10:00:00Z");
  EXPECT_EQ(message->updated_at, "2024-04-30T11:00:00Z");
  EXPECT_FALSE(message->silent);
  // The one flag that defaults to true; a reader that left missing flags at false would fail here.
  EXPECT_TRUE(message->link_preview);
  EXPECT_FALSE(message->hold);
  EXPECT_EQ(message->thread_root_id, std::nullopt);
  EXPECT_EQ(message->reply_to_id, std::nullopt);
  EXPECT_EQ(message->message_id, std::nullopt);
  EXPECT_EQ(message->reply_quote, std::nullopt);
  EXPECT_EQ(message->failure_code, std::nullopt);
  EXPECT_EQ(message->body, std::nullopt);
  EXPECT_TRUE(message->attachments.empty());
}

TEST(ScheduledMessageRecord, presence_and_values_of_each_field) {
  // Leaving a key out and giving it null are separate cases: silent, link_preview, hold and
  // attachments may be missing but not null, while thread_root_id accepts null. send_at takes
  // "tomorrow" because the time is kept as text and not checked as a date. The kind must match
  // exactly, so "TEXT" is refused. In the refused attachment the id is no UUID.
  const Edit edits[] = {
      {"id", std::nullopt, false},
      {"conversation_id", std::nullopt, false},
      {"client_msg_id", std::nullopt, false},
      {"client_msg_id", R"("local-1")", false},
      {"kind", std::nullopt, false},
      {"kind", R"("voice")", true},
      {"kind", R"("TEXT")", false},
      {"kind", R"("sticker")", false},
      {"send_at", std::nullopt, false},
      {"send_at", R"("tomorrow")", true},
      {"status", std::nullopt, false},
      {"status", "null", false},
      {"created_at", std::nullopt, false},
      {"updated_at", std::nullopt, false},
      {"silent", "null", false},
      {"link_preview", "null", false},
      {"hold", "null", false},
      {"hold", "true", true},
      {"attachments", "null", false},
      {"attachments", "[]", true},
      {"attachments", "[" + attachment_text + "]", true},
      {"attachments", R"([{"id":"x"}])", false},
      {"thread_root_id", "null", true},
      {"reply_to_id", R"("r")", false},
      {"message_id", "null", true},
      {"reply_quote", "null", true},
      {"failure_code", R"("scheduled.too_far")", true},
      {"body", "1", false},
  };
  expect_edits<ScheduledMessage>(minimal_scheduled, edits);
}

TEST(ScheduledMessageRecord, status_knows_four_values_reads_others_as_other_and_writes_them_back) {
  // The json text keeps its quotes, so it serves both as the raw input value and as the expected
  // output of a known status.
  struct Case {
    std::string_view json;
    ScheduledStatus status;
  };
  // Matching is by exact case, which is why "Sent" ends up as other while "sent" does not.
  const Case cases[] = {
      {R"("pending")", ScheduledStatus::pending}, {R"("failed")", ScheduledStatus::failed},
      {R"("sent")", ScheduledStatus::sent},       {R"("cancelled")", ScheduledStatus::cancelled},
      {R"("Sent")", ScheduledStatus::other},      {R"("queued")", ScheduledStatus::other},
  };
  for (const Case& c : cases) {
    auto message =
        json::read_document<ScheduledMessage>(minimal_scheduled.set("status", c.json).text());
    ASSERT_TRUE(message.ok()) << c.json;
    EXPECT_EQ(message->status, c.status) << c.json;
    // The page is told the status in the same words; one not known is "unknown".
    json::Writer writer;
    write_json(writer, message->status);
    // The word received is not kept: "queued" is read as other and written as "unknown", so it
    // cannot be recovered from the record.
    EXPECT_EQ(writer.take(), c.status == ScheduledStatus::other ? R"("unknown")" : c.json);
  }
  // The leniency covers unknown words, not other types: a number still fails the read.
  EXPECT_FALSE(reads<ScheduledMessage>(minimal_scheduled.set("status", "1").text()));
}

// An HTTP answer (a scheduled send, a reschedule, a list) may carry the array form as the
// realtime event does: a scheduled send the server accepted must not read as a protocol fault.
TEST(ScheduledMessageRecord, reads_the_array_of_its_eighteen_fields_as_an_answer_carries_it) {
  const std::string time = R"("2024-05-01T10:00:00Z")";
  // Values by position, in the same order as the key list of the writing test below. silent is
  // true and link_preview false, the opposite of their defaults, so a value that was skipped or
  // shifted shows up in the checks.
  const std::string fields[] = {quote(id_a), quote(id_b), quote(id_c),    R"("voice")", R"("hi")",
                                "null",      "null",      "[]",           "true",       "false",
                                time,        "false",     R"("pending")", "null",       "null",
                                time,        time,        quote(id_a)};
  // Joins the first count values into an array, which cuts fields from the end. count must not
  // exceed 18, the size of fields.
  auto array_of = [&](std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text.push_back(',');
      text.append(fields[i]);
    }
    return text + "]";
  };
  auto message = json::read_document<ScheduledMessage>(array_of(18));
  ASSERT_TRUE(message.ok()) << message.error().message;
  EXPECT_EQ(message->id, *Uuid::parse(id_a));
  EXPECT_EQ(message->kind, MessageKind::voice);
  EXPECT_EQ(message->body, "hi");
  EXPECT_TRUE(message->silent);
  EXPECT_FALSE(message->link_preview);
  EXPECT_EQ(message->send_at, "2024-05-01T10:00:00Z");
  EXPECT_EQ(message->status, ScheduledStatus::pending);
  EXPECT_EQ(message->thread_root_id, Uuid::parse(id_a));

  std::string nineteen = array_of(18);
  // size() - 1 is the index of the closing bracket, so the extra null lands inside the array as
  // element nineteen.
  nineteen.insert(nineteen.size() - 1, ",null");
  // An array may stop early only where the fields left out have defaults: 17 elements lack just
  // thread_root_id, while 16 also lack updated_at, which is required. One element too many is
  // refused even when it is null.
  const std::pair<std::string, bool> cases[] = {
      {array_of(17), true},   // without thread_root_id
      {array_of(16), false},  // without updated_at
      {nineteen, false},
  };
  for (const auto& [text, ok] : cases) {
    EXPECT_EQ(json::read_document<ScheduledMessage>(text).ok(), ok) << text;
  }
}

TEST(ScheduledMessageRecord, full_record_reads_every_field_and_each_key_once) {
  // The eight required keys and the ten set here make all eighteen. The three flags are set
  // against their defaults, so a flag that was not read cannot pass unnoticed.
  const JsonObject full = minimal_scheduled.set("silent", "true")
                              .set("link_preview", "false")
                              .set("thread_root_id", quote(id_b))
                              .set("reply_to_id", quote(id_c))
                              .set("message_id", quote(id_a))
                              .set("reply_quote", R"("q")")
                              .set("failure_code", R"("e2e.no_keys")")
                              .set("body", R"("later")")
                              .set("hold", "true")
                              .set("attachments", "[" + attachment_text + "]");
  // Doubles one key at a time, then adds unknown keys, among them "ID", which must not be taken
  // for id. An ASSERT inside the helper leaves only the helper, so the read below needs its own
  // check.
  expect_keys_once_and_unknown_skipped<ScheduledMessage>(full);
  auto message = json::read_document<ScheduledMessage>(full.text());
  ASSERT_TRUE(message.ok()) << message.error().message;
  EXPECT_TRUE(message->silent);
  EXPECT_FALSE(message->link_preview);
  EXPECT_TRUE(message->hold);
  EXPECT_EQ(message->thread_root_id, Uuid::parse(id_b));
  EXPECT_EQ(message->reply_to_id, Uuid::parse(id_c));
  EXPECT_EQ(message->message_id, Uuid::parse(id_a));
  EXPECT_EQ(message->reply_quote, "q");
  EXPECT_EQ(message->failure_code, "e2e.no_keys");
  EXPECT_EQ(message->body, "later");
  ASSERT_EQ(message->attachments.size(), 1u);
  EXPECT_EQ(message->attachments[0].filename, "a.pdf");
}

// The page is sent the record through the table it is read by: the eighteen keys in the
// server's order, absent values as null, and what it is sent reads back as the same record.
TEST(ScheduledMessageRecord, writes_its_eighteen_keys_in_table_order_and_reads_them_back) {
  auto attachment = json::read_document<Attachment>(attachment_text);
  ASSERT_TRUE(attachment.ok()) << attachment.error().message;
  // Taken from the writer, not spelled out, so this test does not depend on how an attachment
  // itself is written.
  const std::string written_attachment = json::to_json(*attachment);
  // Lays the values out in the written key order and fills in null for a key the object lacks. A
  // key outside the list would be dropped without notice.
  auto page_form = [](const JsonObject& object) {
    // The empty braces are needed: JsonObject has no default constructor, and they call the one
    // that takes an initializer list.
    JsonObject ordered{};
    for (std::string_view key :
         {"id", "conversation_id", "client_msg_id", "kind", "body", "reply_to_id", "reply_quote",
          "attachments", "silent", "link_preview", "send_at", "hold", "status", "failure_code",
          "message_id", "created_at", "updated_at", "thread_root_id"}) {
      std::string value = "null";
      for (const auto& [k, v] : object.fields()) {
        if (k == key) value = v;
      }
      ordered = ordered.set(key, value);
    }
    return ordered.text();
  };
  // Four defaults are not null and have to be named here. With the eight required keys that makes
  // twelve, and page_form writes the other six as null.
  const JsonObject defaults = minimal_scheduled.set("attachments", "[]")
                                  .set("silent", "false")
                                  .set("link_preview", "true")
                                  .set("hold", "false");
  const JsonObject full = minimal_scheduled.set("status", R"("queued")")
                              .set("kind", R"("voice")")
                              .set("body", R"("later")")
                              .set("reply_to_id", quote(id_c))
                              .set("reply_quote", R"("q")")
                              .set("attachments", "[" + attachment_text + "]")
                              .set("silent", "true")
                              .set("link_preview", "false")
                              .set("hold", "true")
                              .set("failure_code", R"("e2e.no_keys")")
                              .set("message_id", quote(id_a))
                              .set("thread_root_id", quote(id_b));
  // Two values differ from what was read: the status "queued" becomes "unknown", and the
  // attachment takes its written form.
  const JsonObject full_written =
      full.set("status", R"("unknown")").set("attachments", "[" + written_attachment + "]");
  const Golden cases[] = {
      {minimal_scheduled.text(), page_form(defaults)},
      {full.text(), page_form(full_written)},
      {minimal_scheduled.set("status", R"({"cancelled":null})").text(),
       page_form(defaults.set("status", R"("cancelled")"))},
  };
  // Also reads the page's text back, so null must be accepted for the six optional values and
  // "unknown" must again give other.
  expect_golden<ScheduledMessage>(cases);
}

}  // namespace
}  // namespace zelto::core
