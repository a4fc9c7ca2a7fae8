// The records the page passes inside command arguments: what each accepts in its object and its
// array form, the defaults of what is left out, and every refusal that fails the command before
// its body runs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/chat/actions/draft_request.hpp"
#include "core/chat/client/command_values.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/list/settings_change.hpp"
#include "core/chat/timeline/shared_page.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/typing_action.hpp"

namespace zelto::chat {
namespace {

namespace json = core::json;
using core::Uuid;

// Each test gives JSON text to a small helper, which parses it, lets one record's reader fill a
// fresh value and returns an empty optional if any stage refuses. Tables of accepted texts are
// compared with records built in C++, and tables of refused texts with nullopt. Most records are
// tried both as an object, where members go by key in any order, and as an array, where they go by
// position. The forward item, draft and shared page tests also write the record back out, to pin
// the JSON that leaves the program.
#define MSG "aaaaaaaa-0000-4000-8000-000000000001"
#define CLIENT "77777777-0000-4000-8000-000000000002"
#define CHAT "cccccccc-0000-4000-8000-000000000003"
#define USER "55555555-0000-4000-8000-000000000004"

// Skips the check on the parse result, so it is meant for the fixed ids above. Ids that should be
// refused are passed as JSON text instead.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

// Reads one value from `text` with `read`; nothing may be left over.
template <class T, class Read>
std::optional<T> read_with(std::string_view text, Read read) {
  // Kept in a named local so that the parsed document lives as long as the reader built from it.
  // Text that is not JSON ends here, which looks the same to the caller as a refused value.
  auto document = json::Document::parse(text);
  if (!document) return std::nullopt;
  json::Reader reader(*document);
  // Value-initialised, so a member the reader does not touch keeps its default. The tests for
  // left-out members depend on this.
  T value{};
  // The read has to run before done() is asked, and || keeps that order. A value filled halfway
  // before a refusal is dropped, so callers see either a complete record or nothing.
  if (!read(reader, value) || !reader.done()) return std::nullopt;
  return value;
}

template <class T>
std::optional<T> read_adl(std::string_view text) {
  // The lambda is needed because read_json is an overloaded name and cannot be passed as a bare
  // argument. Inside it the type of out selects the overload.
  return read_with<T>(text, [](json::Reader& r, T& out) { return read_json(r, out); });
}

std::optional<SendOptions> options(std::string_view text) {
  return read_with<SendOptions>(text, send_options_read);
}

TEST(SendOptions, reads_what_is_given_and_defaults_the_rest) {
  SendOptions defaults;
  SendOptions silent;
  silent.silent = true;
  SendOptions reply;
  reply.reply_to_id = id(MSG);
  reply.reply_quote = "quoted";
  // Filled by position with all eight members set. The last row below lists the same eight values
  // as an array, so the two together pin the order of the array form.
  SendOptions everything{
      id(MSG),  "q", true, true, LinkPreviewDraft{"https://a.example/"}, "2026-01-01T00:00:00Z",
      id(CHAT), true};

  struct Row {
    const char* text;
    SendOptions expected;
  };
  // The unknown "loudness" holds a nested array and object, and the reader must skip all of it to
  // reach the end cleanly. An array shorter than the record leaves the remaining members at their
  // defaults: two values set the reply id and its quote. Null is accepted for the optional
  // members, and an id inside braces reads as the same id.
  const std::vector<Row> rows{
      {"null", defaults},
      {"{}", defaults},
      {"[]", defaults},
      {R"({"silent":true,"loudness":[1,{"x":null}]})", silent},
      {R"([")" MSG R"(","quoted"])", reply},
      {R"({"reply_quote":"quoted","reply_to_id":")" MSG R"("})", reply},
      {R"({"reply_to_id":")" MSG R"(","reply_quote":null,"link_preview":null,"send_at":null})",
       SendOptions{id(MSG)}},
      {R"({"reply_to_id":"{)" MSG R"(}"})", SendOptions{id(MSG)}},
      {R"([")" MSG R"(","q",true,true,{"url":"https://a.example/"},"2026-01-01T00:00:00Z",")" CHAT
       R"(",true])",
       everything},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Compares the optional directly with a record. A refused text is then simply unequal and
    // reports a failure, with no empty optional dereferenced.
    EXPECT_EQ(options(row.text), row.expected);
  }
}

