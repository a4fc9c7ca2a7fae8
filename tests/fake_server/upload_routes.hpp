#pragma once
// The server's side of resumable uploads (tus 1.0.0, as far as the client uses it):
//   POST   v1/uploads/         Upload-Length, Upload-Metadata: 201 with Location
//                              "/v1/uploads/{id}" and Qz-Attachment-Id {id}
//   HEAD   v1/uploads/{id}     Upload-Offset and Upload-Length
//   PATCH  v1/uploads/{id}     application/offset+octet-stream at Upload-Offset: 204 with the new
//                              Upload-Offset; 409 when the offset is not the one held
//   DELETE v1/uploads/{id}     204
//   GET    v1/attachments/{id} the upload's attachment record; its status is "ready" once every
//                              byte is held ("uploading" before), or the next of a scripted list
//   GET    v1/files/limits     the upload limits given (a JSON object); 404 until some are given
// Every request must carry "tus-resumable: 1.0.0" (else 412). An unknown or deleted upload is
// 404. Faults: scripted answers per method that come before the model, and a PATCH cut after n
// bytes, which keeps those bytes and closes the connection without an answer.
// Threads: handlers run on the server thread, state behind a mutex.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/server_clock.hpp"

namespace zelto::fake {

struct FakeUpload {
  std::string id;
  std::uint64_t length = 0;
  std::string metadata;  // the Upload-Metadata header as sent
  std::string bytes;     // what the server holds
  bool deleted = false;
  std::string created_at = "2025-03-01T12:00:00Z";
};

// One key's value in an upload's metadata ("key base64,key base64,..."), decoded; "" when absent.
std::string upload_metadata_value(const FakeUpload& upload, const std::string& key);

class UploadRoutes {
 public:
  // The next request of that method answers `response` instead of the model (queued in order).
  void script_next(std::string method, FakeResponse response);
  // The next PATCH keeps only its first `bytes` body bytes and gets no answer.
  void cut_next_patch_after(std::size_t bytes);
  // The statuses the attachment's record answers, one per request; the last one repeats.
  void script_status(const std::string& id, std::vector<std::string> statuses);
  // New uploads are stamped by this clock (by default one fixed time).
  void set_clock(std::shared_ptr<ServerClock> clock);
  // What GET v1/files/limits answers from now on.
  void set_limits(std::string limits_json);
  // Leaves Qz-Attachment-Id out of the creation answers (the Location then names the upload).
  void set_attachment_id_header(bool sent);

  std::vector<FakeUpload> uploads() const;  // in creation order
  std::optional<FakeUpload> upload(const std::string& id) const;
  // Body bytes of every PATCH received, cut ones included.
  std::uint64_t patched_bytes() const;

  FakeResponse create(const CapturedRequest& request);
  FakeResponse head(const CapturedRequest& request);        // segments[0]: upload
  FakeResponse patch(const CapturedRequest& request);       // segments[0]: upload
  FakeResponse remove(const CapturedRequest& request);      // segments[0]: upload
  FakeResponse attachment(const CapturedRequest& request);  // segments[0]: attachment
  FakeResponse limits(const CapturedRequest& request);

 private:
  std::optional<FakeResponse> scripted(const std::string& method);
  FakeUpload* find(const std::string& id);

  mutable std::mutex mutex_;
  std::shared_ptr<ServerClock> clock_;
  std::vector<FakeUpload> uploads_;
  std::map<std::string, std::deque<FakeResponse>> scripted_;
  std::map<std::string, std::deque<std::string>> statuses_;
  std::optional<std::size_t> cut_after_;
  std::optional<std::string> limits_;
  bool attachment_id_header_ = true;
  std::uint64_t patched_bytes_ = 0;
  std::uint64_t next_id_ = 1;
};

void install_upload_routes(FakeServer& server, UploadRoutes& routes);

}  // namespace zelto::fake
