// What the new device requires of a whole history page before it stores any of it.

#include <gtest/gtest.h>

#include <string>

#include "chat-e2e/formats/link_moved.hpp"
#include "chat-e2e/formats/link_moved_page.hpp"
#include "chat-e2e/link/moved_fixture.hpp"

namespace zelto::chat_e2e {
namespace {

using testing::sample_item;

// Checks the gate between reading a history page and storing it. moved_page_admit takes the page
// by reference and either admits it, dropping the bodies of deleted items, or refuses it whole and
// leaves it unchanged. Pages are built from copies of one sound item, so a refusal comes from the
// item or the count that a test altered.
MovedPage page_of(std::size_t count) {
  MovedPage page;
  page.total = count;
  page.items.assign(count, sample_item());
  return page;
}

TEST(MovedPageAdmit, takes_at_most_five_thousand_items) {
  MovedPage full = page_of(5000);
  EXPECT_TRUE(moved_page_admit(full).ok());
  MovedPage over = page_of(5001);
  auto admitted = moved_page_admit(over);
  ASSERT_FALSE(admitted.ok());
  EXPECT_EQ(admitted.error().text(), "malformed history page: 5001 items");
  MovedPage empty;
  EXPECT_TRUE(moved_page_admit(empty).ok());
}

// Strict means one spelling for each body. In "aB==" the B is 000001 and its last four bits belong
// to no byte, so they must be zero as in "aA==". In "aGl=" the l is 100101 with two spare bits,
// 01, where "aGk=" has 00.
TEST(MovedPageAdmit, refuses_a_page_whose_live_item_lacks_a_strict_body) {
  const struct {
    const char* what;
    std::optional<std::string> body;
    bool admitted;
  } cases[] = {
      {"canonical, two padding characters", "aA==", true},
      {"canonical, one padding character", "aGk=", true},
      {"canonical, no padding", "aGkh", true},
      {"present but empty", "", true},
      {"no body", std::nullopt, false},
      {"padding missing", "aA", false},
      {"unused trailing bits set", "aB==", false},
      {"unused trailing bits set before one padding", "aGl=", false},
      {"padding inside", "aA==aA==", false},
      {"URL-safe alphabet", "-_8=", false},
      {"a line break", "aGk=\n", false},
      {"a space", "aG k=", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MovedPage page = page_of(3);
    // The middle one of three items is altered, so the index in the error has to be found and is
    // neither the first nor the last.
    page.items[1].body.reset();
    if (c.body) page.items[1].body = base::WipingString(*c.body);
    const MovedPage before = page;
    auto admitted = moved_page_admit(page);
    EXPECT_EQ(admitted.ok(), c.admitted);
    if (!admitted.ok()) {
      EXPECT_EQ(admitted.error().kind(), E2eError::Kind::Malformed);
      EXPECT_TRUE(admitted.error().text().starts_with("malformed history page: items[1]"))
          << admitted.error().text();
      EXPECT_EQ(page, before);  // a refused page is left as it came
    }
  }
}

TEST(MovedPageAdmit, a_deleted_item_is_kept_without_its_body) {
  // Text that would refuse a live item is accepted here: a deleted item's body is dropped, not
  // checked.
  const std::optional<std::string> bodies[] = {"aGk=", "not base64!", "", std::nullopt};
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.value_or("(none)"));
    MovedPage page = page_of(2);
    page.items[0].deleted = true;
    page.items[0].body.reset();
    if (body) page.items[0].body = base::WipingString(*body);
    ASSERT_TRUE(moved_page_admit(page).ok());
    EXPECT_FALSE(page.items[0].body);
    ASSERT_TRUE(page.items[1].body);
    EXPECT_EQ(std::string_view(*page.items[1].body), "aGk=");
  }
}

TEST(MovedPageAdmit, a_read_item_without_a_body_refuses_its_page) {
  // Reading accepts an item without a body, since the key is optional there. Neither "body" nor
  // "deleted" is given, so the item counts as live and the page check refuses it.
  auto read = testing::read_text(testing::page_with(testing::item_with("")));
  ASSERT_TRUE(read.ok()) << read.error().text();
  MovedPage& page = std::get<MovedPage>(*read);
  auto admitted = moved_page_admit(page);
  ASSERT_FALSE(admitted.ok());
  EXPECT_EQ(admitted.error().text(), "malformed history page: items[0] has no body");
}

}  // namespace
}  // namespace zelto::chat_e2e
