// Content types: signature first, then the requested path's extension.

#include "desktop/bundle/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelto::desktop {
namespace {

TEST(ContentType, by_signature_then_by_extension) {
  using namespace std::string_literals;
  struct Case {
    std::string path;
    std::string body;
    std::string_view type;
  };
  const Case cases[] = {
      {"/index.html", "<!doctype html><html></html>", "text/html"},
      {"/a.js", "export {}", "text/javascript"},
      {"/a.MJS", "export {}", "text/javascript"},
      {"/a.css", "p{}", "text/css"},
      {"/a.svg", "<svg/>", "image/svg+xml"},
      {"/a.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      {"/a.woff2", "wOF2\0\1"s, "application/font-woff"},
      {"/a.mp3", "ID3\4"s, "audio/mpeg"},
      {"/a.mp3", "\xff\xfb\x90\x64"s, "audio/mpeg"},
      {"/a.json", "{}", "application/json"},
      // A known signature wins over the extension asked for.
      {"/missing.js", "\n <!DOCTYPE HTML>", "text/html"},
      {"/a.bin", "\x89PNG\r\n\x1a\n...."s, "image/png"},
      {"/a", "\xff\xd8\xff\xe0"s, "image/jpeg"},
      {"/a", "RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
      // Unknown or no extension: the entry page's type.
      {"/chat/42", "anything", "text/html"},
      {"/a.unknown", "anything", "text/html"},
      {"/dir.d/file", "anything", "text/html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for(c.path, c.body), c.type) << c.path;
  }
}

}  // namespace
}  // namespace zelto::desktop
