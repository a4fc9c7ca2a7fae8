#pragma once
// The server's side of file bytes and their records:
//   GET v1/attachments/{id}          the record of a stored file (status, size, digest), else
//                                    the upload routes' record when they are given
//   GET v1/files/{id}                the stored file's bytes (or a complete upload's), with or
//                                    without Content-Length
//   GET v1/files/{id}/thumbnail      a stored thumbnail
//   GET v1/link-previews/{id}/image  a stored preview image
// File requests must carry "tus-resumable: 1.0.0" (else 412); an unknown id is 404 with
// "file.not_found". Faults: scripted answers per path that come before the model, and a body
// closed or stalled after n bytes.
// Threads: handlers run on the server thread, state behind a mutex.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class UploadRoutes;

struct FakeFile {
  std::string bytes;
  std::string content_type = "application/octet-stream";
  bool stated_length = true;               // false: sent chunked, without Content-Length
  std::string status = "ready";            // of the record
  std::optional<std::int64_t> size_bytes;  // of the record; none: the bytes' length
  std::optional<std::string> sha256;       // of the record; none: the bytes' digest
  bool digest_in_record = true;            // false: the record has no sha256
};

class FileRoutes {
 public:
  void add_file(const std::string& id, FakeFile file);
  void add_thumbnail(const std::string& id, std::string bytes, std::string content_type);
  void add_preview_image(const std::string& id, std::string bytes, std::string content_type);

  // The next request of that path ("v1/files/{id}" and so on) answers `response` instead of the
  // model (queued in order).
  void script_next(const std::string& path, FakeResponse response);
  // The next answer of that path sends its headers and `bytes` of its body, then closes the
  // connection (stall: holds it open until the client gives up or the server stops).
  void close_next_after(const std::string& path, std::size_t bytes);
  void stall_next_after(const std::string& path, std::size_t bytes);
  // The next answer of that path waits until `hold` is released.
  void hold_next(const std::string& path, std::shared_ptr<FakeHold> hold);

  FakeResponse attachment(const CapturedRequest& request);     // segments[0]: attachment
  FakeResponse file(const CapturedRequest& request);           // segments[0]: attachment
  FakeResponse thumbnail(const CapturedRequest& request);      // segments[0]: attachment
  FakeResponse preview_image(const CapturedRequest& request);  // segments[0]: preview

 private:
  friend void install_file_routes(FakeServer&, FileRoutes&, UploadRoutes*);

  // A change to the model's next answer of a path: cut its body, or hold it back.
  struct Change {
    FakeFault fault = FakeFault::none;
    std::size_t bytes = 0;
    std::shared_ptr<FakeHold> hold;
  };
  using Scripted = std::variant<FakeResponse, Change>;

  std::optional<Scripted> scripted(const std::string& path);
  FakeResponse serve(const std::string& path, const CapturedRequest& request,
                     const std::string& bytes, const std::string& content_type, bool stated);

  mutable std::mutex mutex_;
  std::map<std::string, FakeFile> files_;
  std::map<std::string, FakeFile> thumbnails_;
  std::map<std::string, FakeFile> preview_images_;
  std::map<std::string, std::deque<Scripted>> scripted_;
  UploadRoutes* uploads_ = nullptr;
};

// With `uploads`, complete uploads are served as files and their records answered too.
void install_file_routes(FakeServer& server, FileRoutes& routes, UploadRoutes* uploads = nullptr);

// "hex length CRLF bytes CRLF 0 CRLF CRLF": a body in one chunk.
std::string chunked_body(const std::string& bytes);

}  // namespace zelto::fake
