// Message with its reply preview, forward info and reactions: presence rules, the kind value set,
// nested records failing the message, the writer's exact bytes (no "poll" key without a poll) and
// round trips.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// Checks Message by editing small JSON objects and reading the result. The constants hold a
// message with only its required keys, one with all keys, and the nested records; edit, set,
// without and repeat give changed copies, so the shared constants stay as they are and each case
// differs from a valid text in one place. Most tests only ask whether a text reads; the others
// compare fields or the written bytes. The macros let the ids be joined into string literals.
#define MESSAGE_ID "aaaaaaaa-0000-4000-8000-000000000001"
#define CHAT_ID "cccccccc-0000-4000-8000-000000000002"
#define SENDER_ID "55555555-0000-4000-8000-000000000003"
#define CLIENT_ID "77777777-0000-4000-8000-000000000004"
// Plays the part of another message: the one replied to, the one forwarded and the thread's root.
#define ANSWERED_ID "aaaaaaaa-0000-4000-8000-000000000005"
// A user other than the sender, so a field filled from the wrong id would be noticed.
#define OTHER_ID "66666666-0000-4000-8000-000000000006"

// The text must be a valid UUID, as the result of the parse is dereferenced without a check. Here
// it gets only the macros above.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

// Values are raw JSON, so texts carry their own escaped quotes while numbers stand bare. That lets
// a case put in null, a wrong type or a whole nested object.
const JsonObject minimal_message{
    {"id", "\"" MESSAGE_ID "\""},
    {"conversation_id", "\"" CHAT_ID "\""},
    {"seq", "42"},
    {"sender_id", "\"" SENDER_ID "\""},
    {"client_msg_id", "\"" CLIENT_ID "\""},
    {"kind", "\"text\""},
    {"created_at", "\"2024-05-01T12:00:00Z\""},
};

// Must be defined before full_message, which calls text() on it while being initialised; objects
// at namespace scope in one file are initialised in the order they are defined. Its seq of 41 and
// kind "voice" differ from those of the messages around it, so a mix-up would show.
const JsonObject reply_preview{
    {"id", "\"" ANSWERED_ID "\""},     {"seq", "41"},
    {"sender_id", "\"" OTHER_ID "\""}, {"kind", "\"voice\""},
    {"snippet", "\"earlier text\""},   {"deleted", "false"},
};

// message_id is the one key here that may be left out or null.
const JsonObject forward_info{
    {"sender_id", "\"" OTHER_ID "\""},
    {"message_id", "\"" ANSWERED_ID "\""},
    {"sent_at", "\"2024-04-30T08:00:00Z\""},
};

// The emoji is one character given as its four UTF-8 bytes, which the writer must pass on
// unescaped. The count of 5 does not match the single user id on purpose: the two are read
// independently.
const JsonObject reaction{
    {"emoji", "\"\xF0\x9F\x91\x8D\""},
    {"count", "5"},
    {"user_ids", "[\"" SENDER_ID "\"]"},
};

// Spells out all 15 keys in the writer's order, nulls included. The full message is compared byte
// for byte with what is written, so a null key left out here would come back and break that test.
const std::string attachment_json =
    R"({"id":"88888888-0000-4000-8000-000000000007","kind":"file","filename":"a.png",)"
    R"("content_type":"image/png","size_bytes":100,"duration_ms":null,"status":"ready",)"
    R"("encrypted":false,"rejected_reason":null,"sha256":null,"width":10,"height":20,)"
    R"("has_thumb":true,"preview":null,"created_at":"2024-05-01T11:59:00Z"})";

