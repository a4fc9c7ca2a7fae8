#pragma once
// The server's registration of an uploaded file as a sticker of a pack:
//   POST v1/sticker-packs/{id}/stickers {"upload_id","emoji"}
// The upload must be one the upload routes hold in full (else 404 "file.not_found"); the
// sticker is then made by the sticker model's add operation, which answers the Sticker or the
// model's refusal. Faults: the next registrations answer "file.not_ready" (409), and scripted
// answers come before the model. Every request is answered for alice's bearer token only.
// Threads: handlers run on the server thread, state behind a mutex.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/sticker_model.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::fake {

struct StickerRegistration {
  std::string pack_id;
  std::string body;  // as sent
  bool taken = false;
};

// Makes the sticker from a whole upload: the answer to give (the Sticker or a refusal).
using StickerAdd = std::function<FakeResponse(const std::string& pack_id, const FakeUpload& upload,
                                              const std::string& emoji)>;

// The model's add operation: the sticker appended to the pack, sized as the upload; 404
// "sticker_pack.not_found" for a pack the model does not hold.
StickerAdd sticker_model_add(StickerModel& model);

class StickerUploadRoutes {
 public:
  StickerUploadRoutes(ChatModel& chats, UploadRoutes& uploads, StickerAdd add)
      : chats_(chats), uploads_(uploads), add_(std::move(add)) {}

  // The next `count` registrations answer "file.not_ready".
  void set_not_ready(int count);
  // The next registration answers `response` (queued in order).
  void script_next(FakeResponse response);
  std::vector<StickerRegistration> registrations() const;

  FakeResponse register_sticker(const CapturedRequest& request);  // segments[0]: the pack

 private:
  ChatModel& chats_;
  UploadRoutes& uploads_;
  StickerAdd add_;
  mutable std::mutex mutex_;
  int not_ready_ = 0;
  std::deque<FakeResponse> scripted_;
  std::vector<StickerRegistration> registrations_;
};

// `routes` must outlive the server's use of it.
void install_sticker_upload_routes(FakeServer& server, StickerUploadRoutes& routes);

}  // namespace zelto::fake
