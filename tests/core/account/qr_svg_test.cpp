/*
 * Checks the QR encoder's SVG output at three depths: exact bytes against a stored file, geometry
 * against a table of sizes, and meaning by drawing the image and reading it back with outside
 * tools. The helpers pick single attributes and the first drawn square out of the text by plain
 * string search, so they depend on how the encoder spells its output. The data URI form is checked
 * against the same document function.
 */
#include "core/qr/qr_svg.hpp"

#include <gtest/gtest.h>

#include "support/required_tool.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/base/base64.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed encoding is recorded without stopping the test, and the empty text returned then fails
// the caller's comparison as well.
std::string svg_of(const std::string& text) {
  auto svg = qr_svg_document(text);
  EXPECT_TRUE(svg.ok()) << (svg.ok() ? "" : std::string(svg.error().message()));
  return svg.ok() ? *svg : std::string();
}

// The leading space in the key keeps "width" from matching the tail of a longer name such as
// "stroke-width". The first match wins, and an absent attribute gives an empty text.
std::string attribute(const std::string& svg, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const auto start = svg.find(key);
  if (start == std::string::npos) return {};
  const auto begin = start + key.size();
  return svg.substr(begin, svg.find('"', begin) - begin);
}

// Cuts from the start of the path data through the first "z", inclusive, which is one closed
// square.
std::string first_subpath(const std::string& svg) {
  const std::string marker = R"(<path fill="#000" d=")";
  const auto begin = svg.find(marker) + marker.size();
  return svg.substr(begin, svg.find('z', begin) + 1 - begin);
}

TEST(QrSvg, one_text_gives_these_bytes) {
  // Written once by this encoder and read back by a QR reader; the bytes must stay.
  const std::string golden =
      read_file(fs::path(ZELTO_TESTDATA_DIR).parent_path() / "core" / "account" / "zelto_v1.svg");
  // A file that cannot be opened reads as empty; stopping here tells that apart from changed
  // bytes.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(svg_of("zelto"), golden);
}

TEST(QrSvg, the_smallest_version_sets_module_and_image_size) {
  struct Case {
    std::size_t letters;
    int version;
    int module;
    int width;
  };
  // Modules shrink as the symbol grows: version 1 is drawn at 7 units a module, version 40 at 2.
  // Seven more letters, from 100 to 107, move the text from version 6 to 7.
  const Case cases[] = {
      {1, 1, 7, 203}, {14, 1, 7, 203}, {100, 6, 5, 245}, {107, 7, 4, 212}, {2300, 40, 2, 370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const std::string svg = svg_of(std::string(c.letters, 'q'));
    const std::string width = std::to_string(c.width);
    EXPECT_EQ(attribute(svg, "width"), width);
    EXPECT_EQ(attribute(svg, "height"), width);
    EXPECT_EQ(attribute(svg, "viewBox"), "0 0 " + width + " " + width);
    // Ties the table to the QR size rule, with a quiet zone of four modules on both sides. For
    // version 6, 245 / 5 = 49 modules, less 8 is 41, which is 17 + 4 * 6.
    EXPECT_EQ((c.width / c.module) - 8, 17 + 4 * c.version);
    // The finder pattern's top-left module, just inside the quiet zone.
    const std::string at = std::to_string(4 * c.module);
    const std::string size = std::to_string(c.module);
    // With 7 units a module the square starts at 4 * 7 = 28, so the expected text is "M28
    // 28h7v7h-7z".
    EXPECT_EQ(first_subpath(svg),
              "M" + at + " " + at + "h" + size + "v" + size + "h-" + size + "z");
  }
}

TEST(QrSvg, refuses_what_no_symbol_holds_or_the_encoder_would_cut) {
  // The explicit length 12 keeps the NUL and what follows it; built from the literal alone, the
  // string would end after "before".
  const std::string refused[] = {std::string(2400, 'q'), std::string("before\0after", 12)};
  for (const std::string& text : refused) {
    auto uri = qr_svg_data_uri(text);
    ASSERT_FALSE(uri.ok());
    EXPECT_EQ(err_code(uri.error()), "client.protocol");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(uri.error().message().rfind("qr: ", 0), 0u) << uri.error().message();
  }
}

TEST(QrSvg, the_data_uri_holds_the_document_in_base64) {
  auto uri = qr_svg_data_uri("zelto");
  ASSERT_TRUE(uri.ok());
  const std::string prefix = "data:image/svg+xml;base64,";
  ASSERT_EQ(uri->rfind(prefix, 0), 0u);
  auto bytes = base64_decode(uri->substr(prefix.size()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), svg_of("zelto"));
}

// The image drawn by an SVG renderer reads back as the text in a QR reader.
TEST(QrSvg, drawn_image_decodes_back_to_its_text) {
  ZELTO_REQUIRE_TOOL("rsvg-convert");
  ZELTO_REQUIRE_TOOL("zbarimg");
  std::random_device seed;
  // The random number gives each run its own directory, so runs side by side do not overwrite each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("zelto-qr-" + std::to_string(seed()));
  fs::create_directories(dir);
  const std::string texts[] = {
      "otpauth://totp/Zelto:alice?secret=JBFHX9CSUMMI2IFV&issuer=Zelto",
      "caf\xc3\xa9 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
      std::string(300, '7'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the converter opens it.
    std::ofstream(dir / "code.svg", std::ios::binary) << svg_of(text);
    const std::string draw = "rsvg-convert -o '" + (dir / "code.png").string() + "' '" +
                             (dir / "code.svg").string() + "'";
    ASSERT_EQ(std::system(draw.c_str()), 0);
    const std::string read = "zbarimg --raw -q -Sbinary '" + (dir / "code.png").string() +
                             "' 2>/dev/null > '" + (dir / "read.txt").string() + "'";
    ASSERT_EQ(std::system(read.c_str()), 0);
    std::string decoded = read_file(dir / "read.txt");
    // The reader may end its output with a line feed that is not part of the code; none of the
    // texts ends in one, so dropping it loses nothing.
    if (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
    EXPECT_EQ(decoded, text);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zelto::core
