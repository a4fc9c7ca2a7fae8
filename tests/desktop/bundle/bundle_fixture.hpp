#pragma once
// A small bundle made in the test, compressed the way the packer does it.

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/web/bundle.hpp"

namespace zelto::desktop::testing {

inline std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

// Owns everything the table's views point at; build it once, then take table().
class FixtureBundle {
 public:
  void add(std::string path, std::string content) {
    paths_.push_back(std::move(path));
    compressed_.push_back(brotli(content));
    files_.push_back({paths_.back(), compressed_.back(), content.size()});
  }
  // Raw bytes stored as they are, for a file the build got wrong.
  void add_stored(std::string path, std::vector<std::uint8_t> bytes, std::size_t size) {
    paths_.push_back(std::move(path));
    compressed_.push_back(std::move(bytes));
    files_.push_back({paths_.back(), compressed_.back(), size});
  }
  // The stored bytes of `path` overwritten in place, so that decompressing it from now on fails.
  void spoil(std::string_view path) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].path == path) std::fill(compressed_[i].begin(), compressed_[i].end(), 0xff);
    }
  }
  void every_page_script_hash(std::string hash) {
    hash_texts_.push_back(std::move(hash));
    every_page_.push_back(hash_texts_.back());
  }
  void page_hashes(std::string path, std::vector<std::string> scripts,
                   std::vector<std::string> styles) {
    paths_.push_back(std::move(path));
    auto& s = lists_.emplace_back();
    for (auto& h : scripts) s.push_back(hash_texts_.emplace_back(std::move(h)));
    auto& t = lists_.emplace_back();
    for (auto& h : styles) t.push_back(hash_texts_.emplace_back(std::move(h)));
    pages_.push_back({paths_.back(), s, t});
  }
  const web::BundleTable& table() {
    table_ = {files_, every_page_, pages_};
    return table_;
  }

 private:
  // Deques: element addresses stay put as entries are added.
  std::deque<std::string> paths_;
  std::deque<std::vector<std::uint8_t>> compressed_;
  std::deque<std::string> hash_texts_;
  std::deque<std::vector<std::string_view>> lists_;
  std::vector<web::BundleFile> files_;
  std::vector<std::string_view> every_page_;
  std::vector<web::PageHashes> pages_;
  web::BundleTable table_;
};

}  // namespace zelto::desktop::testing
