/*
 * Builds a handful of fixed web pages and a generated PNG for each to show, and registers them as
 * routes on a page server. The PNG is written by hand: pixel rows go through zlib_stored into an
 * IDAT chunk, and put_chunk frames each part with its length and checksum. serve_demo_pages splits
 * each page's URL into origin and path, routes the path on the page server, and then points the
 * preview maker at that server's port for each origin.
 */
#include "tests/fake_server/demo_pages.hpp"

#include <array>
#include <set>
#include <string_view>

namespace zelto::fake {
namespace {

constexpr std::uint32_t picture_width = 480;
constexpr std::uint32_t picture_height = 252;

// The table holds the checksum step for each byte value, built on the first call, so a chunk costs
// one lookup per byte instead of eight shifts. This is the reflected CRC-32 that PNG prescribes,
// with all bits set at the start and inverted at the end.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// The most significant byte goes first, as PNG and the zlib trailer require: 480 is written as 00
// 00 01 E0.
void put_be32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// joined string.
void put_chunk(std::string& png, std::string_view type, const std::string& data) {
  put_be32(png, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  png += typed;
  put_be32(png, crc32(typed));
}

// The zlib stream of `raw` in stored (uncompressed) deflate blocks: no compressor needed.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  // These are the two Adler-32 sums over the uncompressed bytes. Taking the remainder at each step
  // keeps both below 65521, so they fit 16 bits each when joined in the trailer.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  // Testing at the end lets empty input still produce one final, empty block, without which the
  // stream would have no end.
  do {
    // A stored block gives its length in 16 bits. The 480 by 252 picture has 363132 raw bytes, so
    // it takes five full blocks and a last one of 35457.
    const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + size == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(size & 0xff);
    out += static_cast<char>(size >> 8);
    // The length is followed by its complement, both low byte first: 35457 gives 81 8A, then 7E
    // 75.
    out += static_cast<char>(~size & 0xff);
    out += static_cast<char>((~size >> 8) & 0xff);
    out.append(raw, at, size);
    at += size;
  } while (at < raw.size());
  put_be32(out, b << 16 | a);
  return out;
}

// The texts are inserted without escaping, so titles and descriptions must hold no quotes or
// markup characters.
std::string page_html(const DemoPage& page, const std::string& site, const std::string& picture) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + page.title +
         "</title><meta property=\"og:title\" content=\"" + page.title +
         "\"><meta property=\"og:description\" content=\"" + page.description +
         "\"><meta property=\"og:site_name\" content=\"" + site +
         "\"><meta property=\"og:image\" content=\"" + picture + "\"></head><body><h1>" +
         page.title + "</h1><p>" + page.description + "</p></body></html>";
}

std::string path_of(const std::string& url) {
  const auto host = url.find("://");
  return url.substr(url.find('/', host + 3));
}

std::string origin_of(const std::string& url) {
  const auto host = url.find("://");
  return url.substr(0, url.find('/', host + 3));
}

}  // namespace

const std::vector<DemoPage>& demo_pages() {
  static const std::vector<DemoPage> pages = {
      {"https://handbook.acme.example/onboarding", "Welcome to Acme: your first week",
       "Accounts, equipment, the office tour and who to ask for what."},
      {"https://status.acme.example/releases/2.4", "Release 2.4.0",
       "Faster start, a new tray icon and forty fixes. Rolling out to everyone today."},
  };
  return pages;
}

std::string demo_picture_png(std::uint32_t width, std::uint32_t height) {
  std::string raw;
  raw.reserve((width * 3 + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (std::uint32_t x = 0; x < width; ++x) {
      // The mean of the two relative positions runs from 0 in the top left corner to just under 1
      // in the bottom right, so no channel leaves the range of a byte. At 0.5 the red is 0xe0 -
      // 0x48 = 0x98.
      const double band = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2;
      // From the brand's red (E0162F) to a deep plum.
      raw += static_cast<char>(0xe0 - static_cast<int>(band * 0x90));
      raw += static_cast<char>(0x16 + static_cast<int>(band * 0x10));
      raw += static_cast<char>(0x2f + static_cast<int>(band * 0x40));
    }
  }
  std::string header;
  put_be32(header, width);
  put_be32(header, height);
  header += "\x08\x02";  // 8 bits, RGB
  // The explicit length is needed because a plain literal would end at its first zero byte. The
  // three zeros select the standard compression and filter methods and no interlacing.
  header += std::string("\0\0\0", 3);
  std::string png = "\x89PNG\r\n\x1a\n";
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", zlib_stored(raw));
  put_chunk(png, "IEND", "");
  return png;
}

void serve_demo_pages(FakeServer& pages, LinkPreviewMaker& maker) {
  const std::string picture = demo_picture_png(picture_width, picture_height);
  std::set<std::string> sites;
  for (const DemoPage& page : demo_pages()) {
    const std::string origin = origin_of(page.url);
    const std::string site = origin.substr(origin.find("://") + 3);
    const std::string picture_path = path_of(page.url) + "/picture.png";
    const std::string html = page_html(page, site, picture_path);
    // The handlers capture copies, since they answer requests after this loop's strings are gone.
    pages.route("GET", path_of(page.url), [html](const CapturedRequest&) {
      return FakeResponse::text(200, html, "text/html; charset=utf-8");
    });
    pages.route("GET", picture_path, [picture](const CapturedRequest&) {
      return FakeResponse::text(200, picture, "image/png");
    });
    sites.insert(origin);
  }
  // The set names an origin once even when several of its pages are listed.
  for (const std::string& origin : sites) maker.serve_site(origin, pages.plain_port());
}

}  // namespace zelto::fake
