/*
 * Keeps contact and block lists per account and answers the routes that list and change them,
 * along with people lookup, reports and replies to conversation requests. Every handler passes
 * through admit first, which either gives a scripted failure or resolves the viewer. Contacts and
 * blocks share the same listing and changing code, told apart by the list passed in and a flag.
 * Lists store only user ids and times; user details are read from the chat model when answering.
 * The lists, scripts and tick counter share one mutex, which is not held while the model is read.
 */
#include "tests/fake_server/safety_routes.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// The path has no leading slash, as in "PUT v1/me/blocks/u1"; admit builds its key the same way.
std::string key_of(const std::string& method, const std::string& path) {
  return method + " " + path;
}

// Distinct, ordered times, so a test can tell the entries apart.
std::string time_text(std::uint64_t tick) {
  // Each tick is one second: tick 61 gives 10:01:01. Minutes wrap, so the texts repeat after 3600
  // ticks.
  char text[32];
  std::snprintf(text, sizeof text, "2025-03-01T10:%02u:%02uZ",
                static_cast<unsigned>((tick / 60) % 60), static_cast<unsigned>(tick % 60));
  return text;
}

// Returns a copy, since the model's users are only at hand inside the read callback.
std::optional<ChatUser> user_where(ChatModel& model,
                                   const std::function<bool(const ChatUser&)>& match) {
  std::optional<ChatUser> found;
  model.read([&](const std::vector<ChatConversation>&, const std::vector<ChatUser>& users) {
    const auto user = std::find_if(users.begin(), users.end(), match);
    if (user != users.end()) found = *user;
  });
  return found;
}

}  // namespace

// Failures queue up per method and path, and each is used once, in order.
void SafetyRoutes::fail_next(const std::string& method, const std::string& path,
                             FakeResponse response) {
  std::lock_guard lock(mutex_);
  failures_[key_of(method, path)].push_back(std::move(response));
}

// Takes the mutex itself, so a caller must not already hold it.
void SafetyRoutes::add_block(const std::string& account, const std::string& user) {
  std::lock_guard lock(mutex_);
  blocks_[account].push_back({user, time_text(++clock_)});
}

// Keyed by path alone, without the method. Only the list answers take holds from the queue, one
// per request.
void SafetyRoutes::hold_next(const std::string& path, std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  holds_[path].push_back(std::move(hold));
}

// An empty result means the answer is already filled in and the handler must return it.
std::optional<std::string> SafetyRoutes::admit(const CapturedRequest& request,
                                               FakeResponse& answer) {
  {
    std::lock_guard lock(mutex_);
    // Dropping the leading slash matches the paths tests pass in. The decoded path is used, so a
    // script for an escaped path must be written in decoded form.
    const std::string path = request.decoded_path.substr(1);
    auto scripted = failures_.find(key_of(request.method, path));
    if (scripted != failures_.end() && !scripted->second.empty()) {
      // A scripted failure comes before the token check, so it also reaches requests without a
      // valid token.
      answer = std::move(scripted->second.front());
      scripted->second.pop_front();
      return std::nullopt;
    }
  }
  return model_.bearer_user(request, answer);
}

FakeResponse SafetyRoutes::list_answer(const CapturedRequest& request, const Lists& lists,
                                       bool with_source) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  std::vector<Entry> entries;
  std::shared_ptr<FakeHold> hold;
  {
    std::lock_guard lock(mutex_);
    // The entries are copied so the mutex can be released before the model is read.
    if (auto found = lists.find(*viewer); found != lists.end()) entries = found->second;
    auto& held = holds_[request.decoded_path.substr(1)];
    if (!held.empty()) {
      hold = std::move(held.front());
      held.pop_front();
    }
  }
  Json items = Json::array();
  model_.read([&](const std::vector<ChatConversation>&, const std::vector<ChatUser>& users) {
    for (const Entry& entry : entries) {
      const auto user = std::find_if(users.begin(), users.end(),
                                     [&](const ChatUser& u) { return u.id == entry.user_id; });
      // An entry whose user is not in the model is left out of the list but stays stored.
      if (user == users.end()) continue;
      // The model gives the user as JSON text; parsing nests it as an object instead of a string.
      Json item{{"user", Json::parse(model_.user_json(*user))}};
      if (with_source) {
        item["source"] = "added";
        item["added_at"] = entry.at;
      } else {
        item["blocked_at"] = entry.at;
      }
      items.push_back(std::move(item));
    }
  });
  answer = FakeResponse::json(200, Json{{"items", items}}.dump());
  // The hold travels with the finished response, so the items are those at the time of the
  // request, not of the release.
  answer.hold = std::move(hold);
  return answer;
}

