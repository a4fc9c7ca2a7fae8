#include "chat-e2e/formats/search_key.hpp"

#include <gtest/gtest.h>

namespace zelto::chat_e2e {
namespace {

TEST(SearchKey, variant_forms_fold_to_one_key) {
  const struct {
    const char* input;
    const char* key;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"\xd9\x80\xd9\x80\xd9\x8e\xd9\x8b", ""},  // tatweels and harakat only
      {"  Hello\tWORLD\n", "hello world"},
      {"\xd9\xa1\xd9\xa2\xd9\xa3", "123"},  // Arabic-Indic digits
      {"\xdb\xb1\xdb\xb2\xdb\xb3", "123"},  // extended Arabic-Indic digits
      {"\xc3\x87"
       "ay",
       "cay"},
      {"\xc5\x9e"
       "eker",
       "seker"},
      {"\xc3\x8a\xc5\x9f", "es"},
      {"Caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"\xef\xac\x81", "fi"},           // the ligature U+FB01
      {"\xef\xbc\xa1", "a"},            // full-width A
      {"\xc4\xb0stanbul", "istanbul"},  // I with dot above
      {"a\xe2\x80\x8f"
       "b",
       "ab"},  // a right-to-left mark inside a word
      {"a\xe2\x80\x8d"
       "b",
       "ab"},  // a zero-width joiner
      {"a\xc2\xa0"
       "b",
       "a b"},  // a no-break space splits
      {"a\xe3\x80\x80"
       "b",
       "a b"},  // an ideographic space splits
      {"a\x01"
       "b",
       "ab"},  // a control character goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(search_key_normalise(c.input), c.key);
  }
}

TEST(SearchKey, arabic_spellings_meet) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {
      {"\xd8\xa3\xd8\xad\xd9\x85\xd8\xaf", "\xd8\xa7\xd8\xad\xd9\x85\xd8\xaf"},  // أحمد احمد
      {"\xd9\x85\xd8\xaf\xd8\xb1\xd8\xb3\xd8\xa9", "\xd9\x85\xd8\xaf\xd8\xb1\xd8\xb3\xd9\x87"},
      {"\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8", "\xda\xa9\xd8\xaa\xd8\xa7\xd8\xa8"},  // كتاب کتاب
      {"\xd8\xb9\xd9\x84\xd9\x8a", "\xd8\xb9\xd9\x84\xdb\x8c"},                  // علي علی
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.a);
    EXPECT_EQ(search_key_normalise(p.a), search_key_normalise(p.b));
    EXPECT_FALSE(search_key_normalise(p.a).empty());
  }
}

TEST(SearchKey, a_leading_article_goes_when_three_letters_follow) {
  const std::string book = "\xda\xa9\xd8\xaa\xd8\xa7\xd8\xa8";  // کتاب
  const struct {
    std::string input;
    std::string key;
  } cases[] = {
      {"\xd8\xa7\xd9\x84\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8", book},          // الكتاب
      {"\xd9\x88\xd8\xa7\xd9\x84\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8", book},  // والكتاب
      {"\xd9\x84\xd9\x84\xd9\x85\xd8\xaf\xd8\xb1\xd8\xb3\xd8\xa9",         // للمدرسة
       "\xd9\x85\xd8\xaf\xd8\xb1\xd8\xb3\xd9\x87"},
      {"\xc2\xab\xd8\xa7\xd9\x84\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8\xc2\xbb",  // «الكتاب»
       "\xc2\xab" + book + "\xc2\xbb"},
      {"\xd8\xa7\xd9\x84\xd9\x84\xd9\x87", "\xd8\xa7\xd9\x84\xd9\x84\xd9\x87"},  // الله stays
      {"\xd9\x88\xd8\xa7\xd9\x84\xd8\xaf", "\xd9\x88\xd8\xa7\xd9\x84\xd8\xaf"},  // والد stays
      {"\xd8\xa7\xd9\x84"
       "123",
       "\xd8\xa7\xd9\x84"
       "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(search_key_normalise(c.input), c.key);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
