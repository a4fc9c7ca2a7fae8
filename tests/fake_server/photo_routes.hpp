#pragma once
// The server's side of profile, space and chat photos:
//   PUT    v1/me/photo, v1/spaces/{id}/photo, v1/conversations/{id}/photo
//          {"attachment_id"}: the photo is set; the account's own answers the caller's record
//          (as GET v1/me does), the others 204
//   DELETE the same paths, no body: the photo is removed, answered the same way
//   GET    v1/photos/{id}?size=N   with `uploads`: the picture of a photo that was set, as it was
//          uploaded (whatever the size asked; the server keeps one size)
// A photo that is set is the account's (its `photo` in v1/me and in its user record) or the
// chat's (in its row and details), {"id": the attachment id, "updated_at"} by the model's clock.
// Scripted: the next PUTs answer 409 "file.not_ready" (the scan is not done) a given number of
// times. Every request that got past the bearer check is kept. Threads: handlers run on the
// server thread; the state is behind a mutex.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::fake {

struct PhotoChange {
  std::string method;                        // "PUT" or "DELETE"
  std::string path;                          // e.g. "/v1/spaces/…/photo"
  std::optional<std::string> attachment_id;  // a PUT's
  bool taken = false;                        // false: answered "file.not_ready"
};

class PhotoRoutes {
 public:
  // `uploads`, when given, must outlive the routes.
  PhotoRoutes(AuthModel& auth, ChatModel& chats, const UploadRoutes* uploads = nullptr)
      : auth_(auth), chats_(chats), uploads_(uploads) {}

  // The next `count` PUTs answer "file.not_ready".
  void set_not_ready(int count);
  std::vector<PhotoChange> changes() const;

  FakeResponse change(const CapturedRequest& request);
  FakeResponse picture(const CapturedRequest& request);  // segments[0]: photo id

 private:
  friend void install_photo_routes(FakeServer&, PhotoRoutes&);

  AuthModel& auth_;
  ChatModel& chats_;
  const UploadRoutes* uploads_;
  mutable std::mutex mutex_;
  int not_ready_ = 0;
  std::vector<PhotoChange> changes_;
};

// `routes` must outlive the server's use of it.
void install_photo_routes(FakeServer& server, PhotoRoutes& routes);

}  // namespace zelto::fake
