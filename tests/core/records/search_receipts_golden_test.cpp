// A page of message search results and the read receipts of a message, as the page receives
// them: the exact text each input is written back as, and the error of each refusal.

#include <gtest/gtest.h>

#include <string>

#include "core/records/message_search_results.hpp"
#include "core/records/receipts.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

#define MSG "aaaaaaaa-0000-4000-8000-000000000001"
#define FILE_ID "88888888-0000-4000-8000-000000000007"
#define READER "3b241101-e2bb-4255-8caf-4136c566a962"

TEST(MessageSearchResultsGolden, each_input_is_written_back_in_the_one_form) {
  const Golden cases[] = {
      // Without highlights, facets and next offset: {} and nulls.
      {R"({"items":[],"estimated_total":0})",
       R"({"items":[],"estimated_total":0,"next_offset":null,"highlights":{},"facets":null})"},
      // Highlight keys in any UUID form are written as the 36-character text; of one id given
      // twice the later value counts; {} is written with both lists.
      {R"({"estimated_total":4294967295,"next_offset":20,"facets":{"all":4,"files":1,"media":2,"links":3},)"
       R"("highlights":{"AAAAAAAA-0000-4000-8000-000000000001":{"body":[{"start":1,"len":2}]},)"
       R"(")" MSG R"(":{"files":[{"attachment_id":")" FILE_ID R"(","ranges":[[0,3]]}]},)"
       R"("88888888000040008000000000000007":{}},"items":[]})",
       R"({"items":[],"estimated_total":4294967295,"next_offset":20,"highlights":{)"
       R"(")" FILE_ID R"(":{"body":[],"files":[]},)"
       R"(")" MSG R"(":{"body":[],"files":[{"attachment_id":")" FILE_ID
       R"(","ranges":[{"start":0,"len":3}]}]}},)"
       R"("facets":{"all":4,"files":1,"media":2,"links":3}})"},
  };
  expect_golden<MessageSearchResults>(cases);

  const Refused refused[] = {
      {R"({"items":[]})", R"(missing field "estimated_total" of struct MessageSearchResults)"},
      {R"({"items":[],"estimated_total":0,"highlights":{"m1":{}}})",
       R"(highlights.m1: key is not a message id "m1")"},
      {R"({"items":[],"estimated_total":0,"highlights":{")" MSG R"(":{"body":[{"start":1}]}}})",
       R"(highlights.)" MSG R"(.body[0]: missing field "len" of struct TextRange)"},
      {R"({"items":[],"estimated_total":0,"highlights":null})",
       "highlights: null where a value is required"},
      {R"({"items":[],"estimated_total":0,"facets":{"all":1,"files":0,"media":0}})",
       R"(facets: missing field "links" of struct SearchFacets)"},
      {R"({"items":[],"estimated_total":-1})",
       "estimated_total: negative integer for an unsigned field"},
  };
  expect_refused<MessageSearchResults>(refused);
}

TEST(ReceiptsGolden, each_input_is_written_back_in_the_one_form) {
  const Golden cases[] = {
      // Counts absent: written as null. A receipt in its two-value array form.
      {R"({"not_read":[],"read":[[")" READER R"(","2024-05-01T10:00:00Z"]],"message_id":")" MSG
       R"("})",
       R"({"message_id":")" MSG R"(","read":[{"user_id":")" READER
       R"(","read_at":"2024-05-01T10:00:00Z"}],)"
       R"("not_read":[],"read_count":null,"not_read_count":null,"next_cursor":null})"},
      {R"([")" MSG R"(",[],[")" READER R"("],0,1,"c2"])",
       R"({"message_id":")" MSG R"(","read":[],"not_read":[")" READER R"("],"read_count":0,)"
       R"("not_read_count":1,"next_cursor":"c2"})"},
  };
  expect_golden<Receipts>(cases);

  const Refused refused[] = {
      {R"({"message_id":")" MSG R"(","read":[]})",
       R"(missing field "not_read" of struct Receipts)"},
      {R"({"message_id":")" MSG R"(","read":[],"not_read":[{"id":")" READER R"("}]})",
       "not_read[0]: expected a string, found an object"},
      {R"({"message_id":")" MSG R"(","read":[{"user_id":")" READER R"("}],"not_read":[]})",
       R"(read[0]: missing field "read_at" of struct ReadReceipt)"},
      {R"({"message_id":")" MSG R"(","read":[],"not_read":[],"read_count":-1})",
       "read_count: negative integer for an unsigned field"},
      {R"([")" MSG R"(",[]])", "invalid length 2, expected struct Receipts with 6 elements"},
  };
  expect_refused<Receipts>(refused);
}

}  // namespace
}  // namespace zelto::core
