/*
 * Sets and removes photos on the fake server and serves their pictures from stored uploads. A
 * change is checked, logged under the mutex, possibly refused by the scripted counter, and then
 * written to the account and chat models with the mutex released. The attachment id doubles as the
 * photo id, which is how a later picture request finds its upload.
 */
#include "tests/fake_server/photo_routes.hpp"

#include <nlohmann/json.hpp>

namespace zelto::fake {

// Replaces the remaining count; it does not add to it.
void PhotoRoutes::set_not_ready(int count) {
  std::lock_guard lock(mutex_);
  not_ready_ = count;
}

std::vector<PhotoChange> PhotoRoutes::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

FakeResponse PhotoRoutes::change(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!chats_.bearer_user(request, refusal)) return refusal;
  PhotoChange change{request.method, request.path, std::nullopt, true};
  if (request.method == "PUT") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("attachment_id") ||
        !body["attachment_id"].is_string()) {
      return FakeResponse::problem(400, "validation.invalid");
    }
    change.attachment_id = body["attachment_id"].get<std::string>();
  }
  {
    std::lock_guard lock(mutex_);
    // Only PUTs use up the count: after set_not_ready(2), two valid PUTs get 409 and the third
    // goes through, whatever DELETEs come between. The refused ones are logged too, with taken
    // false.
    if (request.method == "PUT" && not_ready_ > 0) {
      --not_ready_;
      change.taken = false;
      changes_.push_back(change);
      return FakeResponse::problem(409, "file.not_ready");
    }
    changes_.push_back(change);
  }
  const auto viewer = chats_.bearer_user(request, refusal);
  std::optional<std::string> photo;
  // A DELETE has no attachment id, so `photo` stays empty, and that clears the stored photo below.
  if (change.attachment_id) {
    photo = nlohmann::json{{"id", *change.attachment_id}, {"updated_at", chats_.clock().stamp()}}
                .dump();
  }
  if (request.path == "/v1/me/photo") {
    // The photo is kept in both models, so both are updated before the caller's record is
    // answered.
    auth_.set_photo(*viewer, photo);
    chats_.change([&](std::vector<ChatConversation>&, std::vector<ChatUser>& users) {
      for (ChatUser& user : users) {
        if (user.id == *viewer) user.photo_json = photo;
      }
    });
    return auth_.me(request);
  }
  const std::string prefix = "/v1/conversations/";
  if (request.path.rfind(prefix, 0) == 0 && !request.segments.empty()) {
    chats_.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
      for (ChatConversation& chat : conversations) {
        if (chat.id != request.segments[0]) continue;
        if (photo) {
          chat.extra_json["photo"] = *photo;
        } else {
          chat.extra_json.erase("photo");
        }
      }
    });
  }
  return FakeResponse::empty(204);
}

FakeResponse PhotoRoutes::picture(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!chats_.bearer_user(request, refusal)) return refusal;
  const auto upload = uploads_ ? uploads_->upload(request.segments.at(0)) : std::nullopt;
  // An upload whose bytes have not reached the declared length is answered as not found, like a
  // deleted one.
  if (!upload || upload->deleted || upload->bytes.size() != upload->length) {
    return FakeResponse::problem(404, "file.not_found");
  }
  const std::string type = upload_metadata_value(*upload, "filetype");
  return FakeResponse::text(200, upload->bytes, type.empty() ? "image/jpeg" : type);
}

void install_photo_routes(FakeServer& server, PhotoRoutes& routes) {
  auto handler = [&routes](const CapturedRequest& r) { return routes.change(r); };
  for (const char* method : {"PUT", "DELETE"}) {
    server.route(method, "v1/me/photo", handler);
    server.route_pattern(method, "v1/spaces/*/photo", handler);
    server.route_pattern(method, "v1/conversations/*/photo", handler);
  }
  // Without uploads there is no picture source, so the GET route is not registered.
  if (routes.uploads_) {
    server.route_pattern("GET", "v1/photos/*",
                         [&routes](const CapturedRequest& r) { return routes.picture(r); });
  }
}

}  // namespace zelto::fake
