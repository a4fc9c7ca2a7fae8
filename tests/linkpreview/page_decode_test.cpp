/*
 * Tests the decoding of a page's raw bytes to UTF-8 with a single table of inputs and expected
 * texts. The cases fix an order of precedence: a byte order mark wins, then the label in the
 * Content-Type header, then a meta tag near the start of the page, and UTF-8 when none is found.
 */
#include "core/linkpreview/page_decode.hpp"

#include <string>

#include <gtest/gtest.h>

namespace zelto::linkpreview {

namespace {

// "Привет" in windows-1251, and "日本" in Shift_JIS.
const std::string cyrillic_1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string cyrillic_utf8 = "Привет";
const std::string japanese_sjis = "\x93\xFA\x96\x7B";
const std::string japanese_utf8 = "日本";

TEST(PageDecode, picks_the_encoding_from_header_page_or_default) {
  // The tag is plain ASCII and stays in the decoded text, so the expected values repeat it.
  const std::string sjis_meta = "<meta charset=shift_jis>";
  // Puts the tag at offset 2048, just past the part that is searched. The page is then read as
  // UTF-8, where a lone 0x93 is invalid and becomes EF BF BD, the replacement character.
  const std::string padding(2048, ' ');
  struct Case {
    const char* name;
    std::string bytes;
    std::string content_type;
    std::string text;
  };
  // Strings with zero bytes are given a length, as they would otherwise end at the first one. In
  // the odd-byte case, "h" and a zero form one UTF-16 unit, and the single "i" left over becomes a
  // replacement character.
  const Case cases[] = {
      {"header wins over the page", "<meta charset=\"utf-8\">" + cyrillic_1251,
       "text/html; charset=windows-1251", "<meta charset=\"utf-8\">" + cyrillic_utf8},
      {"quoted header label, white space around pieces", cyrillic_1251,
       "text/html ;  charset=\"CP1251\" ", cyrillic_utf8},
      {"unknown header label is UTF-8, the page is not read", sjis_meta + "\xE6\x97\xA5",
       "text/html; charset=no-such-thing", sjis_meta + "\xE6\x97\xA5"},
      {"empty header label is UTF-8", sjis_meta + "\xE6\x97\xA5",
       "text/html; charset=", sjis_meta + "\xE6\x97\xA5"},
      {"page meta unquoted", sjis_meta + japanese_sjis, "text/html", sjis_meta + japanese_utf8},
      {"page meta quoted, capitals", "<META CHARSET='Shift_JIS'>" + japanese_sjis, "",
       "<META CHARSET='Shift_JIS'>" + japanese_utf8},
      {"page meta after 2048 bytes is not seen", padding + sjis_meta + "\x93", "text/html",
       padding + sjis_meta + "\xEF\xBF\xBD"},
      {"no label anywhere is UTF-8 with replacements",
       "a\xFF"
       "b",
       "",
       "a\xEF\xBF\xBD"
       "b"},
      {"latin1 means windows-1252", "\x93\x80", "text/html;charset=latin1",
       "\xE2\x80\x9C\xE2\x82\xAC"},
      {"BOM of UTF-16LE overrides a UTF-8 label",
       std::string("\xFF\xFE"
                   "h\0i\0",
                   6),
       "text/html; charset=utf-8", "hi"},
      {"BOM of UTF-16BE", std::string("\xFE\xFF\0h\0i", 6), "", "hi"},
      {"BOM of UTF-8 is removed", "\xEF\xBB\xBFok", "text/html; charset=windows-1251", "ok"},
      {"odd last byte of UTF-16", std::string("h\0i", 3), "text/html; charset=utf-16le",
       "h\xEF\xBF\xBD"},
      {"replacement encoding", "anything", "text/html; charset=iso-2022-kr", "\xEF\xBF\xBD"},
      {"x-user-defined", "a\x80", "text/html; charset=x-user-defined", "a\xEF\x9E\x80"},
      {"empty page", "", "text/html; charset=shift_jis", ""},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, as all cases share one EXPECT.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkpreview_decode_page(c.bytes, c.content_type), c.text);
  }
}

}  // namespace
}  // namespace zelto::linkpreview
