/*
 * Tables of small pages and strings pin down how a page's title, description, site name and image
 * are drawn from its HTML. The first test passes whole pages to linkpreview_page_meta; the next
 * two call linkpreview_decode_references and linkpreview_clean_text directly, so a failure there
 * points at one step. The last goes through a whole page again to fix the length a title is cut
 * to. The tests share only an empty optional and can run in any order.
 */
#include "core/linkpreview/page_meta.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/linkpreview/page_text.hpp"

namespace zelto::linkpreview {

namespace {

// An absent value in the tables. It is unequal to an optional holding "", so a field that comes
// back present but empty fails its row.
std::optional<std::string> none;

TEST(PageMeta, takes_fields_by_their_priorities_and_skips_what_is_not_read) {
  struct Case {
    const char* name;
    std::string page;
    // Filled by position: title, description, site name, image. The rows give all four as optional
    // strings, so reordering the fields of PageMeta would still compile and silently change what
    // each row expects.
    PageMeta meta;
  };
  // A blank og:title gives way to the next one, but one holding only control characters is not
  // blank: it takes the slot, cleans to nothing, and the title element is not used instead. The
  // image limit counts the slash: "/" and 2048 letters make 2049 bytes and are dropped, "/" and
  // 2047 make 2048 and stay.
  const Case cases[] = {
      {"og wins whatever the order",
       "<title>Doc</title><meta name=twitter:title content=Tw><meta property=og:title "
       "content=Og>",
       {"Og", none, none, none}},
      {"twitter over the title element",
       "<title>Doc</title><meta name='twitter:title' content='Tw'>",
       {"Tw", none, none, none}},
      {"first non-blank og:title wins",
       "<meta property=og:title content='  '><meta property=og:title content=Second>"
       "<meta property=og:title content=Third>",
       {"Second", none, none, none}},
      {"key is lower-cased, content keeps its case",
       "<meta property=\"OG:Title\" content=\"MiXeD\">",
       {"MiXeD", none, none, none}},
      {"name before property decides the key",
       "<meta name=description property=og:title content=D>",
       {none, "D", none, none}},
      {"descriptions by priority",
       "<meta name=description content=Plain><meta name=twitter:description content=Tw>",
       {none, "Tw", none, none}},
      {"site name only from og",
       "<meta property=og:site_name content=' Site '>",
       {none, none, "Site", none}},
      {"twitter:image:src alone",
       "<meta name=twitter:image:src content=/t.png>",
       {none, none, none, "/t.png"}},
      {"og image over twitter image",
       "<meta name=twitter:image content=/t.png><meta property=og:image:secure_url "
       "content=/s.png><meta property=og:image content=/o.png>",
       {none, none, none, "/s.png"}},
      {"image references decoded and trimmed",
       "<meta property=og:image content=' /a?b=1&amp;c=2 '>",
       {none, none, none, "/a?b=1&c=2"}},
      {"other keys play no part",
       "<meta property=og:image:width content=300><meta name=author content=A>",
       {}},
      {"meta after body is not read", "<body><meta property=og:title content=Late>", {}},
      {"an end tag of body does not end the scan",
       "</body><meta property=og:title content=Kept>",
       {"Kept", none, none, none}},
      {"script, style, noscript, template and comments skipped",
       "<script>x='<meta property=og:title content=S>'</script>"
       "<style><meta property=og:title content=St></style>"
       "<noscript><meta property=og:title content=N></noscript>"
       "<template><meta property=og:title content=T></template>"
       "<!-- <meta property=og:title content=C> -->"
       "<meta property=og:description content=Read>",
       {none, "Read", none, none}},
      {"quoted > does not end a tag",
       "<meta content='a>b' property=og:title>",
       {"a>b", none, none, none}},
      {"a second title element is passed over",
       "<title>One</title><title>Two</title>",
       {"One", none, none, none}},
      {"unclosed title runs to the end", "<title>  Open   title", {"Open title", none, none, none}},
      {"unclosed < keeps what was gathered",
       "<meta property=og:title content=Got><div",
       {"Got", none, none, none}},
      {"unclosed comment ends the scan", "<!-- <meta property=og:title content=C>", {}},
      {"chosen slot that cleans to nothing leaves the field empty",
       "<meta property=og:title content='\x01\x02'><title>Doc</title>",
       {}},
      {"blank description gives none", "<meta name=description content=' \t\n'>", {}},
      {"image over 2048 bytes is dropped",
       "<meta property=og:image content=/" + std::string(2048, 'a') + ">",
       {}},
      {"image of exactly 2048 bytes is kept",
       "<meta property=og:image content=/" + std::string(2047, 'a') + ">",
       {none, none, none, "/" + std::string(2047, 'a')}},
  };
  for (const auto& c : cases) {
    // The expectations below don't stop the loop, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    const PageMeta meta = linkpreview_page_meta(c.page);
    EXPECT_EQ(meta.title, c.meta.title);
    EXPECT_EQ(meta.description, c.meta.description);
    EXPECT_EQ(meta.site_name, c.meta.site_name);
    EXPECT_EQ(meta.image, c.meta.image);
  }
}

TEST(PageMeta, decodes_references_in_one_pass) {
  // A reference that can't be decoded stays as written: D800 is a surrogate, 110000 lies past the
  // last code point 10FFFF, and 4294967296 is 2^32, which would wrap to 0 in 32 bits. Decoded text
  // is not read again, so "&amp;lt;" stops at "&lt;".
  const std::pair<std::string, std::string> cases[] = {
      {"Fish &amp; Chips", "Fish & Chips"},
      {"&amp;lt;", "&lt;"},
      {"5 &lt; 6 &#x3e; 4", "5 < 6 > 4"},
      {"caf&#233;", "café"},
      {"AT&T", "AT&T"},
      {"&AMP;", "&AMP;"},
      {"&#xD800;", "&#xD800;"},
      {"&#+65;&#X41;&#x110000;", "AA&#x110000;"},
      {"&#4294967296;", "&#4294967296;"},
      {"&hellip;&nbsp;&mdash;", "\xE2\x80\xA6 \xE2\x80\x94"},
      {"&#00000000065;", "&#00000000065;"},  // the ";" is out of reach
  };
  for (const auto& [raw, stored] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(linkpreview_decode_references(raw), stored);
  }
}

TEST(PageMeta, cleans_white_space_controls_and_long_texts) {
  const std::string a200(200, 'a');
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    // Counted in characters, with the ellipsis as one of them: 250 letters at 200 become 199 and
    // the ellipsis, which is 202 bytes.
    std::size_t limit;
    std::optional<std::string> cleaned;
  };
  // Some literals are split because a hex escape takes in every hex digit after it, and "b" or "c"
  // would be read as part of the byte.
  const Case cases[] = {
      {"  a \t\n b  ", 200, "a b"},
      {"a\xC2\xA0\xE3\x80\x80"
       "b",
       200, "a b"},
      {"a \x01 b", 200, "a b"},  // a dropped control joins the runs
      {"a\xE2\x80\xAE"
       "b\xE2\x81\xA6"
       "c",
       200, "abc"},  // bidirectional controls
      {"a\x7F\xC2\x85"
       "b",
       200, "a b"},  // U+0085 is white space, U+007F dropped
      {"\x01\x1F \x7F", 200, none},
      {a200, 200, a200},
      {std::string(250, 'a'), 200, std::string(199, 'a') + ellipsis},
      {"ab c", 3, "ab" + ellipsis},
      {"a bc", 3, "a " + ellipsis},  // the space before the cut stays
      {std::string(150, 'x') + "\xC3\xA9", 150, std::string(149, 'x') + ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(linkpreview_clean_text(c.text, c.limit), c.cleaned);
  }
}

TEST(PageMeta, title_of_250_characters_is_cut_to_200) {
  const PageMeta meta = linkpreview_page_meta("<title>" + std::string(250, 'x') + "</title>");
  // Stops the test here, since the next line dereferences the title.
  ASSERT_TRUE(meta.title);
  EXPECT_EQ(*meta.title, std::string(199, 'x') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace zelto::linkpreview
