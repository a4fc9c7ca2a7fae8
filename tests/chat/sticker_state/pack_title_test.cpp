// A pack's title as the client cleans it before sending: control characters go wherever they
// stand, white space goes at the ends, and what is left must hold 1 to 64 characters.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/base/error.hpp"
#include "core/chat/stickers/pack_title.hpp"

namespace zelto::chat {
namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(PackTitle, cleans_or_refuses_each_title) {
  struct Case {
    std::string title;
    std::optional<std::string> cleaned;  // none: refused
  };
  const Case cases[] = {
      {"  Cats  ", "Cats"},
      {"Big\tCats", "BigCats"},
      {"Big\nCats\r", "BigCats"},
      {"a\x7f"
       "b",
       "ab"},
      {"a\xc2\x85"
       "b",
       "ab"},  // U+0085: a control character, dropped inside too
      {"a\xc2\x9f"
       "b",
       "ab"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},  // a no-break space inside stays
      {"\xc2\xa0"
       "Cats\xc2\xa0",
       "Cats"},
      {"\xe3\x80\x80"
       "Cats\xe2\x80\xa8",
       "Cats"},  // U+3000 and U+2028 at the ends
      {"two  words", "two  words"},
      {"\x01 Cats \x1f", "Cats"},
      {repeated("a", 64), repeated("a", 64)},
      {" " + repeated("a", 64) + "\t", repeated("a", 64)},
      {repeated("\xf0\x9f\x98\x80", 64), repeated("\xf0\x9f\x98\x80", 64)},
      {repeated("a", 65), std::nullopt},
      {repeated("\xf0\x9f\x98\x80", 65), std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {" \t\r\n ", std::nullopt},
      {"\xc2\xa0\xe3\x80\x80", std::nullopt},
      {"\x01\x02", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    core::CoreResult<std::string> checked = sticker_pack_title_check(c.title);
    if (c.cleaned) {
      ASSERT_TRUE(checked);
      EXPECT_EQ(*checked, *c.cleaned);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(core::err_code(checked.error()), "sticker_pack.title_invalid");
      const auto* api = checked.error().get_if<core::CoreError::Api>();
      ASSERT_NE(api, nullptr);
      EXPECT_EQ(api->status, 400);
      EXPECT_FALSE(api->request_id);
    }
  }
}

}  // namespace
}  // namespace zelto::chat
