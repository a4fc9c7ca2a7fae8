/*
 * Answers GET requests for files, their records, thumbnails and preview images from maps that
 * tests fill, with one mutex guarding the maps and the scripted changes. The install function
 * binds each route to a handler, which finds the entry by the id in the path. Handlers that send
 * bytes share one helper, which builds the normal answer and then lets the path's next scripted
 * entry replace or alter it. Ids with no stored file can fall back to the upload routes when these
 * are given.
 */
#include "tests/fake_server/file_routes.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <utility>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::fake {
namespace {

// Writes each digest byte as two lower-case digits, zero-padded, so 0x0a becomes "0a" and the 32
// bytes of SHA-256 become 64 characters. The three-character buffer holds the two digits and the
// terminating null.
std::string sha256_hex(const std::string& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

FakeResponse not_found() { return FakeResponse::problem(404, "file.not_found"); }

}  // namespace

std::string chunked_body(const std::string& bytes) {
  // A chunk of size zero ends a chunked body, so empty input must be the terminator alone. The
  // general form below would put a second "0" chunk after the end, as stray bytes on the
  // connection.
  if (bytes.empty()) return "0\r\n\r\n";
  char length[32];
  // The size is in hex: 26 bytes are sent as "1a", CRLF, the bytes, CRLF and the terminator.
  std::snprintf(length, sizeof length, "%zx\r\n", bytes.size());
  return length + bytes + "\r\n0\r\n\r\n";
}

void FileRoutes::add_file(const std::string& id, FakeFile file) {
  std::lock_guard lock(mutex_);
  // Adding an id again replaces the earlier file.
  files_[id] = std::move(file);
}

void FileRoutes::add_thumbnail(const std::string& id, std::string bytes, std::string content_type) {
  std::lock_guard lock(mutex_);
  thumbnails_[id] = FakeFile{std::move(bytes), std::move(content_type)};
}

void FileRoutes::add_preview_image(const std::string& id, std::string bytes,
                                   std::string content_type) {
  std::lock_guard lock(mutex_);
  preview_images_[id] = FakeFile{std::move(bytes), std::move(content_type)};
}

// The path is a plain map key and must be spelled as the handlers build it, without a leading
// slash: "v1/files/a", not "/v1/files/a".
void FileRoutes::script_next(const std::string& path, FakeResponse response) {
  std::lock_guard lock(mutex_);
  scripted_[path].push_back(std::move(response));
}

void FileRoutes::close_next_after(const std::string& path, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  // The count applies to the body as sent. For a 26-byte file sent chunked, a cut after 10 bytes
  // passes the 4 bytes of the size line and 6 bytes of the file.
  scripted_[path].push_back(Change{FakeFault::close_mid_body, bytes, nullptr});
}

void FileRoutes::stall_next_after(const std::string& path, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  scripted_[path].push_back(Change{FakeFault::stall_mid_body, bytes, nullptr});
}

void FileRoutes::hold_next(const std::string& path, std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  scripted_[path].push_back(Change{FakeFault::none, 0, std::move(hold)});
}

// Takes the oldest entry off the path's queue, so each one serves a single request. The caller
// must already hold the mutex. A used-up queue stays in the map, hence the test for empty as well
// as for missing.
std::optional<FileRoutes::Scripted> FileRoutes::scripted(const std::string& path) {
  auto it = scripted_.find(path);
  if (it == scripted_.end() || it->second.empty()) return std::nullopt;
  Scripted next = std::move(it->second.front());
  it->second.pop_front();
  return next;
}

FakeResponse FileRoutes::serve(const std::string& path, const CapturedRequest& request,
                               const std::string& bytes, const std::string& content_type,
                               bool stated) {
  // A missing header compares unequal too. The check comes before the script is read, so a request
  // refused with 412 leaves the next scripted entry in place for a later one.
  if (request.header("tus-resumable") != "1.0.0") return FakeResponse::empty(412);
  FakeResponse answer = FakeResponse::text(200, stated ? bytes : chunked_body(bytes), content_type);
  // With Transfer-Encoding given, the server adds no Content-Length, so the client cannot know the
  // size in advance.
  if (!stated) answer.with_header("Transfer-Encoding", "chunked");
  if (auto next = scripted(path)) {
    // A full response replaces the built answer, while a Change keeps its status, headers and body
    // and only sets how it is delivered.
    if (auto* response = std::get_if<FakeResponse>(&*next)) return std::move(*response);
    const Change& change = std::get<Change>(*next);
    answer.fault = change.fault;
    answer.body_bytes_before_fault = change.bytes;
    answer.hold = change.hold;
  }
  return answer;
}

FakeResponse FileRoutes::attachment(const CapturedRequest& request) {
  const std::string& id = request.segments.at(0);
  {
    // The lock covers the script and the stored files, and is released before the request is
    // passed to the upload routes.
    std::lock_guard lock(mutex_);
    std::shared_ptr<FakeHold> hold;
    if (auto next = scripted("v1/attachments/" + id)) {
      if (auto* response = std::get_if<FakeResponse>(&*next)) return std::move(*response);
      hold = std::get<Change>(*next).hold;
    }
    auto it = files_.find(id);
    if (it != files_.end()) {
      const FakeFile& f = it->second;
      // A size set on the file wins over the real length, so a test can make the record disagree
      // with the bytes.
      const std::int64_t size =
          f.size_bytes ? *f.size_bytes : static_cast<std::int64_t>(f.bytes.size());
      // The values are joined into the JSON without escaping, so the id, content type and status
      // must not contain quotes or backslashes.
      std::string record = R"({"id":")" + id +
                           R"(","kind":"file","filename":"f","content_type":")" + f.content_type +
                           R"(","size_bytes":)" + std::to_string(size) + R"(,"status":")" +
                           f.status + R"(")";
      // The digest is left out, taken as given or computed from the bytes, in that order of
      // choice.
      if (f.digest_in_record) {
        record += R"(,"sha256":")" + (f.sha256 ? *f.sha256 : sha256_hex(f.bytes)) + R"(")";
      }
      record += R"(,"created_at":"2025-01-01T00:00:00Z"})";
      FakeResponse answer = FakeResponse::json(200, std::move(record));
      answer.hold = std::move(hold);
      return answer;
    }
  }
  if (uploads_ != nullptr) return uploads_->attachment(request);
  return not_found();
}

