// Where search hits matched and the counts by kind: 32-bit unsigned ranges, defaulted lists that
// refuse null, and required attachment ids.

#include "core/records/search_highlights.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// Checks the search records from the inside out: a range, a file's highlight that holds ranges,
// the lists that hold both, and the counts. Each has a valid base object whose edited copies must
// read or fail as the tables say, and the file highlight is reused as raw text inside the larger
// record. A change to a base object therefore reaches the later tests too.
const JsonObject text_range{{"start", "0"}, {"len", "5"}};
const JsonObject file_highlight{{"attachment_id", quote(id_c)},
                                {"ranges", "[{\"start\":1,\"len\":2}]"}};
// The four counts differ, so two fields swapped in the reader would show in the final comparison.
const JsonObject facets{{"all", "9"}, {"files", "2"}, {"media", "3"}, {"links", "4"}};

TEST(TextRangeRecord, both_fields_are_required_unsigned_32_bit) {
  // 4294967295 is the largest 32-bit value and one more fails. 2.0 is refused although it is
  // whole, and so is a number in quotes.
  const Edit edits[] = {
      {"start", std::nullopt, false}, {"start", "null", false}, {"start", "4294967295", true},
      {"start", "4294967296", false}, {"start", "-1", false},   {"len", std::nullopt, false},
      {"len", "2.0", false},          {"len", R"("5")", false},
  };
  expect_edits<TextRange>(text_range, edits);
  expect_keys_once_and_unknown_skipped<TextRange>(text_range);
}

TEST(FileHighlightRecord, attachment_and_ranges_are_required) {
  // The list may be empty but not missing or null, and a range without len fails the whole
  // highlight.
  const Edit edits[] = {
      {"attachment_id", std::nullopt, false},
      {"attachment_id", R"("file-1")", false},
      {"ranges", std::nullopt, false},
      {"ranges", "null", false},
      {"ranges", "[]", true},
      {"ranges", R"([{"start":1}])", false},
  };
  expect_edits<FileHighlight>(file_highlight, edits);
  expect_keys_once_and_unknown_skipped<FileHighlight>(file_highlight);
}

TEST(SearchHighlightsRecord, lists_default_to_empty_but_null_fails) {
  auto empty = json::read_document<SearchHighlights>("{}");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->body.empty());
  EXPECT_TRUE(empty->files.empty());

  const JsonObject full{{"body", R"([{"start":0,"len":3},{"start":10,"len":1}])"},
                        {"files", "[" + file_highlight.text() + "]"}};
  // An object in place of a list is refused even when empty, and a file entry without ranges fails
  // the record around it.
  const Edit edits[] = {
      {"body", "null", false},
      {"files", "null", false},
      {"body", "{}", false},
      {"files", "[" + file_highlight.without("ranges").text() + "]", false},
  };
  expect_edits<SearchHighlights>(full, edits);
  expect_keys_once_and_unknown_skipped<SearchHighlights>(full);

  auto highlights = json::read_document<SearchHighlights>(full.text());
  ASSERT_TRUE(highlights.ok());
  ASSERT_EQ(highlights->body.size(), 2u);
  // Start 10, length 1: the second range, which shows that order is kept.
  EXPECT_EQ(highlights->body[1], (TextRange{10, 1}));
  ASSERT_EQ(highlights->files.size(), 1u);
  EXPECT_EQ(highlights->files[0].attachment_id, *Uuid::parse(id_c));
  EXPECT_EQ(highlights->files[0].ranges, (std::vector<TextRange>{{1, 2}}));
}

TEST(SearchFacetsRecord, every_count_is_required) {
  const Edit edits[] = {
      {"all", std::nullopt, false},   {"files", std::nullopt, false},
      {"media", std::nullopt, false}, {"links", std::nullopt, false},
      {"links", "null", false},       {"media", "-1", false},
      {"all", "4294967295", true},
  };
  expect_edits<SearchFacets>(facets, edits);
  expect_keys_once_and_unknown_skipped<SearchFacets>(facets);
  auto read = json::read_document<SearchFacets>(facets.text());
  ASSERT_TRUE(read.ok());
  // Positional, in the order all, files, media, links.
  EXPECT_EQ(*read, (SearchFacets{9, 2, 3, 4}));
}

}  // namespace
}  // namespace zelto::core
