/*
 * Models a small tus server in memory: creation appends an upload, PATCH grows its bytes, DELETE
 * marks it, and the attachment record is computed from the same entry. Each handler holds one
 * mutex for its whole run, and the private helpers count on that lock. The four tus handlers check
 * the protocol version, then take a scripted answer if one is queued, and only then look at the
 * uploads. Tests set faults and read results under the same mutex, so they may do so while the
 * server runs.
 */
#include "tests/fake_server/upload_routes.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <utility>

namespace zelto::fake {
namespace {

// Reads the whole text as an unsigned number or gives none: "12a" stops before the end, "-1" and
// "" have no digits to start with, and a value above 64 bits reports an error.
std::optional<std::uint64_t> decimal(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Ids look like attachment UUIDs so that the client can read them from the Location.
std::string upload_id(std::uint64_t n) {
  // 24 fixed characters, 12 hex digits and the terminator take 37 bytes. Upload 10 ends in
  // "00000000000a".
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(n));
  return text;
}

// Text that is not valid base64 decodes to "", the same as an empty value.
std::string base64_decoded(const std::string& text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
  if (size < 0) return {};
  // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here: "YS50eHQ=" decodes to
  // 6 bytes, one pad leaves the 5 of "a.txt". For empty text the unsigned arithmetic wraps round
  // to 0.
  const auto padding = static_cast<int>(text.size() - text.find_last_not_of('=') - 1);
  bytes.resize(static_cast<std::size_t>(size - std::min(padding, 2)));
  return bytes;
}

// Reports the bytes held at the time of the call, so PATCH must append first.
FakeResponse with_offset(FakeResponse response, const FakeUpload& upload) {
  return std::move(response)
      .with_header("Tus-Resumable", "1.0.0")
      .with_header("Upload-Offset", std::to_string(upload.bytes.size()))
      .with_header("Upload-Length", std::to_string(upload.length));
}

}  // namespace

// The first pair with the key wins. A key sent without a value has no space in its pair and gives
// "", so callers cannot tell it from an absent one.
std::string upload_metadata_value(const FakeUpload& upload, const std::string& key) {
  std::istringstream pairs(upload.metadata);
  std::string pair;
  while (std::getline(pairs, pair, ',')) {
    const auto space = pair.find(' ');
    if (pair.substr(0, space) == key && space != std::string::npos) {
      return base64_decoded(pair.substr(space + 1));
    }
  }
  return {};
}

void UploadRoutes::script_next(std::string method, FakeResponse response) {
  std::lock_guard lock(mutex_);
  scripted_[std::move(method)].push_back(std::move(response));
}

// One cut can be pending; a second call replaces it. It stays armed through PATCHes that are
// refused before their bytes are looked at.
void UploadRoutes::cut_next_patch_after(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  cut_after_ = bytes;
}

// Replaces what was left of an earlier list. An empty list gives the record its computed status
// back.
void UploadRoutes::script_status(const std::string& id, std::vector<std::string> statuses) {
  std::lock_guard lock(mutex_);
  statuses_[id] = std::deque<std::string>(statuses.begin(), statuses.end());
}

// Uploads created earlier keep their stamp; a null clock brings back the fixed time.
void UploadRoutes::set_clock(std::shared_ptr<ServerClock> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void UploadRoutes::set_limits(std::string limits_json) {
  std::lock_guard lock(mutex_);
  limits_ = std::move(limits_json);
}

void UploadRoutes::set_attachment_id_header(bool sent) {
  std::lock_guard lock(mutex_);
  attachment_id_header_ = sent;
}

// Deleted uploads are included, marked as such, as they are in upload(); find() skips them.
std::vector<FakeUpload> UploadRoutes::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

std::optional<FakeUpload> UploadRoutes::upload(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& u : uploads_) {
    if (u.id == id) return u;
  }
  return std::nullopt;
}

std::uint64_t UploadRoutes::patched_bytes() const {
  std::lock_guard lock(mutex_);
  return patched_bytes_;
}

// The caller must hold mutex_, which is not recursive. Taking an answer removes it, so each one
// serves a single request.
std::optional<FakeResponse> UploadRoutes::scripted(const std::string& method) {
  auto it = scripted_.find(method);
  if (it == scripted_.end() || it->second.empty()) return std::nullopt;
  FakeResponse next = std::move(it->second.front());
  it->second.pop_front();
  return next;
}

// The caller must hold mutex_ and drop the pointer before releasing it: the next creation may move
// the vector's elements.
FakeUpload* UploadRoutes::find(const std::string& id) {
  for (auto& u : uploads_) {
    if (u.id == id && !u.deleted) return &u;
  }
  return nullptr;
}

FakeResponse UploadRoutes::create(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.header("tus-resumable") != "1.0.0") return FakeResponse::empty(412);
  // Placed after the version check, so a 412 uses up no scripted answer. A scripted creation
  // stores no upload and takes no id.
  if (auto answer = scripted("POST")) return std::move(*answer);
  auto length = decimal(request.header("upload-length"));
  if (!length) return FakeResponse::problem(400, "request.invalid");
  FakeUpload upload;
  upload.id = upload_id(next_id_++);
  if (clock_) upload.created_at = clock_->stamp();
  upload.length = *length;
  upload.metadata = std::string(request.header("upload-metadata").value_or(""));
  uploads_.push_back(upload);
  auto answer = FakeResponse::empty(201)
                    .with_header("Tus-Resumable", "1.0.0")
                    .with_header("Location", "/v1/uploads/" + upload.id);
  if (attachment_id_header_) answer.with_header("Qz-Attachment-Id", upload.id);
  return answer;
}

