#include "tests/fake_server/photo_routes.hpp"

#include <nlohmann/json.hpp>

namespace zelto::fake {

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
    if (request.method == "PUT" && not_ready_ > 0) {
      --not_ready_;
      change.taken = false;
      changes_.push_back(change);
      return FakeResponse::problem(409, "file.not_ready");
    }
    changes_.push_back(change);
  }
  if (request.path == "/v1/me/photo") return auth_.me(request);
  return FakeResponse::empty(204);
}

void install_photo_routes(FakeServer& server, PhotoRoutes& routes) {
  auto handler = [&routes](const CapturedRequest& r) { return routes.change(r); };
  for (const char* method : {"PUT", "DELETE"}) {
    server.route(method, "v1/me/photo", handler);
    server.route_pattern(method, "v1/spaces/*/photo", handler);
    server.route_pattern(method, "v1/conversations/*/photo", handler);
  }
}

}  // namespace zelto::fake
