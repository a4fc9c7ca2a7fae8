/*
 * Serves sticker files and records that were stored beforehand, looked up by the id in the request
 * path. Files and records sit in two separate maps, so an id can have a record without a file or
 * the reverse. One mutex covers both, so entries may be added while the server answers.
 */
#include "tests/fake_server/sticker_file_routes.hpp"

#include <utility>

#include "tests/fake_server/file_routes.hpp"

namespace zelto::fake {

void StickerFileRoutes::add_file(const std::string& id, FakeStickerFile file) {
  std::lock_guard lock(mutex_);
  files_[id] = std::move(file);
}

void StickerFileRoutes::add_info(const std::string& id, std::string json) {
  std::lock_guard lock(mutex_);
  infos_[id] = std::move(json);
}

FakeResponse StickerFileRoutes::file(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(request.segments.at(0));
  if (it == files_.end()) return FakeResponse::problem(404, "sticker.not_found");
  const FakeStickerFile& file = it->second;
  if (file.stated_length) return FakeResponse::text(200, file.bytes, file.content_type);
  // The header must go with the chunked body: it tells the client to undo the chunk framing, which
  // would otherwise be taken for file contents.
  return FakeResponse::text(200, chunked_body(file.bytes), file.content_type)
      .with_header("Transfer-Encoding", "chunked");
}

FakeResponse StickerFileRoutes::info(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  auto it = infos_.find(request.segments.at(0));
  if (it == infos_.end()) return FakeResponse::problem(404, "sticker.not_found");
  return FakeResponse::json(200, it->second);
}

// The handlers keep a reference to `routes`, which must outlive the server's use of it.
void install_sticker_file_routes(FakeServer& server, StickerFileRoutes& routes) {
  server.route_pattern("GET", "v1/stickers/*/file",
                       [&routes](const CapturedRequest& r) { return routes.file(r); });
  server.route_pattern("GET", "v1/stickers/*",
                       [&routes](const CapturedRequest& r) { return routes.info(r); });
}

}  // namespace zelto::fake
