/*
 * Walks one conversation's messages from the newest back and answers with those that count as the
 * asked kind. The handler settles the caller first, then the type and the numbers, and only then
 * enters the model's read callback, where the page is built. The callback hands its result out
 * through an optional: one left unset becomes the 404. Links and attachments are kept as JSON text
 * on the message and parsed afresh for each test.
 */
#include "tests/fake_server/shared_items_routes.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12a" stops at the "a" and is refused, as are empty text
  // and a value too big for 64 bits. "-5" does read, so callers check the range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing key gives JSON null and malformed text a discarded value instead of an exception;
// neither is an array, so one is_array() test covers both.
Json extra(const ChatMessage& message, const char* key) {
  const auto kept = message.extra_json.find(key);
  if (kept == message.extra_json.end()) return nullptr;
  return Json::parse(kept->second, nullptr, false);
}

}  // namespace

// The kinds overlap: a message with a picture and a PDF counts as both "media" and "files".
bool shared_item_is(const ChatMessage& message, std::string_view type) {
  if (type == "links") {
    const Json links = extra(message, "links");
    if (links.is_array() && !links.empty()) return true;
    return message.body && (message.body->find("http://") != std::string::npos ||
                            message.body->find("https://") != std::string::npos);
  }
  const Json attachments = extra(message, "attachments");
  if (!attachments.is_array()) return false;
  for (const Json& attachment : attachments) {
    if (!attachment.is_object()) continue;
    const std::string kind = attachment.value("kind", "file");
    // Read as Json because value() falls back only when the key is missing; turning a null
    // straight into a string would throw.
    const Json type_of = attachment.value("content_type", Json(nullptr));
    const std::string content = type_of.is_string() ? type_of.get<std::string>() : "";
    const bool media = content.rfind("image/", 0) == 0 || content.rfind("video/", 0) == 0;
    if (type == "voice" && (kind == "voice" || message.kind == "voice")) return true;
    if (type == "media" && media && kind != "voice") return true;
    if (type == "files" && !media && kind != "voice" && message.kind != "voice") return true;
  }
  return false;
}

FakeResponse SharedItemsRoutes::shared(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = chats_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const std::string type(request.query_value("type").value_or(""));
  if (type != "media" && type != "files" && type != "voice" && type != "links") {
    return FakeResponse::problem(400, "request.invalid");
  }
  std::int64_t limit = default_limit;
  if (const auto asked = request.query_value("limit")) {
    const auto read = number(*asked);
    if (!read || *read < 1) return FakeResponse::problem(400, "request.invalid");
    // Too large a limit is cut, not refused: 500 becomes 100.
    limit = std::min(*read, max_limit);
  }
  std::optional<std::int64_t> before;
  if (const auto asked = request.query_value("before_seq")) {
    before = number(*asked);
    if (!before) return FakeResponse::problem(400, "request.invalid");
  }
  std::optional<Json> page;
  chats_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    const auto chat = std::find_if(chats.begin(), chats.end(), [&](const ChatConversation& c) {
      return c.id == request.segments.at(0);
    });
    if (chat == chats.end()) return;
    // A chat with no member list is open to any signed-in account.
    if (!chat->members.empty() &&
        std::none_of(chat->members.begin(), chat->members.end(),
                     [&](const ChatMember& m) { return m.user_id == *viewer; })) {
      return;
    }
    Json items = Json::array();
    bool more = false;
    for (auto it = chat->messages.rbegin(); it != chat->messages.rend(); ++it) {
      if (it->deleted_at || !ChatConversation::in_history(*it) || it->seq <= chat->cleared_seq) {
        continue;
      }
      if (before && it->seq >= *before) continue;
      if (!shared_item_is(*it, type)) continue;
      // Tested only once a further match is found, so with a limit of 2 a third match sets
      // has_more, while exactly two matches leave it false.
      if (static_cast<std::int64_t>(items.size()) == limit) {
        more = true;
        break;
      }
      items.push_back(Json::parse(chats_.message_json(*chat, *it, *viewer)));
    }
    page = Json{{"items", items}, {"has_more", more}};
  });
  if (!page) return FakeResponse::problem(404, "conversation.not_found");
  return FakeResponse::json(200, page->dump());
}

void install_shared_items_routes(FakeServer& server, SharedItemsRoutes& routes) {
  server.route_pattern("GET", "v1/conversations/*/shared",
                       [&routes](const CapturedRequest& r) { return routes.shared(r); });
}

}  // namespace zelto::fake
