/*
 * Answers the call endpoints from a map of calls held in memory. A handler first passes admit,
 * which yields a scripted answer, a sign-in refusal or the user id; only then does it take the
 * mutex, look the call up or make one, and write it as JSON. Calls made by tests and calls started
 * by the client share the map and the id counter, so both kinds are served alike.
 */
#include "tests/fake_server/call_routes.hpp"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* created_at = "2026-01-01T10:00:00Z";

// The number is written in decimal and padded to twelve digits, so 1 gives
// ca110000-0000-4000-8000-000000000001 and the text keeps the length of a UUID.
std::string made_id(std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "ca110000-0000-4000-8000-%012llu",
                static_cast<unsigned long long>(n));
  return text;
}

}  // namespace

void CallRoutes::fail_next(const std::string& method, const std::string& path,
                           FakeResponse response) {
  scripted_.add(method, path, std::move(response));
}

void CallRoutes::set_ticket(std::string identity, std::int64_t epoch) {
  std::lock_guard lock(mutex_);
  identity_ = std::move(identity);
  epoch_ = epoch;
}

std::string CallRoutes::add_call(const std::string& conversation_id, bool group,
                                 const std::string& status) {
  std::lock_guard lock(mutex_);
  // Taking the number from the counter that start uses keeps ids of both sources distinct.
  const std::string id = made_id(next_++);
  calls_[id] = Kept{conversation_id, false, group, status};
  return id;
}

// The call id is not checked here; live answers null for an id that no kept call has.
void CallRoutes::set_live(const std::string& conversation_id, std::optional<std::string> call_id) {
  std::lock_guard lock(mutex_);
  if (call_id) {
    live_[conversation_id] = *call_id;
  } else {
    live_.erase(conversation_id);
  }
}

void CallRoutes::answer_starts_with(std::string call_id) {
  std::lock_guard lock(mutex_);
  forced_start_ = std::move(call_id);
}

std::optional<std::string> CallRoutes::status_of(const std::string& call_id) const {
  std::lock_guard lock(mutex_);
  const auto found = calls_.find(call_id);
  if (found == calls_.end()) return std::nullopt;
  return found->second.status;
}

// Returns nothing exactly when `answer` has been filled and must be sent as it is. Scripted
// answers come before the sign-in check, so they reach even a request without a valid token.
// Handlers call this before locking mutex_.
std::optional<std::string> CallRoutes::admit(const CapturedRequest& request, FakeResponse& answer) {
  if (auto scripted = scripted_.take(request)) {
    answer = std::move(*scripted);
    return std::nullopt;
  }
  return model_.bearer_user(request, answer);
}

std::string CallRoutes::call_json(const std::string& id, const Kept& call) const {
  Json out{{"id", id},
           {"conversation_id", call.conversation_id},
           {"video", call.video},
           {"started_by", "00000000-0000-4000-8000-000000000001"},
           {"status", call.status},
           {"created_at", created_at},
           {"participants", Json::array()},
           {"group", call.group}};
  return out.dump();
}

// Reads identity_ and epoch_, so the caller must hold mutex_. The call is already JSON text and is
// spliced in as it stands, not quoted again as a string.
std::string CallRoutes::joined_json(const std::string& id, const Kept& call) const {
  Json join{{"url", "wss://media.test/room"},
            {"token", "room-token-" + id},
            {"identity", identity_},
            {"expires_at", "2026-01-01T11:00:00Z"},
            {"epoch", epoch_}};
  return R"({"call":)" + call_json(id, call) + R"(,"join":)" + join.dump() + "}";
}

FakeResponse CallRoutes::start(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  // Parsing without exceptions turns broken text into a discarded value, which is no object and so
  // gets the 400 below.
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("conversation_id") || !body.contains("video")) {
    return FakeResponse::problem(400, "request.invalid");
  }
  std::lock_guard lock(mutex_);
  const std::string id = forced_start_ ? *forced_start_ : made_id(next_++);
  // A group call is active at once, while a call between two people starts as ringing and becomes
  // active through join.
  Kept call{body["conversation_id"].get<std::string>(), body["video"].get<bool>(),
            body.value("group", false), body.value("group", false) ? "active" : "ringing"};
  // A forced start also names another chat than the request did, so the client gets a call that
  // does not fit what it asked for. It is kept under the forced id, replacing a call already
  // there.
  if (forced_start_) call.conversation_id = "00000000-0000-4000-8000-00000000ffff";
  calls_[id] = call;
  return FakeResponse::json(200, joined_json(id, call));
}

FakeResponse CallRoutes::on_call(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  const std::string& id = request.segments.at(0);
  const std::string& action = request.segments.at(1);
  std::lock_guard lock(mutex_);
  auto found = calls_.find(id);
  // The call is looked up before the action is judged, so an unknown call with an unknown action
  // answers call.not_found, not route.not_found.
  if (found == calls_.end()) return FakeResponse::problem(404, "call.not_found");
  Kept& call = found->second;
  if (action == "join") {
    call.status = "active";
    return FakeResponse::json(200, joined_json(id, call));
  }
  if (action == "leave" || action == "decline") {
    call.status = "ended";
  } else if (action != "ringing") {
    // Only "ringing" passes this branch without a refusal; it answers the call with its status
    // unchanged.
    return FakeResponse::problem(404, "route.not_found");
  }
  return FakeResponse::json(200, call_json(id, call));
}

// Changes nothing: the user and action segments are not read, and the call is answered as it is
// kept. Tests see the request itself in the capture.
FakeResponse CallRoutes::on_member(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  std::lock_guard lock(mutex_);
  auto found = calls_.find(request.segments.at(0));
  if (found == calls_.end()) return FakeResponse::problem(404, "call.not_found");
  return FakeResponse::json(200, call_json(found->first, found->second));
}

FakeResponse CallRoutes::live(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  std::lock_guard lock(mutex_);
  const auto chat = live_.find(request.segments.at(0));
  if (chat == live_.end()) return FakeResponse::json(200, R"({"call":null})");
  const auto call = calls_.find(chat->second);
  if (call == calls_.end()) return FakeResponse::json(200, R"({"call":null})");
  return FakeResponse::json(200, R"({"call":)" + call_json(call->first, call->second) + "}");
}

void install_call_routes(FakeServer& server, CallRoutes& routes) {
  using R = CallRoutes;
  // Wraps a member function as a route handler. The wrapper holds `routes` by reference, so the
  // object must outlive the server's use of it.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("POST", "v1/calls", on(&R::start));
  server.route_pattern("POST", "v1/calls/*/*", on(&R::on_call));
  server.route_pattern("POST", "v1/calls/*/participants/*/*", on(&R::on_member));
  server.route_pattern("GET", "v1/conversations/*/call", on(&R::live));
}

}  // namespace zelto::fake
