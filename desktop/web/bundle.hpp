#pragma once
// The page's files, Brotli-compressed at build time and compiled into the program, with the
// script hashes its security policy allows. Nothing of the page is read from disk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::desktop::web {

struct BundleFile {
  std::string_view path;  // begins with "/"
  std::span<const std::uint8_t> compressed;
  std::size_t size;  // decompressed
};

// Hashes ("'sha256-...'") of the inline scripts and styles of one page.
struct PageHashes {
  std::string_view path;
  std::span<const std::string_view> script_hashes;
  std::span<const std::string_view> style_hashes;
};

struct BundleTable {
  std::span<const BundleFile> files;
  std::span<const std::string_view> script_hashes;  // allowed on every page
  std::span<const PageHashes> pages;
};

// The table generated from the page build (or from the test bundle when there is none).
const BundleTable& embedded_table();

class Bundle {
 public:
  explicit Bundle(const BundleTable& table) : table_(&table) {}

  // Decompressed anew on every call; nothing when the path is not in the table.
  std::optional<std::string> get(std::string_view path) const;
  // Every path with its compressed bytes, in table order.
  std::span<const BundleFile> files() const { return table_->files; }
  // The page's own hashes followed by those allowed on every page.
  std::vector<std::string> script_hashes_for(std::string_view path) const;
  std::vector<std::string> style_hashes_for(std::string_view path) const;

 private:
  const PageHashes* page(std::string_view path) const;
  const BundleTable* table_;
};

// Fails (nothing) on corrupt input or when the output is not exactly `size` bytes.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed,
                                             std::size_t size);

}  // namespace zelto::desktop::web
