// Joining API paths to the base address, the query of paged lists, and path segments made
// from a person's text.

#include "core/net/config.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

// Each table row goes through the shared config functions and the finished address is compared as
// text, so escaping and path joining are checked together. The helper below turns an address into
// an accepted base, which the tests then extend with a path. Paged lists first build their query
// pairs and then append them to the joined address. Text typed by a person is first made into one
// path segment, then placed between fixed parts, and the parsed result must show no additional
// segment, query or fragment.
Url base_url(std::string_view address) {
  CoreResult<Url> base = config_check_server_url(address);
  EXPECT_TRUE(base.ok());
  // EXPECT_TRUE records a refused address but does not stop, and an ASSERT cannot be used in a
  // function that returns a value. The fixed address stands in so that a failed result is never
  // dereferenced and the test still ends normally.
  return base.ok() ? *std::move(base) : *Url::parse("https://invalid.example/");
}

// The name becomes part of the generated test name, so it must be unique in its table and hold
// only letters, digits and underscores.
struct JoinCase {
  const char* name;
  const char* address;
  const char* path;
  const char* href;
};

class ApiUrl : public testing::TestWithParam<JoinCase> {};

// Only the final href is compared, which covers the host, the port, the path prefix and the query
// in one step.
TEST_P(ApiUrl, keeps_the_base_and_its_path_prefix) {
  const JoinCase& c = GetParam();
  EXPECT_EQ(config_api_url(base_url(c.address), c.path).href(), c.href);
}

