// One stored history row as the old device sends it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chat-e2e/formats/link_history_item.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "chat-e2e/link/moved_fixture.hpp"

namespace zelto::chat_e2e {
namespace {

using testing::chat_id;
using testing::message_id;
using testing::sender_id;
using testing::text_of;
using testing::view_of;

// Turns a stored row into the item that is sent: ids, numbers and the deleted flag pass through,
// and the body's raw bytes become padded standard base64. For example "hi", bytes 68 69, splits
// into the six-bit values 26, 6 and 36 and gives "aGk=". A deleted row loses its body and its
// search key whatever it still held. The second test follows such an item through moved_write into
// the JSON text.
TEST(LinkHistoryItem, takes_each_row_to_its_item) {
  const std::vector<std::uint8_t> no_bytes;
  const struct {
    const char* what;
    // None is a NULL column and a view of no bytes is a body of length zero. They must stay apart:
    // the first gives an item without a body, the second an item whose body is "".
    std::optional<crypto::BytesView> body;
    bool deleted;
    std::string search_key;
    std::optional<std::string> item_body;
    std::string item_search_key;
  } cases[] = {
      {"a body of one byte", view_of("h"), false, "h", "aA==", "h"},
      {"a body of two bytes", view_of("hi"), false, "hi", "aGk=", "hi"},
      {"a body of three bytes", view_of("hi!"), false, "hi!", "aGkh", "hi!"},
      {"a body with the last two letters", view_of("\xfb\xff"), false, "", "+/8=", ""},
      {"a body present but empty", crypto::BytesView(no_bytes), false, "", "", ""},
      {"a NULL body", std::nullopt, false, "kept", std::nullopt, "kept"},
      {"a deleted row still holding a body", view_of("hi"), true, "hi", std::nullopt, ""},
      {"a deleted row without one", std::nullopt, true, "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LinkHistoryRow row{message_id,    chat_id, 7,         sender_id,
                             1767139200000, c.body,  c.deleted, 11};
    const MovedMessage item = link_history_item_from_row(row, c.search_key);
    EXPECT_EQ(item.id, message_id);
    EXPECT_EQ(item.conversation_id, chat_id);
    EXPECT_EQ(item.seq, 7);
    EXPECT_EQ(item.sender, sender_id);
    EXPECT_EQ(item.created_at_ms, 1767139200000);
    EXPECT_EQ(item.changed_seq, 11);
    EXPECT_EQ(item.deleted, c.deleted);
    EXPECT_EQ(item.body.has_value(), c.item_body.has_value());
    // Guards the dereference when only one side has a body; the line above has then already
    // recorded the failure.
    if (item.body && c.item_body) {
      EXPECT_EQ(std::string_view(*item.body), *c.item_body);
    }
    EXPECT_EQ(std::string_view(item.search_key), c.item_search_key);
  }
}

TEST(LinkHistoryItem, a_deleted_row_is_written_without_body_and_with_an_empty_search_key) {
  const LinkHistoryRow row{message_id, chat_id, 7, sender_id, 1, view_of("secret"), true, 2};
  const std::string text =
      text_of(moved_write(MovedPage{1, {link_history_item_from_row(row, "secret")}}));
  // The key itself must be absent, so a body written as null would fail too.
  EXPECT_EQ(text.find("body"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("deleted":true,"changed_seq":2,"search_key":""})"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace zelto::chat_e2e
