// Text from a person put into a path as one segment reaches the endpoint it was meant for,
// whatever it holds: slashes, dots, "?", "#", "%" and emoji included.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/api/api_send.hpp"
#include "core/net/config.hpp"
#include "tests/core/api/requests_fixture.hpp"

namespace zelto::core {
namespace {

using fake::FakeResponse;
using testing_support::test_token;

// Sends reaction requests whose last path segment comes from api_path_segment() and checks what
// the server splits out of the path. Each text is encoded once, appended to a fixed path and sent
// through api_request_build() and api_send_empty(); the fixture's only_request() then supplies the
// captured request for comparison.
class PathSegmentRequests : public testing_support::RequestsTest {};

TEST_F(PathSegmentRequests, a_segment_stays_one_segment_of_the_intended_endpoint) {
  server_.route_pattern("PUT", "v1/messages/*/reactions/*",
                        [](const fake::CapturedRequest&) { return FakeResponse::empty(204); });
  const std::string_view texts[] = {
      "\xF0\x9F\x91\x8D",                              // an emoji
      "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80",  // emoji joined into one
      "../../v1/me",
      "..%2F..",
      "%2e%2e",
      "...",
      ".a",
      "a/b",
      "?x=1",
      "#top",
      "a b+c",
      "%",
      "\\",
      ";",
      "&q=1",
  };
  for (std::string_view text : texts) {
    server_.clear();
    const std::optional<std::string> segment = api_path_segment(text);
    ASSERT_TRUE(segment.has_value()) << text;
    const std::string path =
        "v1/messages/11111111-1111-4111-8111-111111111111/reactions/" + *segment;
    CoreResult<void> sent = run(api_send_empty(api_request_build(api(), "PUT", path, test_token)));
    ASSERT_TRUE(sent.ok()) << text << ": " << err_code(sent.error());

    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "PUT") << text;
    EXPECT_FALSE(request.has_query) << text;
    // One entry per wildcard of the route. An unescaped slash in a/b would make more segments, and
    // an unescaped ? would start a query.
    ASSERT_EQ(request.segments.size(), 2u) << text << " -> " << request.target;
    EXPECT_EQ(request.segments[0], "11111111-1111-4111-8111-111111111111") << text;
    // The segment as the server decoded it must equal the original text: %2e%2e has to come back
    // as those six characters, not as two dots.
    EXPECT_EQ(request.segments[1], text) << request.target;
  }
}

}  // namespace
}  // namespace zelto::core
