// The leak scan of the encrypted-chat tests finds a marker behind every encoding a request, a
// frame or a file could hide it in; a scan that missed one would pass a leak.

#include "tests/support/marker_scan.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zelto::testing_support {
namespace {

// Plants a known marker in texts, a header, a frame and files, hands them to a MarkerScan and asks
// clean(), or findings() where the place of the find matters. Three helpers build the encoded
// inputs, so the marker cannot be read directly in what they return. One test goes the other way
// and feeds decodable text without the marker, which a scan that flagged everything would fail.
// The tests share nothing but this constant.
constexpr const char* marker = "mkQ7vTz2Lp9x";

// Bits collect in a buffer and leave six at a time from the top. Old bits shifted out of the
// unsigned are harmless, because at most 14 low bits are still needed.
std::string base64(std::string_view bytes, bool url) {
  const char* alphabet = url ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                             : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const unsigned char c : bytes) {
    bits = (bits << 8) | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += alphabet[(bits >> count) & 0x3f];
    }
  }
  // Left-over bits are padded with zeros to a full six. The single byte "x" is 01111000: 011110
  // gives 'e', the last 00 becomes 000000 and gives 'A', and padding makes it "eA==". The URL form
  // stays unpadded.
  if (count > 0) out += alphabet[(bits << (6 - count)) & 0x3f];
  while (!url && out.size() % 4 != 0) out += '=';
  return out;
}

std::string json_escaped_all(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    char unit[8];
    // The unsigned char keeps a byte such as 0xff from widening to a negative number and printing
    // as ffffffff.
    std::snprintf(unit, sizeof unit, "\\u%04x", c);
    out += unit;
  }
  return out;
}

std::string percent_encoded_all(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    char unit[4];
    // "%6D" for 'm' and its terminating zero fill the four bytes exactly.
    std::snprintf(unit, sizeof unit, "%%%02X", c);
    out += unit;
  }
  return out;
}

TEST(MarkerScanTest, finds_a_marker_behind_every_encoding) {
  const std::string m = marker;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"raw", "{\"text\":\"hello " + m + "\"}"},
      {"JSON escapes", "{\"text\":\"" + json_escaped_all(m) + "\"}"},
      {"percent-encoded", "/v1/search?q=" + percent_encoded_all("a " + m)},
      {"base64 at offset 0", base64(m + " and more", false)},
      {"base64 at offset 1", base64("x" + m + " and more", false)},
      {"base64 at offset 2", base64("xy" + m + " and more", false)},
      {"base64url inside JSON", "{\"blob\":\"" + base64("\xff\xfe" + m + "\xfb", true) + "\"}"},
      {"Upload-Metadata", "filename " + base64("photo-" + m + ".jpg", false) + ",filetype " +
                              base64("image/jpeg", false)},
  };
  for (const auto& c : cases) {
    // A new scan per case keeps a find in one encoding from hiding a miss in the next.
    MarkerScan scan({m});
    scan.text("case", c.text);
    EXPECT_FALSE(scan.clean()) << c.name << ": " << c.text;
  }
}

TEST(MarkerScanTest, stays_clean_on_ciphertext_and_other_text) {
  MarkerScan scan({marker});
  scan.text("case", "{\"ciphertext\":\"" + base64("\x01\x02\x03 unrelated bytes", false) +
                        "\",\"q\":\"%41%42\",\"u\":\"\\u0041\"}");
  EXPECT_TRUE(scan.clean()) << scan.report();
}

TEST(MarkerScanTest, reads_every_part_of_a_request_and_every_frame) {
  fake::CapturedRequest request;
  request.method = "PATCH";
  request.path = "/v1/uploads/1";
  request.target = "/v1/uploads/1";
  request.headers = {{"upload-metadata", "name " + base64(std::string(marker), false)}};
  MarkerScan headers({marker});
  headers.requests({request});
  ASSERT_EQ(headers.findings().size(), 1u) << headers.report();
  EXPECT_NE(headers.findings()[0].where.find("header upload-metadata"), std::string::npos);

  MarkerScan frames({marker});
  frames.frames({{std::string("{\"t\":\"") + marker + "\"}", false}});
  EXPECT_FALSE(frames.clean());
}

TEST(MarkerScanTest, walks_a_folder_but_for_the_files_it_is_told_may_hold_one) {
  // mkdtemp writes the real name over the X's, so the root path is taken from the string only
  // after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "marker-scan-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::create_directories(root / "cache" / "deep");
  std::filesystem::create_directories(root / "e2e-files");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // scan reads it.
  std::ofstream(root / "cache" / "deep" / "page.json") << "{\"x\":\"" << marker << "\"}";
  std::ofstream(root / "e2e-files" / "photo.jpg") << "bytes " << marker;

  MarkerScan scan({marker});
  // True means skip the file. One finding in total shows both that the nested page was reached and
  // that the photo was left out.
  scan.folder(root, [](const std::filesystem::path& p) {
    return p.parent_path().filename() == "e2e-files";
  });
  ASSERT_EQ(scan.findings().size(), 1u) << scan.report();
  EXPECT_NE(scan.findings()[0].where.find("page.json"), std::string::npos);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zelto::testing_support
