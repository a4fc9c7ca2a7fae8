/*
 * Answers sticker registrations in a fixed order: bearer check, scripted response, not-ready
 * countdown, body check, upload lookup, then the add callback that makes the sticker. Tests can
 * queue faults while handlers run, so the queue, the countdown and the record of registrations
 * share one mutex. A registration is recorded once a fault or the callback answers it.
 */
#include "tests/fake_server/sticker_upload_routes.hpp"

#include <nlohmann/json.hpp>

namespace zelto::fake {

// The returned function holds a reference, so the model must outlive it.
StickerAdd sticker_model_add(StickerModel& model) {
  return [&model](const std::string& pack_id, const FakeUpload& upload, const std::string& emoji) {
    FakeSticker sticker;
    sticker.emoji = emoji;
    sticker.size_bytes = static_cast<std::int64_t>(upload.bytes.size());
    auto added = model.add_sticker(pack_id, std::move(sticker));
    if (!added) return FakeResponse::problem(404, "sticker_pack.not_found");
    return FakeResponse::json(201, StickerModel::sticker_json(*added));
  };
}

void StickerUploadRoutes::set_not_ready(int count) {
  std::lock_guard lock(mutex_);
  not_ready_ = count;
}

void StickerUploadRoutes::script_next(FakeResponse response) {
  std::lock_guard lock(mutex_);
  scripted_.push_back(std::move(response));
}

std::vector<StickerRegistration> StickerUploadRoutes::registrations() const {
  std::lock_guard lock(mutex_);
  return registrations_;
}

FakeResponse StickerUploadRoutes::register_sticker(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!chats_.bearer_user(request, refusal)) return refusal;
  StickerRegistration registration{request.segments.at(0), request.body, false};
  {
    // This lock ends before the body is parsed and the callback runs. A scripted response leaves
    // the not-ready count as it was, and both faults record the request with `taken` still false.
    std::lock_guard lock(mutex_);
    if (!scripted_.empty()) {
      FakeResponse response = std::move(scripted_.front());
      scripted_.pop_front();
      registrations_.push_back(registration);
      return response;
    }
    if (not_ready_ > 0) {
      --not_ready_;
      registrations_.push_back(registration);
      return FakeResponse::problem(409, "file.not_ready");
    }
  }
  // With exceptions off, malformed JSON gives a discarded value, which fails the object test
  // below.
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || body.size() != 2 || !body.contains("upload_id") ||
      !body["upload_id"].is_string() || !body.contains("emoji") || !body["emoji"].is_string()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  auto upload = uploads_.upload(body["upload_id"].get<std::string>());
  if (!upload || upload->deleted || upload->bytes.size() != upload->length) {
    return FakeResponse::problem(404, "file.not_found");
  }
  FakeResponse answer = add_(registration.pack_id, *upload, body["emoji"].get<std::string>());
  // Integer division picks out the 2xx statuses: 201 / 100 is 2, 404 / 100 is 4.
  registration.taken = answer.status / 100 == 2;
  std::lock_guard lock(mutex_);
  registrations_.push_back(std::move(registration));
  return answer;
}

void install_sticker_upload_routes(FakeServer& server, StickerUploadRoutes& routes) {
  server.route_pattern("POST", "v1/sticker-packs/*/stickers",
                       [&routes](const CapturedRequest& r) { return routes.register_sticker(r); });
}

}  // namespace zelto::fake