FakeResponse UploadRoutes::head(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.header("tus-resumable") != "1.0.0") return FakeResponse::empty(412);
  if (auto answer = scripted("HEAD")) return std::move(*answer);
  FakeUpload* upload = find(request.segments.at(0));
  if (upload == nullptr) return FakeResponse::empty(404);
  return with_offset(FakeResponse::empty(200), *upload);
}

FakeResponse UploadRoutes::patch(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  // Counted before any check, so the bodies of refused PATCHes are in the sum too.
  patched_bytes_ += request.body.size();
  if (request.header("tus-resumable") != "1.0.0") return FakeResponse::empty(412);
  if (auto answer = scripted("PATCH")) return std::move(*answer);
  FakeUpload* upload = find(request.segments.at(0));
  if (upload == nullptr) return FakeResponse::empty(404);
  if (request.header("content-type") != "application/offset+octet-stream") {
    return FakeResponse::empty(415);
  }
  auto offset = decimal(request.header("upload-offset"));
  // The client must continue exactly where the server stands: after a cut that kept 5 bytes, a
  // PATCH at offset 0 gets 409 and one at 5 goes on.
  if (!offset || *offset != upload->bytes.size()) return FakeResponse::empty(409);
  // Cannot wrap below zero, since both appends below stay within the room left.
  const std::size_t room = upload->length - upload->bytes.size();
  if (cut_after_) {
    // With length 10, 4 bytes held, a body of 8 and a cut after 7, the room of 6 is the least and
    // 6 bytes are kept. The cut comes before the 413 check, so an oversized body is cut as well.
    const std::size_t kept = std::min({*cut_after_, request.body.size(), room});
    upload->bytes.append(request.body, 0, kept);
    cut_after_.reset();
    return FakeResponse::close_without_answer();
  }
  if (request.body.size() > room) return FakeResponse::problem(413, "file.over_ceiling");
  upload->bytes.append(request.body);
  return with_offset(FakeResponse::empty(204), *upload);
}

FakeResponse UploadRoutes::remove(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.header("tus-resumable") != "1.0.0") return FakeResponse::empty(412);
  if (auto answer = scripted("DELETE")) return std::move(*answer);
  FakeUpload* upload = find(request.segments.at(0));
  if (upload == nullptr) return FakeResponse::empty(404);
  // The entry stays in the list for the tests to inspect; a second DELETE gets 404 because find()
  // no longer sees it.
  upload->deleted = true;
  return FakeResponse::empty(204).with_header("Tus-Resumable", "1.0.0");
}

FakeResponse UploadRoutes::attachment(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  const std::string& id = request.segments.at(0);
  FakeUpload* upload = find(id);
  if (upload == nullptr) return FakeResponse::problem(404, "file.not_found");
  std::string status = upload->bytes.size() == upload->length ? "ready" : "uploading";
  // A scripted status wins over the computed one, whatever bytes are held. The list {"a","b"}
  // answers a, b, b and so on, as the last entry is never popped.
  if (auto it = statuses_.find(id); it != statuses_.end() && !it->second.empty()) {
    status = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
  }
  // The status goes into the JSON unescaped, so a scripted one must not contain quotes or
  // backslashes.
  return FakeResponse::json(200, R"({"id":")" + id + R"(","kind":"file","filename":"f",)" +
                                     R"("size_bytes":)" + std::to_string(upload->length) +
                                     R"(,"status":")" + status + R"(","created_at":")" +
                                     upload->created_at + R"("})");
}

FakeResponse UploadRoutes::limits(const CapturedRequest&) {
  std::lock_guard lock(mutex_);
  if (!limits_) return FakeResponse::empty(404);
  return FakeResponse::json(200, *limits_);
}

void install_upload_routes(FakeServer& server, UploadRoutes& routes) {
  using R = UploadRoutes;
  // The returned lambda copies the member pointer and refers to `routes` itself, so it may outlive
  // `on` but not the routes.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("POST", "v1/uploads/", on(&R::create));
  server.route_pattern("HEAD", "v1/uploads/*", on(&R::head));
  server.route_pattern("PATCH", "v1/uploads/*", on(&R::patch));
  server.route_pattern("DELETE", "v1/uploads/*", on(&R::remove));
  server.route_pattern("GET", "v1/attachments/*", on(&R::attachment));
  server.route("GET", "v1/files/limits", on(&R::limits));
}

}  // namespace zelto::fake
