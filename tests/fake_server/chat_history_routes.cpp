/*
 * Asks the chat model for a history page and reworks the answer before the client sees it. The
 * overlap knob alters the request on its way in; the page's direction flag and the repeated item
 * are changed on the way out.
 */
#include "tests/fake_server/chat_history_routes.hpp"

#include <string>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

// The request with its anchor moved `by` positions (before: up, after: down); others as they are.
CapturedRequest widened(const CapturedRequest& request, std::int64_t by) {
  CapturedRequest copy = request;
  for (auto& [key, value] : copy.query_pairs) {
    // With `by` 5, before_seq 50 becomes 55 and brings 50 to 54 again, while after_seq 50 becomes
    // 45 and brings 46 to 50 again. Other keys, around_seq among them, get 0 and stay.
    const std::int64_t direction = key == "before_seq" ? 1 : key == "after_seq" ? -1 : 0;
    if (direction == 0) continue;
    try {
      value = std::to_string(std::stoll(value) + direction * by);
    } catch (const std::exception&) {
      // Left for the model to refuse.
    }
  }
  return copy;
}

}  // namespace

FakeResponse ChatHistoryRoutes::messages(const CapturedRequest& request) {
  const std::int64_t by = overlap.load();
  FakeResponse response = model_.messages(by > 0 ? widened(request, by) : request);
  // Refusals and scripted failures pass through untouched.
  if (response.status != 200) return response;
  Json page = Json::parse(response.body, nullptr, false);
  if (page.is_discarded() || !page.is_object()) return response;
  // The model's has_more speaks of older messages. On the last page after a seq it would still be
  // true, and a client reading on would not stop.
  if (request.query_value("after_seq")) page["has_more"] = page["has_more_after"];
  if (repeat_last_item.load() && page["items"].is_array() && !page["items"].empty()) {
    page["items"].push_back(page["items"].back());
  }
  return FakeResponse::json(200, page.dump());
}

void install_chat_history_routes(FakeServer& server, ChatHistoryRoutes& routes) {
  server.route_pattern("GET", "v1/conversations/*/messages",
                       [&routes](const CapturedRequest& r) { return routes.messages(r); });
}

}  // namespace zelto::fake