// The message's id macros are spliced in, so this constant depends on them as the objects above
// do. Its keys must stay in the written order for the byte comparison.
const std::string poll_message_json =
    R"({"question":"Q","options":[{"text":"A","voters":[")" OTHER_ID R"("]}],"multi":false,)"
    R"("my_choices":[0],"voters":1})";

// The null keys have to stay, since the writer puts out all nine keys whether or not they are set.
const std::string link_preview_json =
    R"({"id":"99999999-0000-4000-8000-000000000008","url":"https://example.org/a",)"
    R"("site_name":null,"title":"A","description":null,"has_image":false,"image_width":null,)"
    R"("image_height":null,"image_preview":null})";

const std::string thread_json =
    R"({"reply_count":2,"last_reply_at":"2024-05-01T12:30:00Z","last_reply_seq":44,)"
    R"("repliers":[")" OTHER_ID R"("],"following":true,"last_read_seq":null})";

// The emoji could be left out when reading, but the writer would add it as an empty text, so it is
// spelled out to keep the bytes equal.
const std::string sticker_json =
    R"({"id":"bbbbbbbb-0000-4000-8000-000000000009",)"
    R"("pack_id":"dddddddd-0000-4000-8000-00000000000a",)"
    R"("emoji":"","format":"static","content_type":"image/webp","width":512,"height":512,)"
    R"("size_bytes":2048,"sha256":"ff"})";

// Every field set, each to a value no other field holds, in declaration order.
const JsonObject full_message{
    {"id", "\"" MESSAGE_ID "\""},
    {"conversation_id", "\"" CHAT_ID "\""},
    {"seq", "42"},
    {"rev", "3"},
    {"sender_id", "\"" SENDER_ID "\""},
    {"client_msg_id", "\"" CLIENT_ID "\""},
    {"kind", "\"file\""},
    {"body", "\"see attached\""},
    {"reply_to_id", "\"" ANSWERED_ID "\""},
    {"reply_to", reply_preview.text()},
    {"reply_quote", "\"the part\""},
    {"forwarded_from", forward_info.text()},
    {"silent", "true"},
    {"reactions", "[" + reaction.text() + "]"},
    {"poll", poll_message_json},
    {"pinned_at", "\"2024-05-01T13:00:00Z\""},
    {"pinned_by", "\"" OTHER_ID "\""},
    {"mentions", "[\"" OTHER_ID "\",\"" SENDER_ID "\"]"},
    {"edited_at", "\"2024-05-01T12:05:00Z\""},
    {"deleted_at", "\"2024-05-01T14:00:00Z\""},
    {"deleted_by", "\"" SENDER_ID "\""},
    {"created_at", "\"2024-05-01T12:00:00Z\""},
    {"editable_until", "\"2024-05-02T12:00:00Z\""},
    {"attachment", attachment_json},
    {"attachments", "[" + attachment_json + "," + attachment_json + "]"},
    {"links", "[\"https://example.org/a\",\"https://example.org/b\"]"},
    {"link_preview", link_preview_json},
    {"thread_root_id", "\"" ANSWERED_ID "\""},
    {"also_in_chat", "true"},
    {"thread", thread_json},
    {"sticker", sticker_json},
};

// The expected output of five tests, including those that start from null keys, other id forms or
// a record used before. It adds to the seven input keys the defaults (rev 0, false flags, empty
// lists) and a null for each unset optional key except poll, which has no key at all.
constexpr std::string_view minimal_message_written =
    R"({"id":")" MESSAGE_ID R"(","conversation_id":")" CHAT_ID R"(","seq":42,"rev":0,)"
    R"("sender_id":")" SENDER_ID R"(","client_msg_id":")" CLIENT_ID R"(","kind":"text",)"
    R"("body":null,"reply_to_id":null,"reply_to":null,"reply_quote":null,"forwarded_from":null,)"
    R"("silent":false,"reactions":[],"pinned_at":null,"pinned_by":null,"mentions":[],)"
    R"("edited_at":null,"deleted_at":null,"deleted_by":null,"created_at":"2024-05-01T12:00:00Z",)"
    R"("editable_until":null,"attachment":null,"attachments":[],"links":[],"link_preview":null,)"
    R"("thread_root_id":null,"also_in_chat":false,"thread":null,"sticker":null})";

TEST(MessageRecord, minimal_message_takes_defaults_and_nones) {
  auto m = json::read_document<Message>(minimal_message.text());
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(m->id, id(MESSAGE_ID));
  EXPECT_EQ(m->conversation_id, id(CHAT_ID));
  EXPECT_EQ(m->seq, 42);
  EXPECT_EQ(m->sender_id, id(SENDER_ID));
  EXPECT_EQ(m->client_msg_id, id(CLIENT_ID));
  EXPECT_EQ(m->kind, MessageKind::text);
  EXPECT_EQ(m->created_at, "2024-05-01T12:00:00Z");
  EXPECT_EQ(m->rev, 0);
  EXPECT_FALSE(m->silent);
  EXPECT_FALSE(m->also_in_chat);
  EXPECT_TRUE(m->reactions.empty());
  EXPECT_TRUE(m->mentions.empty());
  EXPECT_TRUE(m->attachments.empty());
  EXPECT_TRUE(m->links.empty());
  // kind is not set here, so the comparison also shows that a new Message starts as text.
  Message expected;
  expected.id = m->id;
  expected.conversation_id = m->conversation_id;
  expected.seq = 42;
  expected.sender_id = m->sender_id;
  expected.client_msg_id = m->client_msg_id;
  expected.created_at = m->created_at;
  EXPECT_EQ(*m, expected);  // every other field none or default
}

TEST(MessageRecord, required_defaulted_and_optional_keys) {
  // Each row changes one key of the minimal message: a raw value replaces or adds it, and nullopt
  // removes it. Of the integers, 9223372036854775808 is one past the largest signed 64-bit value
  // and fails, while -9223372036854775808 is the smallest and reads. 1e3 fails although it equals
  // 1000, because the notation itself is refused. A body that looks like JSON stays plain text.
  // "Seq" is merely an unknown key, as the real seq is still there.
  const Edit cases[] = {
      // The seven required keys: missing or null fails.
      {"id", std::nullopt, false},
      {"id", "null", false},
      {"conversation_id", std::nullopt, false},
      {"conversation_id", "null", false},
      {"seq", std::nullopt, false},
      {"seq", "null", false},
      {"sender_id", std::nullopt, false},
      {"sender_id", "null", false},
      {"client_msg_id", std::nullopt, false},
      {"client_msg_id", "null", false},
      {"kind", std::nullopt, false},
      {"kind", "null", false},
      {"created_at", std::nullopt, false},
      {"created_at", "null", false},
      // Defaulted keys: null fails.
      {"rev", "null", false},
      {"silent", "null", false},
      {"also_in_chat", "null", false},
      {"reactions", "null", false},
      {"mentions", "null", false},
      {"attachments", "null", false},
      {"links", "null", false},
      // Optional keys: null reads as none.
      {"body", "null", true},
      {"reply_to_id", "null", true},
      {"reply_to", "null", true},
      {"reply_quote", "null", true},
      {"forwarded_from", "null", true},
      {"poll", "null", true},
      {"pinned_at", "null", true},
      {"pinned_by", "null", true},
      {"edited_at", "null", true},
      {"deleted_at", "null", true},
      {"deleted_by", "null", true},
      {"editable_until", "null", true},
      {"attachment", "null", true},
      {"link_preview", "null", true},
      {"thread_root_id", "null", true},
      {"thread", "null", true},
      {"sticker", "null", true},
      // Wrong JSON types.
      {"body", "1", false},
      {"silent", "\"false\"", false},
      {"links", "[1]", false},
      {"mentions", "[\"nobody\"]", false},
      {"reply_to", "[]", false},
      {"poll", "\"yes\"", false},
      {"attachments", "{}", false},
      // Integers.
      {"seq", "-1", true},
      {"seq", "0", true},
      {"seq", "12.0", false},
      {"seq", "1e3", false},
      {"seq", "\"42\"", false},
      {"seq", "9223372036854775808", false},
      {"rev", "-9223372036854775808", true},
      {"rev", "0.5", false},
      // Times and text are kept unchecked.
      {"created_at", "\"soon\"", true},
      {"pinned_at", "\"\"", true},
      {"body", "\"\"", true},
      {"body", "\"{\\\"event\\\":\\\"group.renamed\\\"}\"", true},
      // Undeclared keys are skipped whatever they hold.
      {"extra", "{\"nested\":{\"kind\":\"bogus\"},\"list\":[null]}", true},
      {"extra", "[1,2,3]", true},
      {"extra", "-17.5e3", true},
      {"Seq", "\"not the seq key\"", true},
  };
  for (const Edit& c : cases) {
    // Starts from the unchanged minimal message each time, so a failure can be put down to this
    // row alone.
    std::string text = minimal_message.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<Message>(text), c.ok) << text;
  }
}