FakeResponse SafetyRoutes::change(const CapturedRequest& request, Lists& lists, bool refuse_self) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& user_id = request.segments[0];
  // Checked before the lookup, so blocking oneself gives 400 and never the 404 below.
  if (refuse_self && user_id == *viewer) return FakeResponse::problem(400, "block.self");
  if (!user_where(model_, [&](const ChatUser& u) { return u.id == user_id; })) {
    return FakeResponse::problem(404, "user.not_found");
  }
  std::lock_guard lock(mutex_);
  auto& entries = lists[*viewer];
  // PUT and DELETE both remove an existing entry first. A repeated PUT therefore makes no
  // duplicate but moves the user to the end with a new time: u1, u2 becomes u2, u1 after PUT u1. A
  // DELETE of an absent user changes nothing and still answers 204.
  std::erase_if(entries, [&](const Entry& e) { return e.user_id == user_id; });
  if (request.method == "PUT") entries.push_back({user_id, time_text(++clock_)});
  return FakeResponse::empty(204);
}

FakeResponse SafetyRoutes::contacts(const CapturedRequest& request) {
  return list_answer(request, contacts_, true);
}
FakeResponse SafetyRoutes::change_contact(const CapturedRequest& request) {
  return change(request, contacts_, false);
}
FakeResponse SafetyRoutes::blocks(const CapturedRequest& request) {
  return list_answer(request, blocks_, false);
}
FakeResponse SafetyRoutes::change_block(const CapturedRequest& request) {
  return change(request, blocks_, true);
}

// Only admission is checked; the captured ids are not looked at and no state changes.
FakeResponse SafetyRoutes::answer_request(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  return FakeResponse::empty(204);
}

FakeResponse SafetyRoutes::lookup(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  const std::string username(request.query_value("q").value_or(""));
  // The match is exact and case-sensitive, on the whole username.
  const auto user = user_where(model_, [&](const ChatUser& u) { return u.username == username; });
  if (!user) return FakeResponse::problem(404, "user.not_found");
  return FakeResponse::json(200, model_.user_json(*user));
}

FakeResponse SafetyRoutes::report(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  // Malformed JSON does not throw here; it becomes a discarded value and falls into the 400 below.
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("conversation_id")) {
    return FakeResponse::problem(400, "request.invalid");
  }
  if (!body.contains("message_id") && !body.contains("user_id")) {
    return FakeResponse::problem(422, "report.target");
  }
  // A block needs a string user_id; a report naming only a message stores none and still gets 204.
  // The user is not looked up here, so an unknown id is stored but never listed.
  if (body.value("block", false) && body.contains("user_id") && body["user_id"].is_string()) {
    add_block(*viewer, body["user_id"].get<std::string>());
  }
  return FakeResponse::empty(204);
}

void install_safety_routes(FakeServer& server, SafetyRoutes& routes) {
  using R = SafetyRoutes;
  // Turns a member function pointer into a route handler. The pointer is captured by value because
  // the parameter is gone once the lambda returns, while routes is held by reference and must
  // outlive the server's use of it.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("GET", "v1/me/contacts", on(&R::contacts));
  // PUT and DELETE share one handler, which tells them apart by the request's method.
  server.route_pattern("PUT", "v1/me/contacts/*", on(&R::change_contact));
  server.route_pattern("DELETE", "v1/me/contacts/*", on(&R::change_contact));
  server.route("GET", "v1/me/blocks", on(&R::blocks));
  server.route_pattern("PUT", "v1/me/blocks/*", on(&R::change_block));
  server.route_pattern("DELETE", "v1/me/blocks/*", on(&R::change_block));
  server.route_pattern("POST", "v1/conversations/*/request/*", on(&R::answer_request));
  server.route("GET", "v1/people/lookup", on(&R::lookup));
  server.route("POST", "v1/reports", on(&R::report));
}

}  // namespace zelto::fake
