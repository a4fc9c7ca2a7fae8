#pragma once
// What a preview shows of a web page, read from the head of its HTML without building a tree.

#include <optional>
#include <string>
#include <string_view>

namespace zelto::linkpreview {

struct PageMeta {
  std::optional<std::string> title;        // at most 200 characters
  std::optional<std::string> description;  // at most 300 characters
  std::optional<std::string> site_name;    // at most 80 characters
  // As written in the page (it may be relative), references decoded and trimmed; at most 2048
  // bytes, a longer one is dropped.
  std::optional<std::string> image;

  friend bool operator==(const PageMeta&, const PageMeta&) = default;
};

// Reads the title element and the Open Graph, Twitter card and description meta tags before the
// body tag, skipping comments and the insides of script, style, noscript and template. The Open
// Graph value wins, then the Twitter card's, then the plain one. Never fails.
PageMeta linkpreview_page_meta(std::string_view text);

}  // namespace zelto::linkpreview
