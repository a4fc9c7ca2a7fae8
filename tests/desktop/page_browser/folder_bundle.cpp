/*
 * Walks a folder tree in sorted order, compresses each regular file and hashes the inline scripts
 * and styles of its .html files, then lays a table of views over the result. The work has two
 * phases: the owned strings and bytes are all stored first, and the views into them are taken
 * after that, since a growing vector would move what they point at. The table borrows from the
 * bundle and ends with it.
 */
#include "tests/desktop/page_browser/folder_bundle.hpp"

#include <brotli/encode.h>

#include <algorithm>

#include "core/base/whole_file.hpp"
#include "desktop/web/page_hashes.hpp"

namespace zelto::desktop::test {
namespace {

namespace fs = std::filesystem;

// Fast rather than small: the table is made anew for every browser session.
constexpr int brotli_quality = 1;

bool compress(const std::string& input, std::vector<std::uint8_t>& out) {
  // Brotli writes into a buffer it is given, so out starts at the worst-case size; size goes in as
  // that capacity and comes back as the bytes written.
  out.resize(BrotliEncoderMaxCompressedSize(input.size()));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(brotli_quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             input.size(), reinterpret_cast<const std::uint8_t*>(input.data()),
                             &size, out.data())) {
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace

std::unique_ptr<FolderBundle> FolderBundle::read(const fs::path& root, std::string& error) {
  std::error_code listing;
  std::vector<fs::path> sources;
  for (fs::recursive_directory_iterator it(root, listing), end; !listing && it != end;
       it.increment(listing)) {
    if (it->is_regular_file()) sources.push_back(it->path());
  }
  if (listing) {
    error = "cannot list " + root.string() + ": " + listing.message();
    return nullptr;
  }
  // Directory iteration has no set order; sorting gives the same folder the same table each time.
  std::sort(sources.begin(), sources.end());

  std::unique_ptr<FolderBundle> bundle(new FolderBundle());
  std::vector<std::size_t> sizes;
  for (const auto& source : sources) {
    const auto read = core::read_whole_file(source);
    std::vector<std::uint8_t> compressed;
    if (!read || !compress(*read, compressed)) {
      error = "cannot read " + source.string();
      return nullptr;
    }
    const std::string& content = *read;
    // dist/assets/a.js under the root dist becomes /assets/a.js.
    std::string path = "/" + source.lexically_relative(root).generic_string();
    if (path.ends_with(".html")) {
      Page page{path, {}, {}, {}, {}};
      for (auto& body : web::inline_bodies(content, "script")) {
        page.script_hashes.push_back(web::policy_hash(body));
      }
      for (auto& body : web::inline_bodies(content, "style")) {
        page.style_hashes.push_back(web::policy_hash(body));
      }
      bundle->pages_.push_back(std::move(page));
    }
    bundle->paths_.push_back(std::move(path));
    bundle->compressed_.push_back(std::move(compressed));
    sizes.push_back(content.size());
  }
  if (std::find(bundle->paths_.begin(), bundle->paths_.end(), "/index.html") ==
      bundle->paths_.end()) {
    error = root.string() + " has no index.html; build the page first";
    return nullptr;
  }

  // paths_ and compressed_ are complete here. Views taken while paths_ still grew could dangle, as
  // a short string keeps its characters inside the moved object.
  for (std::size_t i = 0; i < bundle->paths_.size(); ++i) {
    bundle->files_.push_back({bundle->paths_[i], bundle->compressed_[i], sizes[i]});
  }
  // By reference: the views must point at the stored hashes, not at a loop copy.
  for (auto& page : bundle->pages_) {
    page.script_views.assign(page.script_hashes.begin(), page.script_hashes.end());
    page.style_views.assign(page.style_hashes.begin(), page.style_hashes.end());
    bundle->page_table_.push_back({page.path, page.script_views, page.style_views});
  }
  bundle->table_ = web::BundleTable{bundle->files_, {}, bundle->page_table_};
  return bundle;
}

}  // namespace zelto::desktop::test
