/*
 * Picks a media type from the body's first bytes and falls back to the extension of the requested
 * path. An empty result from sniffing means "not recognised" and triggers that fallback, which
 * ends in text/html. The returned views point at string literals, so they stay valid for the whole
 * run.
 */
#include "desktop/bundle/content_type.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "base/ascii_case.hpp"

namespace zelto::desktop {
namespace {

std::string_view sniffed(std::string_view body) {
  using namespace std::string_view_literals;
  struct Signature {
    std::string_view prefix;
    std::string_view type;
  };
  // The sv suffix keeps the length of each literal. Without it "\0asm" would end at its first
  // byte, and the empty prefix would match every body.
  static constexpr std::array signatures{
      Signature{"\x89PNG\r\n\x1a\n"sv, "image/png"},
      Signature{"\xff\xd8\xff"sv, "image/jpeg"},
      Signature{"GIF87a"sv, "image/gif"},
      Signature{"GIF89a"sv, "image/gif"},
      Signature{"wOF2"sv, "application/font-woff"},
      Signature{"wOFF"sv, "application/font-woff"},
      Signature{"ID3"sv, "audio/mpeg"},
      Signature{"\0asm"sv, "application/wasm"},
  };
  for (const auto& signature : signatures) {
    if (body.starts_with(signature.prefix)) return signature.type;
  }
  // RIFF also wraps other formats such as WAV, so the form name after the four size bytes decides:
  // offset 8 plus 4 characters needs 12 bytes.
  if (body.size() >= 12 && body.starts_with("RIFF") && body.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  // An MPEG audio frame without a tag: eleven sync bits, layer III.
  if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xff &&
      (static_cast<unsigned char>(body[1]) & 0xe6) == 0xe2) {
    return "audio/mpeg";
  }
  std::string_view text = body;
  // A byte-order mark and white space may precede the markup. HTML that opens with something else,
  // such as a comment, is left to the extension.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  if (base::ascii_istarts_with(text, "<!doctype html") || base::ascii_istarts_with(text, "<html")) {
    return "text/html";
  }
  return {};
}

std::string_view by_extension(std::string_view path) {
  // Only the last path segment counts, so the dot in "v1.2/about" is no extension and the result
  // is text/html. "app.min.JS" is cut at its last dot and lowered to "js".
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string extension = base::ascii_lower(name.substr(dot + 1));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> types{{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"svg", "image/svg+xml"},
      {"woff2", "application/font-woff"},
      {"woff", "application/font-woff"},
      {"mp3", "audio/mpeg"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"wasm", "application/wasm"},
      {"txt", "text/plain"},
  }};
  for (const auto& [known, type] : types) {
    if (extension == known) return type;
  }
  return "text/html";
}

}  // namespace

// Contents win over the name: a PNG body requested as "logo.jpg" is reported as image/png.
std::string_view content_type_for(std::string_view request_path, std::string_view body) {
  const auto type = sniffed(body);
  return type.empty() ? by_extension(request_path) : type;
}

}  // namespace zelto::desktop
