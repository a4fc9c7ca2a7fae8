// The list wrappers: plain lists and cursor pages over any item record, history and thread pages,
// and search results with their map of highlights keyed by message id.

#include "core/records/pages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/records/conversation.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/space.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

const std::string message_text = message_object.text();
// A message without its required seq, used to show that one bad message fails the whole page
// around it.
const std::string bad_message_text = message_object.without("seq").text();

// Joins texts that are already JSON into an array, without quoting or checking them. A size above
// 1 means something follows the opening bracket, so a comma is due: items 1 and 2 grow as "[",
// "[1", "[1,", "[1,2", then "]". No items gives "[]".
std::string list_of(std::initializer_list<std::string> items) {
  std::string out = "[";
  for (const std::string& item : items) {
    if (out.size() > 1) out.push_back(',');
    out += item;
  }
  return out + "]";
}

TEST(ItemsRecord, reads_any_item_record_in_order_and_fails_on_one_bad_item) {
  const std::string row =
      R"({"id":")" + std::string(id_a) +
      R"(","kind":"dm","last_seq":1,"last_read_seq":1,"unread_count":0,"muted":false})";
  struct Case {
    std::string text;
    bool ok;
  };
  // An empty list is fine, but a missing, null or non-array items is not. One bad row refuses the
  // whole list instead of being dropped, and an unknown key such as next is skipped.
  const Case cases[] = {
      {R"({"items":[]})", true},
      {R"({"items":)" + list_of({row, row}) + "}", true},
      {R"({"items":)" + list_of({row, R"({"id":1})"}) + "}", false},
      {R"({"items":null})", false},
      {R"({"items":{}})", false},
      {R"({})", false},
      {R"({"items":[],"items":[]})", false},
      {R"({"items":[],"next":"x"})", true},
      {R"([])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(reads<Items<ConversationSummary>>(c.text), c.ok) << c.text;

  // The second message differs only in seq, 8 instead of 7, which is what lets the checks below
  // prove that order is kept.
  auto pins = json::read_document<Items<Message>>(
      R"({"items":)" + list_of({message_text, message_object.set("seq", "8").text()}) + "}");
  ASSERT_TRUE(pins.ok());
  ASSERT_EQ(pins->items.size(), 2u);
  EXPECT_EQ(pins->items[0].seq, 7);
  EXPECT_EQ(pins->items[1].seq, 8);

  EXPECT_TRUE(reads<Items<ScheduledMessage>>(R"({"items":[]})"));
  // The empty object must fail, which shows that the wrapper really runs the item's own reader for
  // this type too.
  EXPECT_FALSE(reads<Items<ScheduledMessage>>(R"({"items":[{}]})"));
}

TEST(PageRecord, absent_or_null_cursor_is_the_last_page) {
  const std::string member =
      R"({"user":)" + user_object.text() + R"(,"role":"member","last_read_seq":0})";
  struct Case {
    std::string text;
    bool ok;
    std::optional<std::string> cursor;
  };
  // An empty cursor is kept as an empty string and is not turned into none, so a caller must test
  // for presence, not for emptiness. In the last row the second member has only a role, and that
  // refuses the page.
  const Case cases[] = {
      {R"({"items":[]})", true, std::nullopt},
      {R"({"items":[],"next_cursor":null})", true, std::nullopt},
      {R"({"items":[],"next_cursor":"opaque=="})", true, "opaque=="},
      {R"({"items":[],"next_cursor":""})", true, ""},
      {R"({"items":[],"next_cursor":5})", false, std::nullopt},
      {R"({"next_cursor":"c"})", false, std::nullopt},
      {R"({"items":)" + list_of({member}) + "}", true, std::nullopt},
      {R"({"items":)" + list_of({member, R"({"role":"admin"})"}) + "}", false, std::nullopt},
  };
  for (const Case& c : cases) {
    auto page = json::read_document<Page<Member>>(c.text);
    ASSERT_EQ(page.ok(), c.ok) << c.text;
    if (page.ok()) {
      EXPECT_EQ(page->next_cursor, c.cursor) << c.text;
    }
  }
  // Empty pages are enough here: they show that the wrapper compiles and reads with each of these
  // item types.
  EXPECT_TRUE(reads<Page<ChannelCard>>(R"({"items":[]})"));
  EXPECT_TRUE(reads<Page<SpaceMember>>(R"({"items":[]})"));
  EXPECT_TRUE(reads<Page<Space>>(R"({"items":[]})"));
}

// Holds only the two required keys; the bounds and has_more_after are added by the tests that need
// them.
const JsonObject history_page{{"items", list_of({message_text})}, {"has_more", "true"}};

TEST(MessagePageRecord, optional_bounds_read_as_none_whether_absent_or_null) {
  auto page = json::read_document<MessagePage>(history_page.text());
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_TRUE(page->has_more);
  EXPECT_EQ(page->has_more_after, std::nullopt);
  EXPECT_EQ(page->from_seq, std::nullopt);
  EXPECT_EQ(page->to_seq, std::nullopt);
  auto nulls = json::read_document<MessagePage>(history_page.set("has_more_after", "null")
                                                    .set("from_seq", "null")
                                                    .set("to_seq", "null")
                                                    .text());
  ASSERT_TRUE(nulls.ok());
  // Compares whole records, so a null that left any trace different from an absent key would fail
  // here.
  EXPECT_EQ(*nulls, *page);

  // The bounds are signed 64-bit whole numbers. The lowest value, -9223372036854775808, is
  // accepted, so the reader does not demand a positive seq; 9223372036854775808 is one past the
  // highest and is refused. 3.0 is refused as well, although its value is whole.
  const Edit edits[] = {
      {"has_more", std::nullopt, false},
      {"has_more", "null", false},
      {"items", std::nullopt, false},
      {"items", list_of({message_text, bad_message_text}), false},
      {"has_more_after", "false", true},
      {"has_more_after", "0", false},
      {"from_seq", "-9223372036854775808", true},
      {"to_seq", "9223372036854775808", false},
      {"to_seq", "3.0", false},
  };
  expect_edits<MessagePage>(history_page, edits);
  expect_keys_once_and_unknown_skipped<MessagePage>(
      history_page.set("has_more_after", "true").set("from_seq", "1").set("to_seq", "7"));
}

// Every required key and no draft, so leaving out any one of them in an edit must make the read
// fail.
const JsonObject thread_page{
    {"root", message_text},     {"items", "[]"},       {"has_more_before", "false"},
    {"has_more_after", "true"}, {"following", "true"}, {"last_read_seq", "3"},
};

TEST(ThreadPageRecord, draft_is_optional_and_the_rest_required) {
  auto page = json::read_document<ThreadPage>(thread_page.text());
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_EQ(page->root.seq, 7);
  EXPECT_TRUE(page->following);
  EXPECT_EQ(page->last_read_seq, 3);
  EXPECT_EQ(page->draft, std::nullopt);

  // A complete draft. The edit with text alone shows that a draft, once given, needs more than its
  // text.
  const std::string draft = R"({"thread_root_id":")" + std::string(id_c) +
                            R"(","text":"t","updated_at":"2024-05-01T10:00:00Z"})";
  const Edit edits[] = {
      {"root", std::nullopt, false},
      {"root", "null", false},
      {"root", bad_message_text, false},
      {"items", std::nullopt, false},
      {"has_more_before", std::nullopt, false},
      {"has_more_after", std::nullopt, false},
      {"following", std::nullopt, false},
      {"last_read_seq", std::nullopt, false},
      {"draft", "null", true},
      {"draft", draft, true},
      {"draft", R"({"text":"t"})", false},
  };
  expect_edits<ThreadPage>(thread_page, edits);
  // The draft is added so that the optional key is covered by the repeat check as well.
  expect_keys_once_and_unknown_skipped<ThreadPage>(thread_page.set("draft", draft));
}

