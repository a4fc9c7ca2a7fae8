#pragma once
// A page build read from its folder at start-up into the table the program compiles in: every
// file Brotli-compressed under "/" plus its relative path, with each page's inline script and
// style hashes. The program's own asset server then serves it, so a page change is tested
// without rebuilding the C++.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/web/bundle.hpp"

namespace zelto::desktop::test {

class FolderBundle {
 public:
  // Fails with a message naming the cause: an unreadable folder or file, or no index.html.
  static std::unique_ptr<FolderBundle> read(const std::filesystem::path& root, std::string& error);

  const web::BundleTable& table() const { return table_; }

 private:
  struct Page {
    std::string path;
    std::vector<std::string> script_hashes;
    std::vector<std::string> style_hashes;
    std::vector<std::string_view> script_views;
    std::vector<std::string_view> style_views;
  };

  FolderBundle() = default;

  // Owned storage; the table's spans and views point into it, so it never moves once built.
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<web::BundleFile> files_;
  std::vector<Page> pages_;
  std::vector<web::PageHashes> page_table_;
  web::BundleTable table_;
};

}  // namespace zelto::desktop::test
