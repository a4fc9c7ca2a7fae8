// Query pairs in the form encoding, and how they are added to a URL.

#include "core/net/form_urlencoded.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

// One row: value is the raw text, encoded is that text's form alone, without an equals sign or
// ampersand.
struct FormCase {
  const char* name;
  std::string value;
  std::string encoded;
};

class FormValue : public testing::TestWithParam<FormCase> {};

TEST_P(FormValue, encodes_as_the_form_encoding_does) {
  const FormCase& c = GetParam();
  // The same text goes in as key and as value, so a single row checks both halves of a pair. An
  // empty value must therefore give just "=".
  EXPECT_EQ(form_urlencode({{c.value, c.value}}), c.encoded + "=" + c.encoded);
}

// Escapes work on bytes, with upper-case hex digits: C3 A9 is one character but becomes %C3%A9.
// Space turns into a plus, so a real plus has to become %2B to stay distinct. Row names become
// part of the test names and must be unique here.
INSTANTIATE_TEST_SUITE_P(Table, FormValue,
                         testing::Values(FormCase{"letters_and_digits_kept", "AZaz09", "AZaz09"},
                                         FormCase{"four_marks_kept", "*-._", "*-._"},
                                         FormCase{"space_as_plus", " a b ", "+a+b+"},
                                         FormCase{"plus_encoded", "+", "%2B"},
                                         FormCase{"tilde_encoded", "~", "%7E"},
                                         FormCase{"separators_encoded", "&=", "%26%3D"},
                                         FormCase{"url_delimiters_encoded", "/?#%", "%2F%3F%23%25"},
                                         FormCase{"quotes_encoded", "'\"", "%27%22"},
                                         FormCase{"control_encoded", "\n", "%0A"},
                                         FormCase{"utf8_upper_hex", "\xC3\xA9", "%C3%A9"},
                                         FormCase{"emoji", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
                                         FormCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty list gives an empty text, but a pair of empty texts still leaves its equals sign, so
// two of them give "=&=".
TEST(FormPairs, join_in_their_order) {
  EXPECT_EQ(form_urlencode({}), "");
  EXPECT_EQ(form_urlencode({{"b c", "d&e"}, {"a", "1"}}), "b+c=d%26e&a=1");
  EXPECT_EQ(form_urlencode({{"", ""}, {"", ""}}), "=&=");
}

struct AppendCase {
  const char* name;
  const char* url;
  QueryPairs pairs;
  std::string href;
};

class AppendQuery : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendQuery, adds_pairs_after_any_query) {
  const AppendCase& c = GetParam();
  std::optional<Url> url = Url::parse(c.url);
  ASSERT_TRUE(url);
  // The URL is changed in place, which is why the optional above is not const.
  url_append_query(*url, c.pairs);
  EXPECT_EQ(url->href(), c.href);
}

// An empty list must not create a query, nor remove a bare question mark. An ampersand goes in
// only after a non-empty query: "?a=1" becomes "?a=1&b=2", while "?" becomes "?b=2". The last row
// shows that the percent sign of a finished escape is not encoded again: %27 does not become
// %2527.
INSTANTIATE_TEST_SUITE_P(
    Table, AppendQuery,
    testing::Values(
        AppendCase{"nothing_no_question_mark", "https://h/x", {}, "https://h/x"},
        AppendCase{"nothing_keeps_bare_query", "https://h/x?", {}, "https://h/x?"},
        AppendCase{"nothing_keeps_query", "https://h/x?a=1", {}, "https://h/x?a=1"},
        AppendCase{"pairs_in_order",
                   "https://h/x",
                   {{"q", " ab "}, {"cursor", "c1"}},
                   "https://h/x?q=+ab+&cursor=c1"},
        AppendCase{"after_existing_query", "https://h/x?a=1", {{"b", "2"}}, "https://h/x?a=1&b=2"},
        AppendCase{"after_bare_query", "https://h/x?", {{"b", "2"}}, "https://h/x?b=2"},
        AppendCase{"before_fragment", "https://h/x#f", {{"b", "2"}}, "https://h/x?b=2#f"},
        AppendCase{
            "escapes_not_doubled", "https://h/x", {{"k", "'#\"%"}}, "https://h/x?k=%27%23%22%25"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto::core
