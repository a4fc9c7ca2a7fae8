// The merge of local matches into the server's page of search results, with highlights in
// UTF-16 code units as the page counts text positions.

#include "core/chat/search/search_results_build.hpp"

#include <gtest/gtest.h>

#include "core/base/uuid.hpp"

namespace zelto::chat {
namespace {

using core::TextRange;

// These tests run search_body_ranges and search_results_build on hand-made messages, with no
// server or session behind them. The first checks the ranges found in one body. The others start
// from server_page(), pass local matches in, and compare the page that search_results_build has
// changed in place. A message's id is built from its number, so two calls with the same number
// stand for one message even when body and time differ, which is how the duplicate case is set up.
// The numbered text is 36 characters, within the 40-byte buffer, and must parse as a UUID because
// the result is dereferenced unchecked.
core::Message local_message(int n, std::string body, std::string created_at) {
  char text[40];
  std::snprintf(text, sizeof text, "e55a6e00-0000-4000-8000-%012d", n);
  core::Message m;
  m.id = *core::Uuid::parse(text);
  m.body = std::move(body);
  m.created_at = std::move(created_at);
  return m;
}

TEST(SearchResultsBuild, the_words_of_the_query_are_ranged_in_utf16_code_units) {
  struct Case {
    const char* what;
    std::string body;
    std::string q;
    std::vector<TextRange> ranges;
  };
  // Each range is a start and a length. In the emoji case the four UTF-8 bytes become two UTF-16
  // units and the space takes unit 2, so "hi" starts at 3. In "aaa" the search for "aa" goes on
  // after the first match, at 2, where a single letter is left, so the match at 1 is not reported.
  const Case cases[] = {
      {"any letter case, never a left-out word",
       "HELLO later hello",
       "Hello -later",
       {{0, 5}, {12, 5}}},
      {"an emoji outside the BMP counts two", "\xF0\x9F\x98\x80 hi", "hi", {{3, 2}}},
      {"Arabic after an emoji", "\xF0\x9F\x98\x80 مرحبا بكم", "بكم مرحبا", {{3, 5}, {9, 3}}},
      {"Arabic in Arabic", "سلام عليكم ورحمة", "عليكم", {{5, 5}}},
      {"matches of one word never overlap", "aaa", "aa", {{0, 2}}},
      {"matches of two words may, sorted by start", "abc", "bc ab", {{0, 2}, {1, 2}}},
      {"punctuation inside a word stays", "v1.2 or v1", "v1.2", {{0, 4}}},
      {"punctuation alone is no word", "a, b", ",", {}},
      {"a lower case of another length gives none", "\xC4\xB0stanbul", "stanbul", {}},
      {"no body", "", "hi", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(search_body_ranges(c.body, c.q), c.ranges);
  }
}

// The first facet count equals estimated_total, so a test can see that both grow together when a
// local match is added.
core::MessageSearchResults server_page() {
  core::MessageSearchResults results;
  results.items = {local_message(1, "plan on the server", "2025-03-01T09:00:00Z")};
  results.estimated_total = 30;
  results.next_offset = 20;
  results.facets = core::SearchFacets{30, 1, 2, 3};
  return results;
}

TEST(SearchResultsBuild, local_matches_follow_the_server_once_and_count_in_the_totals) {
  core::MessageSearchResults results = server_page();
  core::SearchQuery query;
  query.q = "plan";
  // Message 1 is on both sides: the server's body stays and nothing is counted for it. Message 2
  // is new, so the total and the first facet go from 30 to 31, while next_offset stays 20 because
  // it counts the server's rows.
  search_results_build(results,
                       {local_message(1, "the server's copy wins", "2025-03-01T11:00:00Z"),
                        local_message(2, "plan here", "2025-03-01T10:00:00Z")},
                       query);

  ASSERT_EQ(results.items.size(), 2u);
  EXPECT_EQ(results.items[0].body, "plan on the server");
  EXPECT_EQ(results.items[1].body, "plan here");
  EXPECT_EQ(results.estimated_total, 31u);
  EXPECT_EQ(results.next_offset, 20u);
  EXPECT_EQ(results.facets, (core::SearchFacets{31, 1, 2, 3}));
  EXPECT_EQ(results.highlights.size(), 1u);
  // The server's own item contains "plan" too but gets no entry here; the merge adds highlights
  // for the local message it appended.
  EXPECT_EQ(results.highlights.at(results.items[1].id).body, (std::vector<TextRange>{{0, 4}}));
}

TEST(SearchResultsBuild, newest_first_orders_the_whole_page_and_unreadable_times_go_last) {
  core::MessageSearchResults results = server_page();
  core::SearchQuery query;
  query.q = "plan";
  query.newest = true;
  // Times are compared as instants, not as text: 10:30+02:00 is 08:30 UTC and so falls behind the
  // server's 09:00, although its text would sort first. "yesterday" cannot be read and goes last.
  search_results_build(results,
                       {local_message(2, "newer", "2025-03-01T10:00:00+00:00"),
                        local_message(3, "no time", "yesterday"),
                        local_message(4, "older", "2025-03-01T10:30:00+02:00")},
                       query);
  std::vector<std::string> order;
  for (const core::Message& m : results.items) order.push_back(*m.body);
  EXPECT_EQ(order, (std::vector<std::string>{"newer", "plan on the server", "older", "no time"}));
}

TEST(SearchResultsBuild, a_later_page_stays_as_the_server_sent_it) {
  core::MessageSearchResults results = server_page();
  core::SearchQuery query;
  query.q = "plan";
  query.offset = 20;
  // The local message matches the query and is absent from the page, so the offset of 20 is what
  // keeps it out.
  search_results_build(results, {local_message(2, "plan", "2025-03-01T10:00:00Z")}, query);
  EXPECT_EQ(results, server_page());
}

}  // namespace
}  // namespace zelto::chat
