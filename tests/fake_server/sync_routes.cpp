/*
 * Serves stored folders, spaces, pins and calls by joining JSON text rather than building objects.
 * Each handler first goes through `refusal`, which checks the bearer token and then takes a
 * failure queued for that path; when it returns nothing, the handler locks the state and answers
 * from it. Pins also need the chat model, since only message ids are stored here. Tests fill the
 * state through the setters.
 */
#include "tests/fake_server/sync_routes.hpp"

#include <algorithm>
#include <utility>

#include "tests/fake_server/route_table.hpp"

namespace zelto::fake {
namespace {

// Items are joined verbatim, so each must already be JSON text. A size above 1 means something
// follows the bracket: two {} items give [{},{}], and no items give [].
std::string json_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) {
    if (out.size() > 1) out += ',';
    out += item;
  }
  return out + "]";
}

std::string route_path(const CapturedRequest& request) {
  return std::string(route_key(request.decoded_path));
}

}  // namespace

// Version and list change under one lock, so a request cannot see the new version with the old
// folders.
void SyncModel::set_folders(std::int64_t version, std::vector<std::string> folders) {
  std::lock_guard lock(mutex_);
  folders_version_ = version;
  folders_ = std::move(folders);
}

void SyncModel::set_spaces(std::vector<std::string> spaces) {
  std::lock_guard lock(mutex_);
  spaces_ = std::move(spaces);
}

void SyncModel::pin(std::string conversation_id, std::string message_id) {
  std::lock_guard lock(mutex_);
  pins_[std::move(conversation_id)].push_back(std::move(message_id));
}

void SyncModel::put_call(std::string call_id, std::string call) {
  std::lock_guard lock(mutex_);
  calls_.insert_or_assign(std::move(call_id), std::move(call));
}

// `path` must have the form `route_path` yields, or the failure is never matched. Failures for one
// path are used up in the order added, one per request.
void SyncModel::fail_next(std::string path, FakeResponse response) {
  std::lock_guard lock(mutex_);
  failures_[std::move(path)].push_back(std::move(response));
}

// The token is checked before the queue, so a refused request leaves a queued failure in place.
// The lock must be released on return, because the handlers then lock the same non-recursive
// mutex.
std::optional<FakeResponse> SyncModel::refusal(const CapturedRequest& request) {
  FakeResponse refused;
  if (!chats_.bearer_user(request, refused)) return refused;
  std::lock_guard lock(mutex_);
  auto failure = failures_.find(route_path(request));
  if (failure == failures_.end() || failure->second.empty()) return std::nullopt;
  FakeResponse response = std::move(failure->second.front());
  failure->second.erase(failure->second.begin());
  return response;
}

FakeResponse SyncModel::folders(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  std::lock_guard lock(mutex_);
  return FakeResponse::json(200, "{\"version\":" + std::to_string(folders_version_) +
                                     ",\"folders\":" + json_list(folders_) + "}");
}

FakeResponse SyncModel::spaces(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  std::lock_guard lock(mutex_);
  return FakeResponse::json(200, "{\"items\":" + json_list(spaces_) + "}");
}

FakeResponse SyncModel::pins(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  const std::string& conversation_id = request.segments.at(0);
  std::vector<std::string> pinned;
  {
    // The ids are copied out so that this mutex is not held while the chat model is read.
    std::lock_guard lock(mutex_);
    if (auto it = pins_.find(conversation_id); it != pins_.end()) pinned = it->second;
  }
  std::vector<std::string> messages;
  bool known = false;
  chats_.read([&](const std::vector<ChatConversation>& conversations, const auto&) {
    const auto chat =
        std::find_if(conversations.begin(), conversations.end(),
                     [&](const ChatConversation& c) { return c.id == conversation_id; });
    if (chat == conversations.end()) return;
    known = true;
    // The outer loop runs over the ids to keep pin order. An id with no message in this chat adds
    // nothing, and an id pinned twice is listed twice.
    for (const std::string& id : pinned) {
      for (const ChatMessage& message : chat->messages) {
        if (message.id == id) messages.push_back(chats_.message_json(chat->id, message));
      }
    }
    // Messages pinned through the pin route, in the order they were pinned.
    std::vector<const ChatMessage*> by_route;
    for (const ChatMessage& message : chat->messages) {
      const auto at = message.extra_json.find("pinned_at");
      // `extra_json` values are JSON text, so a cleared pin can show up as the word null instead
      // of a missing key.
      if (at == message.extra_json.end() || at->second == "null" || message.deleted_at) continue;
      if (std::find(pinned.begin(), pinned.end(), message.id) != pinned.end()) continue;
      by_route.push_back(&message);
    }
    std::stable_sort(by_route.begin(), by_route.end(),
                     [](const ChatMessage* a, const ChatMessage* b) {
                       // This compares raw JSON text, so it gives time order only while the stamps
                       // share one sortable format. Equal stamps keep message order.
                       return a->extra_json.at("pinned_at") < b->extra_json.at("pinned_at");
                     });
    for (const ChatMessage* message : by_route) {
      messages.push_back(chats_.message_json(chat->id, *message));
    }
  });
  // A known chat without pins still answers 200 with an empty list.
  if (!known) return FakeResponse::problem(404, "conversation.not_found");
  return FakeResponse::json(200, "{\"items\":" + json_list(messages) + "}");
}

FakeResponse SyncModel::call(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  std::lock_guard lock(mutex_);
  const auto found = calls_.find(request.segments.at(0));
  if (found == calls_.end()) return FakeResponse::problem(404, "call.not_found");
  return FakeResponse::json(200, found->second);
}

FakeResponse SyncModel::ringing(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  std::lock_guard lock(mutex_);
  // Only the call's existence matters here; the stored text does not change.
  if (!calls_.contains(request.segments.at(0))) return FakeResponse::problem(404, "call.not_found");
  return FakeResponse::empty(204);
}

void install_sync_routes(FakeServer& server, SyncModel& model) {
  server.route("GET", "v1/me/folders",
               [&model](const CapturedRequest& r) { return model.folders(r); });
  server.route("GET", "v1/spaces", [&model](const CapturedRequest& r) { return model.spaces(r); });
  server.route_pattern("GET", "v1/conversations/*/pins",
                       [&model](const CapturedRequest& r) { return model.pins(r); });
  server.route_pattern("GET", "v1/calls/*",
                       [&model](const CapturedRequest& r) { return model.call(r); });
  server.route_pattern("POST", "v1/calls/*/ringing",
                       [&model](const CapturedRequest& r) { return model.ringing(r); });
}

}  // namespace zelto::fake
