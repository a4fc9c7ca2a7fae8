// Links found in message texts and the normal form they are compared and fetched in.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/linkpreview/first_link.hpp"
#include "core/linkpreview/link_normalize.hpp"

namespace zelto::linkpreview {
namespace {

// Runs tables of text and expected link through two functions: one searches a message for its
// first acceptable link, the other normalises a single link. Both return an optional string, so
// one case type and one checking helper serve them. The search returns links in normal form too,
// which is why its expected values show lowercase hosts, added slashes and percent-encoding. A
// last test holds the normaliser to its length bound.
struct LinkCase {
  std::string text;
  std::optional<std::string> link;  // none: no link
};

// The function under test comes in as a pointer, which works because both share one signature.
// Failures do not stop the loop, and the trace prints the text of the case that failed.
void expect_links(std::optional<std::string> (*find)(std::string_view),
                  const std::vector<LinkCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(find(c.text), c.link);
  }
}

TEST(FirstLink, finds_the_first_acceptable_link_of_a_text) {
  // The head is 18 bytes, so this link is 2066 bytes long and over the 2048 that are allowed.
  const std::string long_link = "https://a.example/" + std::string(2048, 'x');
  expect_links(
      linkpreview_first_link,
      {
          {"see https://a.example/a_(b).", "https://a.example/a_(b)"},
          {"(https://a.example)", "https://a.example/"},
          {"[https://a.example/x]", "https://a.example/x"},
          {"{https://a.example/{x}}", "https://a.example/%7Bx%7D"},
          {"WWW.A.example/Path", "https://www.a.example/Path"},
          {"HTTPS://A.EXAMPLE/Path", "https://a.example/Path"},
          {"look: www.a.example\u2026", "https://www.a.example/"},
          {"xhttps://a.example https://b.example", "https://b.example/"},
          {"xwww.a.example", std::nullopt},
          {"3www.a.example", std::nullopt},
          {"\u0628https://a.example", std::nullopt},
          {"\u0661https://a.example", std::nullopt},
          {"-https://a.example", "https://a.example/"},
          {"https://a.example/#part", "https://a.example/"},
          {"<https://a.example>", "https://a.example/"},
          {"`https://a.example`", "https://a.example/"},
          {"'https://a.example/x'", "https://a.example/x"},
          {"http://localhost:8080/x", "http://localhost:8080/x"},
          {"ftp://a.example or a.example", std::nullopt},
          {"https://", std::nullopt},
          {"", std::nullopt},
          {"wow! https://a.example/x?!*", "https://a.example/x"},
          {"https://a.example/x\u00bb", "https://a.example/x"},
          {"\u201chttps://a.example/x\u201d", "https://a.example/x"},
          {"it\u2019s https://a.example/x\u2019", "https://a.example/x"},
          // Arabic punctuation after a link, and the marks that keep it apart from the text.
          {"\u0627\u0646\u0638\u0631 https://a.example/\u0645\u0642\u0627\u0644\u060c "
           "\u0634\u0643\u0631\u0627",
           "https://a.example/%D9%85%D9%82%D8%A7%D9%84"},
          {"\u0647\u0644 \u0631\u0623\u064a\u062a https://a.example/x\u061f",
           "https://a.example/x"},
          {"\u0627\u0642\u0631\u0623 https://a.example/x\u061b \u062b\u0645",
           "https://a.example/x"},
          {"\u0627\u0641\u062a\u062d \u200fhttps://a.example/x\u200f\u0627\u0644\u0622\u0646",
           "https://a.example/x"},
          {"\u202bhttps://a.example/x\u202c", "https://a.example/x"},
          {"\u2067https://a.example/x\u2069 \u0647\u0646\u0627", "https://a.example/x"},
          {"https://a.example/x\u200e\u0647\u0646\u0627", "https://a.example/x"},
          {"\u0645\u0648\u0642\u0639 \u0645\u0635\u0631 www.\u0645\u062b\u0627\u0644.\u0645\u0635"
           "\u0631/\u0635\u0641\u062d\u0629",
           "https://www.xn--mgbh0fb.xn--wgbh1c/%D8%B5%D9%81%D8%AD%D8%A9"},
          // White space of every kind ends a link.
          {"https://a.example/x\u00a0y", "https://a.example/x"},
          {"https://a.example/x\u3000y", "https://a.example/x"},
          {"https://a.example/x\u2028y", "https://a.example/x"},
          {"https://a.example/x\ty", "https://a.example/x"},
          // A refused candidate is skipped, and the search goes on after it.
          {"https://user@a.example https://b.example", "https://b.example/"},
          {"https://user:pw@a.example/ www.b.example", "https://www.b.example/"},
          {long_link + " https://b.example/short", "https://b.example/short"},
          {"https://[::1 http://b.example", "http://b.example/"},
          {"www.a www.b.example", "https://www.a/"},
          {"xwww.a xhttp://b www.c.example https://d.example", "https://www.c.example/"},
          {"https://a:b@c http://d@e www.f.example", "https://www.f.example/"},
      });
}

TEST(LinkNormalize, gives_the_serialisation_without_fragment_or_none) {
  expect_links(linkpreview_link_normalize,
               {
                   {"https://a.example", "https://a.example/"},
                   {"HTTPS://A.Example:443/P?Q#F", "https://a.example/P?Q"},
                   {"http://a.example:80/", "http://a.example/"},
                   {"http://a.example:8080/", "http://a.example:8080/"},
                   {"https://a.example/#", "https://a.example/"},
                   {"https://a.example/a/./b/../c", "https://a.example/a/c"},
                   {"https://a.example/a b", "https://a.example/a%20b"},
                   {"https://b\u00fccher.example/", "https://xn--bcher-kva.example/"},
                   {"https://\uff21.example/", "https://a.example/"},
                   // Every number form of an IPv4 host, and IPv4-mapped IPv6.
                   {"http://0x7f.1/", "http://127.0.0.1/"},
                   {"http://2130706433/", "http://127.0.0.1/"},
                   {"http://127.1/", "http://127.0.0.1/"},
                   {"http://0177.0.0.1/", "http://127.0.0.1/"},
                   {"http://[::ffff:7f00:1]/", "http://[::ffff:7f00:1]/"},
                   {"http://[::FFFF:127.0.0.1]/", "http://[::ffff:7f00:1]/"},
                   {"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
                   {"https://user@a.example/", std::nullopt},
                   {"https://:pw@a.example/", std::nullopt},
                   {"https://user:pw@a.example/", std::nullopt},
                   {"ftp://a.example/", std::nullopt},
                   {"mailto:a@a.example", std::nullopt},
                   {"a.example/x", std::nullopt},
                   {"https://", std::nullopt},
                   {"https://a..example%/", std::nullopt},
                   {"http://256.0.0.1/", std::nullopt},
               });
}

// Both the text as written and the result have to fit the bound. In the fragment case the input is
// 2045 bytes; with its three spaces encoded it would grow to 2051, so it passes only because the
// fragment is not counted in the result.
TEST(LinkNormalize, holds_links_to_2048_bytes_before_and_after_normal_form) {
  const std::string head = "https://a.example/";
  // The head takes 18 bytes and 2030 x's fill the rest, giving exactly 2048. That length passes
  // unchanged and one byte more is refused.
  const std::string longest = head + std::string(2048 - head.size(), 'x');
  EXPECT_EQ(linkpreview_link_normalize(longest), longest);
  EXPECT_EQ(linkpreview_link_normalize(longest + "x"), std::nullopt);
  // Within the bound as written, over it once the spaces are percent-encoded.
  const std::string spaced = head + std::string(2000 - head.size(), ' ') + "x";
  EXPECT_EQ(linkpreview_link_normalize(spaced), std::nullopt);
  // Only the fragment takes it over the bound: it is dropped before the bound is checked.
  EXPECT_EQ(linkpreview_link_normalize(longest.substr(0, 2040) + "#   x"), longest.substr(0, 2040));
}

}  // namespace
}  // namespace zelto::linkpreview
