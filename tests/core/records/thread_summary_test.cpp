// ThreadSummary: presence rules, the writer's exact bytes and round trips.

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/thread_summary.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// Reads thread summaries that range from a lone reply_count to one with every field at an extreme,
// and checks the writer's exact text. The one-key object is the base for edits, since reply_count
// is the only required field. The fixed full text is used in both directions: as the output for a
// record filled by hand and as the input of the round trip.
const JsonObject only_reply_count{{"reply_count", "3"}};

// Uses the limits of the number types: the largest unsigned 32-bit count and the smallest and
// largest signed 64-bit sequence numbers. Passing the sequence numbers through a double would
// round 9223372036854775807 and change the text.
constexpr std::string_view thread_json =
    R"({"reply_count":4294967295,"last_reply_at":"not a time",)"
    R"("last_reply_seq":-9223372036854775808,)"
    R"("repliers":["33333333-3333-4333-8333-333333333333","44444444-4444-4444-8444-444444444444"],)"
    R"("following":false,"last_read_seq":9223372036854775807})";

TEST(ThreadSummaryRecord, reply_count_alone_reads_with_empty_repliers) {
  auto t = json::read_document<ThreadSummary>(only_reply_count.text());
  ASSERT_TRUE(t.ok()) << t.error().message;
  EXPECT_EQ(t->reply_count, 3u);
  EXPECT_TRUE(t->repliers.empty());
  EXPECT_EQ(t->last_reply_at, std::nullopt);
  EXPECT_EQ(t->last_reply_seq, std::nullopt);
  EXPECT_EQ(t->following, std::nullopt);
  EXPECT_EQ(t->last_read_seq, std::nullopt);
  EXPECT_EQ(json::to_json(*t),
            R"({"reply_count":3,"last_reply_at":null,"last_reply_seq":null,"repliers":[],)"
            R"("following":null,"last_read_seq":null})");
}

TEST(ThreadSummaryRecord, presence_types_and_ranges) {
  // reply_count spans 0 to 4294967295, so -1 and 4294967296 fall just outside. repliers may be
  // absent but not null, and one bad id fails the whole list. The other four fields accept null,
  // and an unknown key is skipped whatever its value.
  const Edit cases[] = {
      {"reply_count", std::nullopt, false},
      {"reply_count", "null", false},
      {"reply_count", "-1", false},
      {"reply_count", "4294967296", false},
      {"reply_count", "0", true},
      {"repliers", "null", false},
      {"repliers", "[]", true},
      {"repliers", "[null]", false},
      {"repliers", "[\"x\"]", false},
      {"following", "null", true},
      {"following", "true", true},
      {"following", "\"yes\"", false},
      {"last_reply_seq", "12.5", false},
      {"last_reply_seq", "12.0", false},
      {"last_reply_seq", "-1", true},
      {"last_reply_seq", "null", true},
      {"last_read_seq", "1e3", false},
      {"last_read_seq", "null", true},
      {"last_reply_at", "null", true},
      {"last_reply_at", "\"yesterday\"", true},
      {"last_reply_at", "5", false},
      {"participants", "[1,2]", true},
  };
  for (const Edit& c : cases) {
    std::string text = only_reply_count.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<ThreadSummary>(text), c.ok) << text;
  }
  EXPECT_FALSE(reads<ThreadSummary>(only_reply_count.repeat("reply_count", "3").text()));
  // following is null both times, so a repeat must be noticed from the key itself, not from the
  // field already holding a value.
  EXPECT_FALSE(reads<ThreadSummary>(
      only_reply_count.set("following", "null").repeat("following", "null").text()));
}

TEST(ThreadSummaryRecord, writes_keys_in_order) {
  ThreadSummary t;
  t.reply_count = 4294967295u;
  t.last_reply_at = "not a time";
  // The macro is used because -9223372036854775808 cannot be written as a plain literal: the
  // digits without the sign do not fit a signed 64-bit integer.
  t.last_reply_seq = INT64_MIN;
  t.repliers = {*Uuid::parse("33333333-3333-4333-8333-333333333333"),
                *Uuid::parse("44444444-4444-4444-8444-444444444444")};
  t.following = false;
  t.last_read_seq = INT64_MAX;
  EXPECT_EQ(json::to_json(t), thread_json);
}

TEST(ThreadSummaryRecord, read_then_write_round_trips) {
  auto t = json::read_document<ThreadSummary>(thread_json);
  ASSERT_TRUE(t.ok()) << t.error().message;
  // Compares the optional itself with false. An empty optional is not equal to false, so this
  // fails if the field was dropped as well as if it was true.
  EXPECT_EQ(t->following, false);
  EXPECT_EQ(json::to_json(*t), thread_json);
}

}  // namespace
}  // namespace zelto::core