// Leading slashes must not change the result. Resolved as an ordinary reference, "/v1/me" would
// replace the "/api/" prefix, and "///v1/me" would make "v1" the host. The base without a final
// slash also keeps "api", because the address check appends the slash before anything is joined.
INSTANTIATE_TEST_SUITE_P(
    Table, ApiUrl,
    testing::Values(
        JoinCase{"relative", "https://h.example/api/", "v1/me", "https://h.example/api/v1/me"},
        JoinCase{"one_slash", "https://h.example/api/", "/v1/me", "https://h.example/api/v1/me"},
        JoinCase{"three_slashes", "https://h.example/api/", "///v1/me",
                 "https://h.example/api/v1/me"},
        JoinCase{"prefix_without_slash", "https://h.example/api", "v1/me",
                 "https://h.example/api/v1/me"},
        JoinCase{"root_base", "https://h.example", "v1/me", "https://h.example/v1/me"},
        JoinCase{"query_in_path", "https://h.example:8443/api/", "v1/x?a=1",
                 "https://h.example:8443/api/v1/x?a=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The unclosed bracket makes the path an absolute URL with a bad host, so no join can succeed.
// EXPECT_DEATH runs the call in a child process and looks for the given text in its error output.
TEST(ApiUrlDeathTest, path_that_does_not_join_stops_the_program) {
  const Url base = base_url("https://h.example/api/");
  EXPECT_DEATH(config_api_url(base, "https://[::1"), "static API paths always join");
}

// An absent cursor and an empty one are different inputs: std::nullopt adds no pair, while "" adds
// a pair with an empty value.
struct PageQueryCase {
  const char* name;
  std::string search;
  std::optional<std::string> cursor;
  QueryPairs pairs;
  const char* href;  // the list request with the pairs added
};

class PageQuery : public testing::TestWithParam<PageQueryCase> {};

// The pairs are checked before they are encoded and the href afterwards, so a failure shows
// whether the wrong pairs were chosen or the right ones were written wrongly.
TEST_P(PageQuery, adds_search_then_cursor) {
  const PageQueryCase& c = GetParam();
  const QueryPairs pairs = api_page_query(c.search, c.cursor);
  EXPECT_EQ(pairs, c.pairs);
  Url url = config_api_url(base_url("https://h.example/api/"), "v1/spaces/browse");
  url_append_query(url, pairs);
  EXPECT_EQ(url.href(), c.href);
}

// Blankness only decides whether "q" is sent; a search that is sent keeps its spaces. " ab " stays
// " ab " in the pairs and becomes "q=+ab+" in the address. U+3000 followed by a tab counts as
// blank, so that row has a cursor alone.
INSTANTIATE_TEST_SUITE_P(
    Table, PageQuery,
    testing::Values(PageQueryCase{"blank_search_no_cursor",
                                  "   ",
                                  std::nullopt,
                                  {},
                                  "https://h.example/api/v1/spaces/browse"},
                    PageQueryCase{"search_untrimmed_then_cursor",
                                  " ab ",
                                  "c1",
                                  {{"q", " ab "}, {"cursor", "c1"}},
                                  "https://h.example/api/v1/spaces/browse?q=+ab+&cursor=c1"},
                    PageQueryCase{"unicode_blank_search",
                                  "\xE3\x80\x80\t",
                                  "c1",
                                  {{"cursor", "c1"}},
                                  "https://h.example/api/v1/spaces/browse?cursor=c1"},
                    PageQueryCase{"search_only",
                                  "a&b",
                                  std::nullopt,
                                  {{"q", "a&b"}},
                                  "https://h.example/api/v1/spaces/browse?q=a%26b"},
                    PageQueryCase{"empty_cursor_is_given",
                                  "",
                                  "",
                                  {{"cursor", ""}},
                                  "https://h.example/api/v1/spaces/browse?cursor="}),
    [](const auto& info) { return std::string(info.param.name); });

struct SegmentCase {
  const char* name;
  std::string text;
  std::string segment;
};

class PathSegment : public testing::TestWithParam<SegmentCase> {};

// A segment is right only if it survives being parsed again, so the test checks the encoded text
// and then the whole URL built around it.
TEST_P(PathSegment, stays_one_segment_of_the_endpoint) {
  const SegmentCase& c = GetParam();
  const std::optional<std::string> segment = api_path_segment(c.text);
  ASSERT_TRUE(segment);
  EXPECT_EQ(*segment, c.segment);
  const Url url =
      config_api_url(base_url("https://h.example/api/"), "v1/invites/" + *segment + "/join");
  EXPECT_EQ(url.path(), "/api/v1/invites/" + c.segment + "/join");
  // An unescaped "?" or "#" in the text would end the path early and show up here as a query or a
  // fragment.
  EXPECT_EQ(url.query(), std::nullopt);
  EXPECT_EQ(url.fragment(), std::nullopt);
}

// The percent sign is encoded too: "%2e" becomes "%252e", which the URL parser does not read as a
// dot. Spaces become "%20" here, not the "+" used in queries.
INSTANTIATE_TEST_SUITE_P(
    Table, PathSegment,
    testing::Values(SegmentCase{"unreserved_kept", "AZaz09-._~", "AZaz09-._~"},
                    SegmentCase{"slash", "a/b", "a%2Fb"}, SegmentCase{"backslash", "a\\b", "a%5Cb"},
                    SegmentCase{"query_and_fragment_marks", "?#", "%3F%23"},
                    SegmentCase{"space_and_plus", "inv ite+", "inv%20ite%2B"},
                    SegmentCase{"emoji", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
                    SegmentCase{"encoded_dots_stay_text", "%2e%2E", "%252e%252E"},
                    SegmentCase{"dot_and_encoded_dot", ".%2e", ".%252e"},
                    SegmentCase{"three_dots", "...", "..."},
                    SegmentCase{"dot_in_front", ".a", ".a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathSegment, refuses_text_that_cannot_stand_as_a_segment) {
  // "." and ".." are removed by the URL rules even when percent-encoded, and an empty
  // segment turns "invites/{code}" into the list itself.
  for (const std::string_view text : {"", ".", ".."}) {
    EXPECT_EQ(api_path_segment(text), std::nullopt) << text;
  }
  const Url base = base_url("https://h.example/api/");
  // This shows why ".." has to be refused instead of encoded: "%2E%2E" still removes "invites", so
  // the request would go to "/api/v1/join".
  EXPECT_EQ(config_api_url(base, "v1/invites/%2E%2E/join").path(), "/api/v1/join");
}

}  // namespace
}  // namespace zelto::core
