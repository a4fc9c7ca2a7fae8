#pragma once
// The server's side of sticker files and records:
//   GET v1/stickers/{id}/file   a stored sticker file with its content type, with or without
//                               Content-Length; an unknown id is 404 "sticker.not_found"
//   GET v1/stickers/{id}        a stored sticker record ({sticker, pack}) as given
// Threads: handlers run on the server thread, state behind a mutex.

#include <map>
#include <mutex>
#include <string>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct FakeStickerFile {
  std::string bytes;
  std::string content_type;
  bool stated_length = true;  // false: sent chunked, without Content-Length
};

class StickerFileRoutes {
 public:
  void add_file(const std::string& id, FakeStickerFile file);
  void add_info(const std::string& id, std::string json);

  FakeResponse file(const CapturedRequest& request);  // segments[0]: sticker
  FakeResponse info(const CapturedRequest& request);  // segments[0]: sticker

 private:
  mutable std::mutex mutex_;
  std::map<std::string, FakeStickerFile> files_;
  std::map<std::string, std::string> infos_;
};

void install_sticker_file_routes(FakeServer& server, StickerFileRoutes& routes);

}  // namespace zelto::fake