FakeResponse FileRoutes::file(const CapturedRequest& request) {
  const std::string& id = request.segments.at(0);
  const std::string path = "v1/files/" + id;
  std::lock_guard lock(mutex_);
  // A stored file wins over an upload with the same id.
  if (auto it = files_.find(id); it != files_.end()) {
    return serve(path, request, it->second.bytes, it->second.content_type,
                 it->second.stated_length);
  }
  if (uploads_ != nullptr) {
    auto upload = uploads_->upload(id);
    // Only a complete upload counts as a file: with 7 of 10 bytes received, or once deleted, it is
    // passed over.
    if (upload && !upload->deleted && upload->bytes.size() == upload->length) {
      const std::string type = upload_metadata_value(*upload, "filetype");
      return serve(path, request, upload->bytes, type.empty() ? "application/octet-stream" : type,
                   true);
    }
  }
  // A scripted response can thus answer for an id that has no bytes behind it.
  if (auto next = scripted(path)) {
    if (auto* response = std::get_if<FakeResponse>(&*next)) return std::move(*response);
  }
  return not_found();
}

FakeResponse FileRoutes::thumbnail(const CapturedRequest& request) {
  const std::string& id = request.segments.at(0);
  std::lock_guard lock(mutex_);
  auto it = thumbnails_.find(id);
  if (it == thumbnails_.end()) return not_found();
  // The bytes are passed by reference into the map entry, so the lock must stay held until serve
  // has copied them.
  return serve("v1/files/" + id + "/thumbnail", request, it->second.bytes, it->second.content_type,
               true);
}

FakeResponse FileRoutes::preview_image(const CapturedRequest& request) {
  const std::string& id = request.segments.at(0);
  std::lock_guard lock(mutex_);
  auto it = preview_images_.find(id);
  if (it == preview_images_.end()) return not_found();
  return serve("v1/link-previews/" + id + "/image", request, it->second.bytes,
               it->second.content_type, true);
}

void install_file_routes(FakeServer& server, FileRoutes& routes, UploadRoutes* uploads) {
  // Set before the routes are registered, so that the handlers find it in place.
  routes.uploads_ = uploads;
  using R = FileRoutes;
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    // The closure copies the member pointer but refers to the routes object, which must therefore
    // outlive the server's use of these handlers.
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route_pattern("GET", "v1/attachments/*", on(&R::attachment));
  server.route_pattern("GET", "v1/files/*", on(&R::file));
  server.route_pattern("GET", "v1/files/*/thumbnail", on(&R::thumbnail));
  server.route_pattern("GET", "v1/link-previews/*/image", on(&R::preview_image));
}

}  // namespace zelto::fake