TEST(SendOptions, refuses_what_does_not_fit) {
  // Values are not converted: the string "true" and the number 1 are no flags, and 42 is no id. A
  // repeated key is refused even when both values agree. A fault inside the nested preview, such
  // as a missing url, a negative height or a fractional width, refuses the options as a whole.
  const std::vector<const char*> refused{
      R"([null,null,false,false,null,null,null,false,"ninth"])",  // more values than members
      R"({"silent":null})",                                       // a flag refuses null
      R"({"silent":"true"})",
      R"({"silent":1})",
      R"({"reply_to_id":"not-a-uuid"})",
      R"({"reply_to_id":42})",
      R"({"silent":true,"silent":true})",
      R"({"link_preview":{"title":"no url"}})",
      R"({"link_preview":{"url":"https://a.example/","image_width":70000}})",
      R"({"link_preview":{"url":"https://a.example/","image_height":-1}})",
      R"({"link_preview":{"url":"https://a.example/","image_width":64.5}})",
      R"("silent")",
      "true",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_EQ(options(text), std::nullopt);
  }
}

TEST(LinkPreviewDraft, reads_by_key_or_by_position) {
  LinkPreviewDraft only_url{"https://a.example/"};
  // 65535 is the largest unsigned 16-bit number and must be accepted, while the options test above
  // refuses 70000. The 0 shows that a zero height is a value of its own.
  LinkPreviewDraft full{"https://a.example/",      "T",   "D", "Site",
                        "https://a.example/i.png", 65535, 0};
  EXPECT_EQ(read_adl<LinkPreviewDraft>(R"({"url":"https://a.example/"})"), only_url);
  EXPECT_EQ(read_adl<LinkPreviewDraft>(R"(["https://a.example/"])"), only_url);
  // The keys come in the reverse of the record's order, so a reader that relied on position within
  // an object would fail here.
  EXPECT_EQ(read_adl<LinkPreviewDraft>(
                R"({"image_height":0,"image_width":65535,"image":"https://a.example/i.png",)"
                R"("site_name":"Site","description":"D","title":"T","url":"https://a.example/"})"),
            full);
  EXPECT_EQ(read_adl<LinkPreviewDraft>(
                R"(["https://a.example/","T","D","Site","https://a.example/i.png",65535,0])"),
            full);
  // The url is required in the array form too.
  EXPECT_EQ(read_adl<LinkPreviewDraft>("[]"), std::nullopt);
  // A null url counts as no url, unlike the optional members, where null means absent.
  EXPECT_EQ(read_adl<LinkPreviewDraft>("[null]"), std::nullopt);
}

// The page's action word and the typing event's action read by one rule.
TEST(TypingAction, reads_the_four_actions_and_anything_else_as_other) {
  using core::TypingAction;
  struct Row {
    const char* word;
    TypingAction expected;
  };
  // Matching is exact, so "Typing" with a capital is already an unknown word. Unknown and empty
  // words still read successfully and become other, which keeps an action this code does not know
  // from failing the read.
  const std::vector<Row> rows{
      {"typing", TypingAction::typing},       {"recording_voice", TypingAction::recording_voice},
      {"uploading", TypingAction::uploading}, {"cancel", TypingAction::cancel},
      {"other", TypingAction::other},         {"", TypingAction::other},
      {"Typing", TypingAction::other},        {"choosing_sticker", TypingAction::other},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    // The writer adds the JSON quotes around the word, so the same row can serve both the JSON
    // reader and the plain name lookup that follows.
    json::Writer text;
    text.value(std::string_view(row.word));
    EXPECT_EQ(read_adl<TypingAction>(text.take()), row.expected);
    EXPECT_EQ(core::typing_action_from_name(row.word), row.expected);
  }
  // The fallback to other applies to strings. A number or null is refused outright.
  EXPECT_EQ(read_adl<TypingAction>("0"), std::nullopt);
  EXPECT_EQ(read_adl<TypingAction>("null"), std::nullopt);
}

TEST(SharedKind, reads_only_the_four_words_exactly) {
  EXPECT_EQ(read_adl<SharedKind>(R"("media")"), SharedKind::media);
  EXPECT_EQ(read_adl<SharedKind>(R"("files")"), SharedKind::files);
  EXPECT_EQ(read_adl<SharedKind>(R"("voice")"), SharedKind::voice);
  EXPECT_EQ(read_adl<SharedKind>(R"("links")"), SharedKind::links);
  // Unlike the typing action, there is no fallback here: an unknown word or different letter case
  // refuses the value.
  for (const char* text : {R"("Media")", R"("LINKS")", R"("photos")", R"("")", "1", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_adl<SharedKind>(text), std::nullopt);
  }
}

TEST(ReceiptsTab, reads_both_tabs_and_null_as_none) {
  using Tab = std::optional<ReceiptsTab>;
  // Tab is itself optional, so the result has two layers. The outer one is empty when the text is
  // refused, and the inner one is empty when null was read as no tab. For "Read" the outer layer
  // is empty, for null only the inner one.
  EXPECT_EQ(read_with<Tab>(R"("read")", receipts_tab_read), Tab(ReceiptsTab::read));
  EXPECT_EQ(read_with<Tab>(R"("not_read")", receipts_tab_read), Tab(ReceiptsTab::not_read));
  // Read, and read as no tab; not refused.
  EXPECT_EQ(read_with<Tab>("null", receipts_tab_read), std::optional<Tab>(Tab(std::nullopt)));
  EXPECT_EQ(read_with<Tab>(R"("Read")", receipts_tab_read), std::nullopt);
  EXPECT_EQ(read_with<Tab>(R"("unread")", receipts_tab_read), std::nullopt);
}

std::optional<core::SearchQuery> query(std::string_view text) {
  return read_with<core::SearchQuery>(text, search_query_read);
}

TEST(SearchQuery, reads_the_text_alone_with_every_filter_off) {
  core::SearchQuery only_q;
  // The other members stay at their defaults, and both the object and the one-element array must
  // leave them so.
  only_q.q = "budget";
  EXPECT_EQ(query(R"({"q":"budget"})"), only_q);
  EXPECT_EQ(query(R"(["budget"])"), only_q);

  core::SearchQuery all;
  all.q = "x";
  all.conversation_id = id(CHAT);
  all.from = id(USER);
  all.after = "2026-01-01T00:00:00Z";
  all.before = "2026-02-01T00:00:00Z";
  all.kind = core::SharedKind::links;
  all.newest = true;
  all.offset = 20;
  // The largest unsigned 32-bit number. One more, 4294967296, is among the refused texts below, so
  // the two mark the limit from both sides.
  all.limit = 4294967295u;
  all.facets = true;
  // The page always sends all ten; the position order is not the order of the C++ record.
  EXPECT_EQ(query(R"({"q":"x","conversation_id":")" CHAT R"(","from":")" USER
                  R"(","after":"2026-01-01T00:00:00Z","before":"2026-02-01T00:00:00Z",)"
                  R"("kind":"links","newest":true,"offset":20,"limit":4294967295,"facets":true})"),
            all);
  EXPECT_EQ(query(R"(["x",")" CHAT R"(",")" USER
                  R"(","2026-01-01T00:00:00Z","2026-02-01T00:00:00Z","links",true,20,4294967295,)"
                  R"(true])"),
            all);
  // An empty search text is accepted as long as the member is there, and null filters read as
  // unset, so the result equals a default query.
  EXPECT_EQ(query(R"({"q":"","kind":null,"from":null})"), core::SearchQuery{});
}

TEST(SearchQuery, refuses_what_does_not_fit) {
  // The text is required, so a missing or null q is refused, as is an empty array. Numbers must be
  // whole, unsigned and within range. The kind "voice" is refused here although the SharedKind
  // test above accepts it, so the two word lists must not be treated as one. The last text has
  // eleven values for ten members.
  for (const char* text : {
           R"({})",
           R"({"q":null})",
           R"([])",
           R"({"q":"x","limit":-1})",
           R"({"q":"x","limit":4294967296})",
           R"({"q":"x","offset":1.5})",
           R"({"q":"x","offset":"3"})",
           R"({"q":"x","kind":"Files"})",
           R"({"q":"x","kind":"voice"})",
           R"({"q":"x","newest":null})",
           R"({"q":"x","from":"nobody"})",
           R"(["x",null,null,null,null,null,false,0,0,false,"eleventh"])",
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(query(text), std::nullopt);
  }
}

std::optional<ChatSettingsChange> change(std::string_view text) {
  return read_with<ChatSettingsChange>(text, chat_settings_change_read);
}

TEST(ChatSettingsChange, reads_each_variant_by_its_kind) {
  struct Row {
    const char* text;
    ChatSettingsChange expected;
  };
  // The kind may come after the member it governs, as in the row with "until" first, so the reader
  // cannot settle on a variant before it has seen the whole object. In the array form the kind
  // comes first and the variant's own value second; ["mute"] alone is enough because its end time
  // is optional.
  const std::vector<Row> rows{
      {R"({"kind":"mute"})", MuteChange{}},
      {R"({"kind":"mute","until":null})", MuteChange{}},
      {R"({"until":"9999-12-31T23:59:59Z","kind":"mute"})", MuteChange{"9999-12-31T23:59:59Z"}},
      // Members of another variant are not this one's: they are skipped, whatever they hold.
      {R"({"kind":"mute","name":5,"on":"x"})", MuteChange{}},
      {R"({"kind":"sound","name":"ping"})", SoundChange{"ping"}},
      {R"({"name":"none","kind":"sound"})", SoundChange{"none"}},
      {R"({"kind":"mention_alerts","on":false})", MentionAlertsChange{false}},
      {R"({"kind":"mention_alerts","on":true})", MentionAlertsChange{true}},
      {R"(["mute"])", MuteChange{}},
      {R"(["mute","2026-01-01T01:00:00Z"])", MuteChange{"2026-01-01T01:00:00Z"}},
      {R"(["sound","glass"])", SoundChange{"glass"}},
      {R"(["mention_alerts",true])", MentionAlertsChange{true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(change(row.text), row.expected);
  }
}

TEST(ChatSettingsChange, refuses_unknown_kinds_and_missing_members) {
  // A member is checked once it belongs to the chosen variant: "until":7 is refused for mute,
  // while "name":5 was skipped for it above. Sound needs its name and mention_alerts its flag, in
  // either form. The array form takes no third value, and a bare "mute" string is neither an
  // object nor an array.
  for (const char* text : {
           R"({})",
           R"({"until":"2026-01-01T01:00:00Z"})",
           R"({"kind":null})",
           R"({"kind":"loud"})",
           R"({"kind":"Mute"})",
           R"({"kind":"sound"})",
           R"({"kind":"sound","name":null})",
           R"({"kind":"mention_alerts"})",
           R"({"kind":"mention_alerts","on":"yes"})",
           R"({"kind":"mute","until":7})",
           R"({"kind":"mute","kind":"mute"})",
           R"([])",
           R"(["sound"])",
           R"(["mute",null,"third"])",
           R"([3,"ping"])",
           R"("mute")",
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(change(text), std::nullopt);
  }
}

TEST(ForwardItem, needs_both_ids) {
  // The message id comes first and the client id second, which is the order the array form has to
  // follow.
  ForwardItem item{id(MSG), id(CLIENT)};
  EXPECT_EQ(read_adl<ForwardItem>(R"({"message_id":")" MSG R"(","client_msg_id":")" CLIENT R"("})"),
            item);
  EXPECT_EQ(read_adl<ForwardItem>(R"([")" MSG R"(",")" CLIENT R"("])"), item);
  EXPECT_EQ(read_adl<ForwardItem>(R"({"message_id":")" MSG R"("})"), std::nullopt);
  EXPECT_EQ(read_adl<ForwardItem>(R"([")" MSG R"("])"), std::nullopt);
  EXPECT_EQ(read_adl<ForwardItem>(R"({"message_id":")" MSG R"(","client_msg_id":null})"),
            std::nullopt);
  // One item that does not read refuses the whole list.
  EXPECT_EQ(
      read_adl<std::vector<ForwardItem>>(R"([[")" MSG R"(",")" CLIENT R"("],[")" MSG R"("]])"),
      std::nullopt);
  // The server receives the same two members.
  EXPECT_EQ(core::json::to_json(item),
            R"({"message_id":")" MSG R"(","client_msg_id":")" CLIENT R"("})");
}

TEST(DraftRequest, reads_and_writes_the_server_body) {
  struct Row {
    const char* text;
    std::string body;
  };
  // The body has a fixed member order whatever the order of the input. Without a value,
  // reply_to_id is still written as null, whereas thread_root_id and reply_quote are left out. So
  // [null,"t",null,"q"] reads as no thread, text "t", no reply and quote "q", and gives
  // {"text":"t","reply_to_id":null,"reply_quote":"q"}.
  const std::vector<Row> rows{
      {R"({"text":""})", R"({"text":"","reply_to_id":null})"},
      {R"([null,""])", R"({"text":"","reply_to_id":null})"},
      {R"({"reply_quote":"q","text":"t","thread_root_id":")" MSG R"(","reply_to_id":")" CLIENT
       R"("})",
       R"({"thread_root_id":")" MSG R"(","text":"t","reply_to_id":")" CLIENT
       R"(","reply_quote":"q"})"},
      {R"([null,"t",null,"q"])", R"({"text":"t","reply_to_id":null,"reply_quote":"q"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::optional<DraftRequest> draft = read_adl<DraftRequest>(row.text);
    // Asserted and not merely expected, because the next line dereferences the optional; a refused
    // row ends the test here.
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft_request_body(*draft), row.body);
  }
  EXPECT_EQ(read_adl<DraftRequest>(R"({"text":""})"), DraftRequest{});
  // The text is required but may be empty. In the array holding one id, that id takes the thread's
  // place, so the text is still missing.
  for (const char* text : {R"({})", R"({"text":null})", R"({"text":3})", R"([])",
                           R"([")" MSG R"("])", R"({"text":"","reply_to_id":"x"})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_adl<DraftRequest>(text), std::nullopt);
  }
}

TEST(SharedPage, reads_the_server_answer_and_writes_it_for_the_page) {
  // The unknown "cursor" member is skipped on reading and does not come back on writing. An empty
  // page that still reports more is kept as it is.
  auto empty = shared_page_read(R"({"items":[],"has_more":true,"cursor":"c"})");
  ASSERT_TRUE(empty);
  // The extra parentheses matter: the preprocessor does not treat braces as grouping, so the comma
  // between the two members would otherwise split the macro's arguments.
  EXPECT_EQ(*empty, (SharedPage{{}, true}));
  EXPECT_EQ(core::json::to_json(*empty), R"({"items":[],"has_more":true})");

  core::Message m;
  m.id = id(MSG);
  m.conversation_id = id(CHAT);
  m.sender_id = id(USER);
  m.client_msg_id = id(CLIENT);
  m.created_at = "2026-01-01T00:00:00Z";
  SharedPage one{{m}, false};
  // Written text is read back and must equal the starting page, which holds writer and reader to
  // the same member names.
  const std::string text = core::json::to_json(one);
  EXPECT_EQ(text, R"({"items":[)" + core::json::to_json(m) + R"(],"has_more":false})");
  auto again = shared_page_read(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, one);
  // In the array form the outer list is the page and the inner one its items, so the text is
  // [[message],false].
  auto by_position = shared_page_read("[[" + core::json::to_json(m) + "],false]");
  ASSERT_TRUE(by_position);
  EXPECT_EQ(*by_position, one);

  // Both members are required and a null list is not taken as an empty one. A single message that
  // does not read refuses the page, and "[[]]" has items but no has_more. Text that is not JSON
  // must also come back as a refusal, as this reader is given the raw text itself.
  for (const char* bad :
       {R"({"items":[]})", R"({"has_more":false})", R"({"items":null,"has_more":false})",
        R"({"items":[{"id":"x"}],"has_more":false})", "[[]]", "not json"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(shared_page_read(bad));
  }
}

}  // namespace
}  // namespace zelto::chat
