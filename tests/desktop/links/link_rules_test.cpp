/*
 * Pins down the pure rules that decide which links are accepted and what address comes out, using
 * tables of input and expected result. Contact links give a username, notice payloads give a list
 * of URLs, and the opener rules build legal, web, mail and phone addresses. A refusal is an empty
 * optional throughout, and each loop traces its input so a failing row can be found.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/net/url.hpp"
#include "desktop/links/contact_link.hpp"
#include "desktop/links/opener_address.hpp"

namespace zelto::desktop {
namespace {

using Urls = std::vector<std::string>;
using Text = std::optional<std::string>;

// Scheme and host match in either case, the username is lowered, outer white space is trimmed and
// one trailing slash is allowed. A query or fragment mark refuses the link even with nothing after
// it, as do a port, user info, a percent escape or a non-ASCII letter. In a list, invalid links
// are skipped and the last valid one wins, so "first" survives a following BAD%.
TEST(ContactLink, keeps_the_last_valid_username) {
  // 32 characters is the longest username: this one passes, and the row that adds one more "a" is
  // refused.
  const std::string allowed32(32, 'a');
  const std::pair<Urls, Text> cases[] = {
      {{"zelto://u/alice"}, "alice"},
      {{"zelto://U/alice/"}, "alice"},
      {{"zelto://u/Alice"}, "alice"},
      {{"  zelto://u/bob.b-_9\t"}, "bob.b-_9"},
      {{"ZELTO://u/carol"}, "carol"},
      {{"zelto://u/alice//"}, std::nullopt},
      {{"zelto://u/a/b"}, std::nullopt},
      {{"zelto://u/"}, std::nullopt},
      {{"zelto://u"}, std::nullopt},
      {{"zelto://u/alice?x=1"}, std::nullopt},
      {{"zelto://u/alice?"}, std::nullopt},
      {{"zelto://u/alice#"}, std::nullopt},
      {{"zelto://u:8080/alice"}, std::nullopt},
      {{"zelto://eve@u/alice"}, std::nullopt},
      {{"zelto://:pw@u/alice"}, std::nullopt},
      {{"zelto://user/alice"}, std::nullopt},
      {{"zelto:u/alice"}, std::nullopt},
      {{"zelto://u/al%69ce"}, std::nullopt},
      {{"zelto://u/j\xc3\xb6rg"}, std::nullopt},
      {{"https://u/alice"}, std::nullopt},
      {{"zelto://u/" + allowed32}, allowed32},
      {{"zelto://u/" + allowed32 + "a"}, std::nullopt},
      {{"zelto://u/first", "https://example.org/", "zelto://u/second"}, "second"},
      {{"zelto://u/first", "zelto://u/BAD%"}, "first"},
      {{}, std::nullopt},
  };
  for (const auto& [urls, username] : cases) {
    // front() on an empty vector is undefined, and the table has a row without URLs.
    SCOPED_TRACE(urls.empty() ? "(none)" : urls.front());
    EXPECT_EQ(contact_link_username(urls), username);
  }
}

// An empty array is a valid payload with no URLs, which differs from a refused one. One bad
// element, such as the number 5 or text that is no URL, refuses its valid neighbours too.
TEST(ContactLink, reads_a_notice_payload_whole_or_not_at_all) {
  const std::pair<const char*, std::optional<Urls>> cases[] = {
      {R"(["zelto://u/alice"])", Urls{"zelto://u/alice"}},
      {" [ \"zelto://u/a\" ,\n\"https://x.org/\" ] ", Urls{"zelto://u/a", "https://x.org/"}},
      {"[]", Urls{}},
      {R"("zelto://u/alice")", std::nullopt},
      {R"({"url":"zelto://u/alice"})", std::nullopt},
      {R"(["zelto://u/alice", 5])", std::nullopt},
      {R"(["zelto://u/alice", "not a url"])", std::nullopt},
      {R"(["zelto://u/alice"] x)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [payload, urls] : cases) {
    SCOPED_TRACE(payload);
    EXPECT_EQ(deep_link_payload_urls(payload), urls);
  }
}

TEST(OpenerAddress, legal_pages_join_the_server_address) {
  // The base path must be kept and the old query dropped: "/base/?old=1" with "terms" and "ar"
  // becomes "/base/terms?lang=ar".
  auto server = core::Url::parse("https://api.zelto.test/base/?old=1");
  ASSERT_TRUE(server);
  // A page must match exactly, so "../admin" can't steer the path. The language is lenient: "AR"
  // and "fr" both fall back to "en".
  const std::tuple<const char*, const char*, Text> cases[] = {
      {"terms", "ar", "https://api.zelto.test/base/terms?lang=ar"},
      {"privacy", "en", "https://api.zelto.test/base/privacy?lang=en"},
      {"terms", "AR", "https://api.zelto.test/base/terms?lang=en"},
      {"terms", "fr", "https://api.zelto.test/base/terms?lang=en"},
      {"Terms", "en", std::nullopt},
      {"../admin", "en", std::nullopt},
  };
  for (const auto& [page, lang, address] : cases) {
    SCOPED_TRACE(std::string(page) + " " + lang);
    EXPECT_EQ(legal_page_address(*server, page, lang), address);
  }
}

TEST(OpenerAddress, web_links_are_http_or_https_with_a_host_and_normalised) {
  // The result is the normalised form: host in lower case, "/" for a missing path, spaces and
  // quotes escaped. A "$(id)" passes through as plain characters.
  const std::pair<const char*, Text> cases[] = {
      {"  https://Example.ORG/a b  ", "https://example.org/a%20b"},
      {"HTTPS://example.org", "https://example.org/"},
      {"http://example.org/x?q=\"$(id)\"", "http://example.org/x?q=%22$(id)%22"},
      {"file:///etc/passwd", std::nullopt},
      {"mailto:a@b.org", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://", std::nullopt},
      {"example.org", std::nullopt},
  };
  for (const auto& [url, address] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(web_link_address(url), address);
  }
}

TEST(OpenerAddress, contacts_are_checked_and_passed_unchanged) {
  // 64 is the longest part allowed before the "@"; a row below adds one character and is refused.
  const std::string local64(64, 'a');
  // 249 characters plus ".org" make 253, the longest domain accepted. Prefixing one "d" makes 254,
  // which is refused.
  const std::string domain253 = std::string(249, 'd') + ".org";
  // Values aren't trimmed or rewritten, unlike web links, so a leading space refuses a phone
  // number. Phones take 7 to 15 digits with an optional plus: 6 and 16 digits fail, as do spaces
  // and dashes. The mail check is loose about dots, taking "x..org", but the domain needs a dot
  // and can't start or end with one. The kind is case-sensitive.
  const std::tuple<const char*, std::string, Text> cases[] = {
      {"email", "Ab9._%+-@x.org", "mailto:Ab9._%+-@x.org"},
      {"email", ".dot.@x.org", "mailto:.dot.@x.org"},
      {"email", "a@x..org", "mailto:a@x..org"},
      {"email", local64 + "@x.org", "mailto:" + local64 + "@x.org"},
      {"email", local64 + "a@x.org", std::nullopt},
      {"email", "@x.org", std::nullopt},
      {"email", "a@xorg", std::nullopt},
      {"email", "a@.x.org", std::nullopt},
      {"email", "a@x.org.", std::nullopt},
      {"email", "a@b@x.org", std::nullopt},
      {"email", "a b@x.org", std::nullopt},
      {"email", "a@" + domain253, "mailto:a@" + domain253},
      {"email", "a@d" + domain253, std::nullopt},
      {"email", "no at sign", std::nullopt},
      {"phone", "+1234567", "tel:+1234567"},
      {"phone", "123456789012345", "tel:123456789012345"},
      {"phone", "123456", std::nullopt},
      {"phone", "1234567890123456", std::nullopt},
      {"phone", "+44 20 7946", std::nullopt},
      {"phone", "020-7946-0000", std::nullopt},
      {"phone", "", std::nullopt},
      {"phone", " 1234567", std::nullopt},
      {"Email", "a@x.org", std::nullopt},
      {"sms", "1234567", std::nullopt},
  };
  for (const auto& [kind, value, address] : cases) {
    SCOPED_TRACE(std::string(kind) + " " + value);
    EXPECT_EQ(contact_address(kind, value), address);
  }
}

}  // namespace
}  // namespace zelto::desktop