TEST(MessageRecord, system_message_needs_a_client_message_id_too) {
  JsonObject system =
      minimal_message.set("kind", "\"system\"").set("body", R"("{\"event\":\"members.added\"}")");
  // Shows first that the message reads with its id in place; otherwise the refusal below could
  // have another cause.
  ASSERT_TRUE(reads<Message>(system.text()));
  EXPECT_FALSE(reads<Message>(system.without("client_msg_id").text()));
}

TEST(MessageRecord, kind_reads_only_its_five_texts) {
  struct Case {
    // Holds the quotes as well, because it is used both as the input and as the text the writer
    // must produce.
    std::string_view raw;
    // Empty means that the text must fail the message: kind has no catch-all value. Even "sticker"
    // is refused, although a message has a sticker field.
    std::optional<MessageKind> kind;
  };
  const Case cases[] = {
      {"\"text\"", MessageKind::text},
      {"\"file\"", MessageKind::file},
      {"\"voice\"", MessageKind::voice},
      {"\"system\"", MessageKind::system},
      {"\"encrypted\"", MessageKind::encrypted},
      {"\"sticker\"", std::nullopt},
      {"\"Text\"", std::nullopt},
      {"\"TEXT\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"0", std::nullopt},
      {"true", std::nullopt},
      {"[\"text\"]", std::nullopt},
  };
  for (const Case& c : cases) {
    // The same value set serves a reply preview's kind.
    std::string preview = reply_preview.set("kind", c.raw).text();
    // Tries the value in two places, as the message's own kind and inside its reply preview. A bad
    // kind in the preview must fail the whole message, not just drop the preview.
    for (const std::string& text : {minimal_message.set("kind", c.raw).text(),
                                    minimal_message.set("reply_to", preview).text()}) {
      EXPECT_EQ(reads<Message>(text), c.kind.has_value()) << text;
    }
    // Refused values have no enumerator to compare and nothing to write.
    if (!c.kind) continue;
    auto m = json::read_document<Message>(minimal_message.set("kind", c.raw).text());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->kind, *c.kind);
    json::Writer w;
    write_json(w, m->kind);
    EXPECT_EQ(w.take(), c.raw);
  }
}

TEST(MessageRecord, one_bad_message_fails_the_whole_list) {
  std::string good = minimal_message.text();
  std::string bad = minimal_message.set("kind", "\"sticker\"").text();
  // The list of two good messages must read first, to show that the list form and the equal ids
  // are not what makes the next one fail.
  EXPECT_TRUE(reads<std::vector<Message>>("[" + good + "," + good + "]"));
  EXPECT_FALSE(reads<std::vector<Message>>("[" + good + "," + bad + "]"));
  // The second attachment has only an unknown key, so it lacks its required ones. That failure has
  // to climb from the attachment through its list and its message to the outer list.
  std::string bad_attachment =
      minimal_message
          .set("attachments", "[" + attachment_json + "," + JsonObject{{"x", "1"}}.text() + "]")
          .text();
  EXPECT_FALSE(reads<std::vector<Message>>("[" + good + "," + bad_attachment + "]"));
}

TEST(MessageRecord, duplicate_key_fails_even_with_equal_values) {
  // repeat adds a second pair with the same key, where set would replace the first.
  EXPECT_FALSE(reads<Message>(minimal_message.repeat("seq", "42").text()));
  // body is not in the minimal message, so set adds it before repeat doubles it. The first value
  // being null makes no difference: a key counts as seen even when it left the field empty.
  EXPECT_FALSE(reads<Message>(minimal_message.set("body", "null").repeat("body", "null").text()));
  EXPECT_FALSE(reads<Message>(minimal_message.set("links", "[]").repeat("links", "[]").text()));
  // The rule holds inside nested records too, and the error there fails the message around it.
  std::string preview = reply_preview.repeat("deleted", "false").text();
  EXPECT_FALSE(reads<Message>(minimal_message.set("reply_to", preview).text()));
}

TEST(MessageRecord, reply_preview_forward_info_and_reaction_fields) {
  struct Case {
    std::string_view message_key;
    // Points at one of the constants above, which outlive the table; the loop edits a copy.
    const JsonObject* nested;
    std::string_view key;
    std::optional<std::string_view> raw;
    bool ok;
  };
  // snippet and message_id are the only keys here that may be missing. A reaction's count may be
  // negative, and its user_ids may be empty but neither null nor absent. A forward's sent_at is
  // kept as any text, like the other times.
  const Case cases[] = {
      {"reply_to", &reply_preview, "deleted", std::nullopt, false},
      {"reply_to", &reply_preview, "deleted", "null", false},
      {"reply_to", &reply_preview, "snippet", std::nullopt, true},
      {"reply_to", &reply_preview, "snippet", "null", true},
      {"reply_to", &reply_preview, "id", std::nullopt, false},
      {"reply_to", &reply_preview, "seq", std::nullopt, false},
      {"reply_to", &reply_preview, "seq", "41.0", false},
      {"reply_to", &reply_preview, "sender_id", std::nullopt, false},
      {"reply_to", &reply_preview, "kind", std::nullopt, false},
      {"forwarded_from", &forward_info, "message_id", std::nullopt, true},
      {"forwarded_from", &forward_info, "message_id", "null", true},
      {"forwarded_from", &forward_info, "sent_at", std::nullopt, false},
      {"forwarded_from", &forward_info, "sent_at", "null", false},
      {"forwarded_from", &forward_info, "sender_id", std::nullopt, false},
      {"forwarded_from", &forward_info, "sent_at", "\"a while ago\"", true},
      {"reactions", &reaction, "emoji", std::nullopt, false},
      {"reactions", &reaction, "count", std::nullopt, false},
      {"reactions", &reaction, "count", "null", false},
      {"reactions", &reaction, "count", "-2", true},
      {"reactions", &reaction, "user_ids", std::nullopt, false},
      {"reactions", &reaction, "user_ids", "null", false},
      {"reactions", &reaction, "user_ids", "[]", true},
  };
  for (const Case& c : cases) {
    std::string nested = c.nested->edit(c.key, c.raw).text();
    // The message holds a list of reactions, so a lone object has to be wrapped; without this the
    // rows would all fail for the wrong reason.
    if (c.message_key == "reactions") nested = "[" + nested + "]";
    std::string text = minimal_message.set(c.message_key, nested).text();
    EXPECT_EQ(reads<Message>(text), c.ok) << text;
  }
}

TEST(MessageRecord, reaction_count_is_kept_apart_from_its_user_ids) {
  // The count says 7 with one user listed. Both must survive as given: the count is neither worked
  // out from the list nor checked against it.
  std::string reactions = "[" + reaction.set("count", "7").text() + "]";
  auto m = json::read_document<Message>(minimal_message.set("reactions", reactions).text());
  ASSERT_TRUE(m.ok());
  ASSERT_EQ(m->reactions.size(), 1u);
  EXPECT_EQ(m->reactions[0].count, 7);
  EXPECT_EQ(m->reactions[0].user_ids, std::vector<Uuid>{id(SENDER_ID)});
}

TEST(MessageRecord, nested_records_fail_their_message) {
  struct Case {
    std::string_view key;
    // Owns its text, since some rows are put together at run time; a string_view would point at
    // temporaries already destroyed when the loop runs.
    std::string raw;
    bool ok;
  };
  // A failing row has one fault deep in a nested record. A choice of 256 or -1 does not fit its
  // unsigned 8-bit field, and an option needs its voters. The attachment rows are complete but for
  // a null has_thumb or an unknown status. The sticker's emoji may be left out but not null. The
  // passing poll and sticker rows show that the keys themselves are accepted.
  const Case cases[] = {
      {"poll", R"({"question":"Q","options":[],"multi":true,"my_choices":[256],"voters":0})",
       false},
      {"poll", R"({"question":"Q","options":[],"multi":true,"my_choices":[-1],"voters":0})", false},
      {"poll", R"({"question":"Q","options":[],"multi":true,"my_choices":[],"voters":0})", true},
      {"poll", R"({"question":"Q","options":[],"multi":true,"my_choices":[]})", false},
      {"poll",
       R"({"question":"Q","options":[{"text":"A"}],"multi":true,"my_choices":[],"voters":0})",
       false},
      {"link_preview", R"({"id":"99999999-0000-4000-8000-000000000008","url":"x"})", false},
      {"thread", R"({"reply_count":1,"repliers":null})", false},
      {"thread", R"({"reply_count":1,"last_reply_seq":5.5})", false},
      {"attachment",
       JsonObject{{"id", "\"88888888-0000-4000-8000-000000000007\""},
                  {"kind", "\"file\""},
                  {"filename", "\"a\""},
                  {"size_bytes", "1"},
                  {"status", "\"ready\""},
                  {"has_thumb", "null"},
                  {"created_at", "\"t\""}}
           .text(),
       false},
      {"attachments",
       "[" + attachment_json + "," +
           JsonObject{{"id", "\"88888888-0000-4000-8000-000000000007\""},
                      {"kind", "\"file\""},
                      {"filename", "\"a\""},
                      {"size_bytes", "1"},
                      {"status", "\"lost\""},
                      {"created_at", "\"t\""}}
               .text() +
           "]",
       false},
      {"sticker",
       R"({"id":"bbbbbbbb-0000-4000-8000-000000000009",)"
       R"("pack_id":"dddddddd-0000-4000-8000-00000000000a",)"
       R"("emoji":null,"format":"static","content_type":"image/webp","width":1,"height":1,)"
       R"("size_bytes":1,"sha256":"ff"})",
       false},
      {"sticker", sticker_json, true},
  };
  for (const Case& c : cases) {
    std::string text = minimal_message.set(c.key, c.raw).text();
    EXPECT_EQ(reads<Message>(text), c.ok) << text;
  }
}

TEST(MessageRecord, poll_link_preview_and_thread_absent_or_null_read_as_none) {
  // Two inputs are compared with one expected text, so null and absent must be indistinguishable
  // after reading. The writer still treats them unevenly: link_preview and thread go out as null,
  // while poll has no key.
  JsonObject all_null =
      minimal_message.set("poll", "null").set("link_preview", "null").set("thread", "null");
  for (const std::string& text : {minimal_message.text(), all_null.text()}) {
    auto m = json::read_document<Message>(text);
    ASSERT_TRUE(m.ok()) << text;
    EXPECT_EQ(m->poll, std::nullopt);
    EXPECT_EQ(m->link_preview, std::nullopt);
    EXPECT_EQ(m->thread, std::nullopt);
    EXPECT_EQ(json::to_json(*m), minimal_message_written);
  }
}

TEST(MessageRecord, identifier_forms_read_as_the_same_ids) {
  // Covers four spellings: upper case with hyphens, 32 bare digits, braces, and a URN prefix, here
  // in capitals. They are only accepted on input; the writer turns them all into lower case with
  // hyphens, which is why the usual minimal text is expected below.
  JsonObject other_forms =
      minimal_message.set("id", "\"AAAAAAAA-0000-4000-8000-000000000001\"")
          .set("conversation_id", "\"cccccccc000040008000000000000002\"")
          .set("sender_id", "\"{55555555-0000-4000-8000-000000000003}\"")
          .set("client_msg_id", "\"URN:UUID:77777777-0000-4000-8000-000000000004\"");
  auto m = json::read_document<Message>(other_forms.text());
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(json::to_json(*m), minimal_message_written);
  // A UUID cut off after its fourth group is refused rather than padded.
  EXPECT_FALSE(reads<Message>(minimal_message.set("id", "\"aaaaaaaa-0000-4000-8000\"").text()));
}

TEST(MessageRecord, writes_the_minimal_message_with_nulls_and_no_poll_key) {
  auto m = json::read_document<Message>(minimal_message.text());
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(json::to_json(*m), minimal_message_written);
}

TEST(MessageRecord, full_message_reads_every_field) {
  auto m = json::read_document<Message>(full_message.text());
  // Must stop the test here, as the lines below go straight to the fields.
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(m->rev, 3);
  EXPECT_EQ(m->kind, MessageKind::file);
  EXPECT_EQ(m->body, "see attached");
  EXPECT_EQ(m->reply_to_id, id(ANSWERED_ID));
  // The nested records are asserted to be present before they are dereferenced; an EXPECT would
  // carry on and read through an empty optional.
  ASSERT_TRUE(m->reply_to.has_value());
  EXPECT_EQ(m->reply_to->id, id(ANSWERED_ID));
  EXPECT_EQ(m->reply_to->seq, 41);
  EXPECT_EQ(m->reply_to->sender_id, id(OTHER_ID));
  EXPECT_EQ(m->reply_to->kind, MessageKind::voice);
  EXPECT_EQ(m->reply_to->snippet, "earlier text");
  EXPECT_FALSE(m->reply_to->deleted);
  EXPECT_EQ(m->reply_quote, "the part");
  ASSERT_TRUE(m->forwarded_from.has_value());
  EXPECT_EQ(m->forwarded_from->sender_id, id(OTHER_ID));
  EXPECT_EQ(m->forwarded_from->message_id, id(ANSWERED_ID));
  EXPECT_EQ(m->forwarded_from->sent_at, "2024-04-30T08:00:00Z");
  EXPECT_TRUE(m->silent);
  ASSERT_EQ(m->reactions.size(), 1u);
  EXPECT_EQ(m->reactions[0].emoji, "\xF0\x9F\x91\x8D");
  EXPECT_EQ(m->reactions[0].count, 5);
  ASSERT_TRUE(m->poll.has_value());
  EXPECT_EQ(m->poll->question, "Q");
  EXPECT_EQ(m->pinned_at, "2024-05-01T13:00:00Z");
  EXPECT_EQ(m->pinned_by, id(OTHER_ID));
  // The order of the list counts and must be that of the input: the other user first, then the
  // sender.
  EXPECT_EQ(m->mentions, (std::vector<Uuid>{id(OTHER_ID), id(SENDER_ID)}));
  EXPECT_EQ(m->edited_at, "2024-05-01T12:05:00Z");
  EXPECT_EQ(m->deleted_at, "2024-05-01T14:00:00Z");
  EXPECT_EQ(m->deleted_by, id(SENDER_ID));
  EXPECT_EQ(m->created_at, "2024-05-01T12:00:00Z");
  EXPECT_EQ(m->editable_until, "2024-05-02T12:00:00Z");
  ASSERT_TRUE(m->attachment.has_value());
  EXPECT_EQ(m->attachment->filename, "a.png");
  // Both entries are the same attachment, which shows that equal elements in a list are kept and
  // not merged.
  EXPECT_EQ(m->attachments.size(), 2u);
  EXPECT_EQ(m->links, (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
  ASSERT_TRUE(m->link_preview.has_value());
  EXPECT_EQ(m->link_preview->title, "A");
  EXPECT_EQ(m->thread_root_id, id(ANSWERED_ID));
  EXPECT_TRUE(m->also_in_chat);
  ASSERT_TRUE(m->thread.has_value());
  EXPECT_EQ(m->thread->reply_count, 2u);
  ASSERT_TRUE(m->sticker.has_value());
  // The enumerator ends in an underscore because static is a C++ keyword; its JSON text is plain
  // "static".
  EXPECT_EQ(m->sticker->format, StickerFormat::static_);
}

TEST(MessageRecord, full_message_writes_back_the_same_bytes) {
  auto m = json::read_document<Message>(full_message.text());
  ASSERT_TRUE(m.ok()) << m.error().message;
  std::string written = json::to_json(*m);
  // Equal bytes are possible only because full_message and its nested constants list their keys in
  // the writer's order, without spaces and with nulls spelled out. A field added to one of these
  // records has to be added to its constant too.
  EXPECT_EQ(written, full_message.text());
  auto again = json::read_document<Message>(written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *m);
}

TEST(MessageRecord, writer_puts_the_poll_between_reactions_and_pinned_at) {
  // Built in code rather than read from JSON, so this checks the writer alone. kind, rev, the
  // flags and the lists are left at their defaults, which the expected text relies on.
  Message m;
  m.id = id(MESSAGE_ID);
  m.conversation_id = id(CHAT_ID);
  m.seq = 42;
  m.sender_id = id(SENDER_ID);
  m.client_msg_id = id(CLIENT_ID);
  m.created_at = "2024-05-01T12:00:00Z";
  // The values are question, options, multi, my_choices and voters, in that order.
  m.poll = Poll{"Q", {}, false, {}, 0};
  std::string expected(minimal_message_written);
  // Includes the trailing comma, so the insertion point is 15 characters after the match starts,
  // right before "pinned_at". The inserted text ends in a comma of its own to keep the object
  // valid.
  std::string_view anchor = R"("reactions":[],)";
  expected.insert(
      expected.find(anchor) + anchor.size(),
      R"("poll":{"question":"Q","options":[],"multi":false,"my_choices":[],"voters":0},)");
  EXPECT_EQ(json::to_json(m), expected);
}

TEST(MessageRecord, reading_over_a_used_record_does_not_keep_old_values) {
  auto full = json::read_document<Message>(full_message.text());
  ASSERT_TRUE(full.ok());
  // Starts as a copy with all fields filled, the hardest case for a reader that skips absent keys.
  Message m = *full;
  std::string text = minimal_message.text();
  auto document = json::Document::parse(text);
  ASSERT_TRUE(document.ok());
  json::Reader reader(*document);
  ASSERT_TRUE(read_json(reader, m).ok());
  // Compares the whole text, so any value left over from the full message would show; even the
  // poll key has to be gone.
  EXPECT_EQ(json::to_json(m), minimal_message_written);
}

#undef MESSAGE_ID
#undef CHAT_ID
#undef SENDER_ID
#undef CLIENT_ID
#undef ANSWERED_ID
#undef OTHER_ID

}  // namespace
}  // namespace zelto::core