const JsonObject search_results{{"items", list_of({message_text})}, {"estimated_total", "1"}};

TEST(MessageSearchResultsRecord, highlights_default_to_an_empty_map_keyed_by_message_id) {
  auto results = json::read_document<MessageSearchResults>(search_results.text());
  ASSERT_TRUE(results.ok()) << results.error().message;
  EXPECT_EQ(results->estimated_total, 1u);
  EXPECT_EQ(results->next_offset, std::nullopt);
  EXPECT_TRUE(results->highlights.empty());
  EXPECT_EQ(results->facets, std::nullopt);

  // The id in capitals, for the row that repeats a highlight key in another spelling. Keys are
  // compared as parsed ids and not as text, so both spellings land on one entry.
  const std::string upper_c = "6F1C2D3E-4A5B-4C6D-8E7F-9A0B1C2D3E4F";
  // Highlights may be absent but not null, while next_offset and facets accept null as none. Each
  // highlight key must parse as an id, and each value must be an object whose body, if given, is
  // not null. Repeated ids inside the map are allowed, unlike repeated keys of a record. Facets
  // need all four counts, so the row without links is refused.
  const Edit edits[] = {
      {"items", std::nullopt, false},
      {"estimated_total", std::nullopt, false},
      {"estimated_total", "4294967295", true},
      {"estimated_total", "4294967296", false},
      {"estimated_total", "-1", false},
      {"next_offset", "null", true},
      {"next_offset", "20", true},
      {"next_offset", "-20", false},
      {"highlights", "null", false},
      {"highlights", "[]", false},
      {"highlights", "{}", true},
      {"highlights", R"({"not-an-id":{}})", false},
      {"highlights", R"({"":{}})", false},
      {"highlights", "{" + quote(id_c) + R"(:{"body":null}})", false},
      {"highlights", "{" + quote(id_c) + ":null}", false},
      // the same id twice, also in another text form: the later value counts
      {"highlights", "{" + quote(id_c) + ":{}," + quote(id_c) + ":{}}", true},
      {"highlights", "{" + quote(id_c) + ":{}," + quote(upper_c) + ":{}}", true},
      {"facets", "null", true},
      {"facets", R"({"all":1,"files":0,"media":0,"links":0})", true},
      {"facets", R"({"all":1,"files":0,"media":0})", false},
  };
  expect_edits<MessageSearchResults>(search_results, edits);
}

