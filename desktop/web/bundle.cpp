/*
 * Looks up embedded page files and their policy hashes in a BundleTable by exact path. Bundle
 * holds only a pointer to the table, which must outlive it; get decompresses into a fresh string,
 * and the hash lists are copied out.
 */
#include "desktop/web/bundle.hpp"

#include <brotli/decode.h>

namespace zelto::desktop::web {

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed,
                                             std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  // The size is recorded at build time, so one call into a buffer of that size suffices.
  const auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  // `decoded` went in as the buffer's capacity and comes back as the bytes produced, so output
  // shorter than the recorded size is refused too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
  return out;
}

std::optional<std::string> Bundle::get(std::string_view path) const {
  for (const auto& file : table_->files) {
    if (file.path == path) return brotli_decompress(file.compressed, file.size);
  }
  return std::nullopt;
}

const PageHashes* Bundle::page(std::string_view path) const {
  for (const auto& page : table_->pages) {
    if (page.path == path) return &page;
  }
  return nullptr;
}

std::vector<std::string> Bundle::script_hashes_for(std::string_view path) const {
  std::vector<std::string> hashes;
  // A path without an entry of its own still receives the shared hashes.
  if (const auto* own = page(path)) {
    hashes.assign(own->script_hashes.begin(), own->script_hashes.end());
  }
  hashes.insert(hashes.end(), table_->script_hashes.begin(), table_->script_hashes.end());
  return hashes;
}

std::vector<std::string> Bundle::style_hashes_for(std::string_view path) const {
  std::vector<std::string> hashes;
  // The table has no shared style hashes, so a path without its own entry gets an empty list.
  if (const auto* own = page(path)) {
    hashes.assign(own->style_hashes.begin(), own->style_hashes.end());
  }
  return hashes;
}

}  // namespace zelto::desktop::web
