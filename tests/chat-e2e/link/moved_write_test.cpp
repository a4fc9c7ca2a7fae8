// Writing the history move record: the exact text of each variant, and round trips through the
// reader with escapes, non-ASCII text and extreme numbers.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "chat-e2e/formats/link_moved.hpp"
#include "chat-e2e/link/moved_fixture.hpp"

namespace zelto::chat_e2e {
namespace {

using testing::sample_item;
using testing::text_of;

// Compares moved_write's output character for character with literal JSON, then feeds such output
// to moved_read and expects the starting record back. The literal comparisons pin what a round
// trip can't show, such as key order, spacing and left-out keys, because a writer and reader that
// changed together would still agree. Items start from the shared sample_item and change just the
// fields under test.
TEST(MovedWrite, writes_a_page_compactly_in_the_fixed_key_order) {
  MovedPage page;
  page.total = 42;
  page.items.push_back(sample_item());
  MovedMessage deleted = sample_item();
  deleted.id = "7a1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f";
  deleted.seq = -3;
  // An absent body drops the "body" key altogether, while the cleared search key is still written
  // as "".
  deleted.body.reset();
  deleted.deleted = true;
  deleted.search_key.clear();
  page.items.push_back(deleted);
  EXPECT_EQ(text_of(moved_write(page)),
            R"({"k":"page","total":42,"items":[)"
            R"({"id":"6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f",)"
            R"("conversation_id":"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a","seq":7,)"
            R"("sender":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","created_at_ms":1767139200000,)"
            R"("body":"aGk=","deleted":false,"changed_seq":9,"search_key":"hello"},)"
            R"({"id":"7a1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f",)"
            R"("conversation_id":"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a","seq":-3,)"
            R"("sender":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","created_at_ms":1767139200000,)"
            R"("deleted":true,"changed_seq":9,"search_key":""}]})");
}

TEST(MovedWrite, writes_joined_and_the_empty_lists) {
  EXPECT_EQ(text_of(moved_write(MovedJoined{
                {"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a", "1c9f4d3f-5b2e-4f7c-8d8b-2a3f4e5d6c7b"}})),
            R"({"k":"joined","chats":["0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a",)"
            R"("1c9f4d3f-5b2e-4f7c-8d8b-2a3f4e5d6c7b"]})");
  EXPECT_EQ(text_of(moved_write(MovedJoined{})), R"({"k":"joined","chats":[]})");
  // A default page still writes its zero total and an empty array instead of leaving the keys out.
  EXPECT_EQ(text_of(moved_write(MovedPage{})), R"({"k":"page","total":0,"items":[]})");
}

TEST(MovedWrite, escapes_only_what_json_needs) {
  MovedMessage item = sample_item();
  // JSON allows an escaped slash but doesn't require it, so the slash must come out bare while the
  // quote and the backslash are escaped.
  item.sender = "a\"b\\c/d";
  item.search_key = base::WipingString(
      "\b\t\n\f\r\x01\x1f\x7f \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x98\x80");
  const std::string text = text_of(moved_write(MovedPage{1, {item}}));
  EXPECT_NE(text.find(R"("sender":"a\"b\\c/d")"), std::string::npos) << text;
  EXPECT_NE(text.find("\"search_key\":\"\\b\\t\\n\\f\\r\\u0001\\u001f\x7f "
                      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x98\x80\"}"),
            std::string::npos)
      << text;
}

TEST(MovedWrite, round_trips_through_the_reader) {
  MovedMessage texts = sample_item();
  // The NUL is appended as a one-character string because a literal taken as a C string would end
  // there and lose the rest.
  texts.sender = "quote \" backslash \\ slash / tab \t nul " + std::string(1, '\0') + " end";
  texts.search_key =
      base::WipingString("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 caf\xC3\xA9 \xF0\x9F\x98\x80");
  MovedMessage extremes = sample_item();
  extremes.seq = std::numeric_limits<std::int64_t>::min();
  // 2^63 - 1 has no exact double, so a number that went through floating point would come back
  // changed.
  extremes.created_at_ms = std::numeric_limits<std::int64_t>::max();
  extremes.changed_seq = -1;
  // This body is present but empty, unlike the reset one in the deleted item, so writer and reader
  // have to keep the two apart.
  extremes.body = base::WipingString("");
  MovedMessage deleted = sample_item();
  deleted.body.reset();
  deleted.deleted = true;
  deleted.search_key.clear();
  const Moved records[] = {
      MovedPage{std::numeric_limits<std::uint64_t>::max(), {texts, extremes, deleted}},
      MovedPage{0, {}},
      MovedJoined{{"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a"}},
      MovedJoined{},
  };
  for (const Moved& record : records) {
    const crypto::SecretBytes text = moved_write(record);
    SCOPED_TRACE(text_of(text));
    auto read = moved_read(text);
    // Stops here on a failed read, since the next line dereferences the result.
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(*read, record);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