TEST(MessageSearchResultsRecord, reads_every_field_of_a_full_page) {
  // The highlights value is glued from pieces into one object with two entries: the first id has
  // only a body range, the second only a file with no ranges. Each entry can then be checked for
  // what it lacks as well as for what it has.
  const JsonObject full =
      search_results.set("next_offset", "20")
          .set("highlights", "{" + quote(id_c) + R"(:{"body":[{"start":2,"len":3}]},)" +
                                 quote(id_a) + R"(:{"files":[{"attachment_id":")" +
                                 std::string(id_b) + R"(","ranges":[]}]}})")
          .set("facets", R"({"all":30,"files":4,"media":5,"links":6})");
  expect_keys_once_and_unknown_skipped<MessageSearchResults>(full);
  auto results = json::read_document<MessageSearchResults>(full.text());
  ASSERT_TRUE(results.ok()) << results.error().message;
  EXPECT_EQ(results->next_offset, 20u);
  // Stops here if an entry is missing, before the lookups below, where at would throw.
  ASSERT_EQ(results->highlights.size(), 2u);
  const SearchHighlights& in_body = results->highlights.at(*Uuid::parse(id_c));
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces. The pair is start 2, length 3.
  EXPECT_EQ(in_body.body, (std::vector<TextRange>{{2, 3}}));
  EXPECT_TRUE(in_body.files.empty());
  const SearchHighlights& in_files = results->highlights.at(*Uuid::parse(id_a));
  ASSERT_EQ(in_files.files.size(), 1u);
  EXPECT_EQ(in_files.files[0].attachment_id, *Uuid::parse(id_b));
  // The four counts all differ, so two swapped fields would be noticed. They are given in the
  // order all, files, media, links.
  EXPECT_EQ(results->facets, (SearchFacets{30, 4, 5, 6}));
}

}  // namespace
}  // namespace zelto::core
