/*
 * Serves message threads from the chat model: two thread lists, one thread's page of replies, and
 * the follow and read marks. A thread isn't stored as such; it is a message without a root id plus
 * the messages in the same chat that name it as root. Each handler starts with `admit`, where a
 * scripted answer comes before the token check, and stops if that yields no viewer. The GET
 * handlers may attach a queued hold to their answer. The follow and read handlers change the
 * viewer's mark in the model and then send a frame if a sender is set.
 */
#include "tests/fake_server/thread_routes.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

// A chat with an empty member list is open to every viewer; otherwise the viewer must be listed.
bool sees(const ChatConversation& chat, const std::string& viewer) {
  return chat.members.empty() ||
         std::any_of(chat.members.begin(), chat.members.end(),
                     [&](const ChatMember& member) { return member.user_id == viewer; });
}

// The pointers refer to the chat's own messages, so they may be used only inside the `read`
// callback that supplied the chat.
std::vector<const ChatMessage*> replies_of(const ChatConversation& chat,
                                           const std::string& root_id) {
  std::vector<const ChatMessage*> replies;
  for (const ChatMessage& message : chat.messages) {
    if (message.thread_root_id == root_id) replies.push_back(&message);
  }
  return replies;  // in `seq` order, as the model keeps its messages
}

// The whole text must be a number: 12 parses, while 12x, an empty text or a value too large for 64
// bits gives none. Negative numbers pass, so callers that need a range check it themselves.
std::optional<std::int64_t> number_of(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The chat of a root the viewer may see, or none.
std::optional<std::string> chat_of_root(ChatModel& model, const std::string& viewer,
                                        const std::string& root_id) {
  std::optional<std::string> chat_id;
  model.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : chats) {
      for (const ChatMessage& message : chat.messages) {
        if (message.id != root_id) continue;
        // The search ends at the first message with this id. A reply is not a root, so its id
        // gives none, just like a chat the viewer cannot see; callers answer both with the same
        // 404.
        if (sees(chat, viewer) && !message.thread_root_id) chat_id = chat.id;
        return;
      }
    }
  });
  return chat_id;
}

}  // namespace

void ThreadRoutes::fail_next(const std::string& method, const std::string& path,
                             FakeResponse response) {
  scripted_.add(method, path, std::move(response));
}

// Holds for one path queue up, and each is handed to one later request.
void ThreadRoutes::hold_next(const std::string& path, std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  holds_[path].push_back(std::move(hold));
}

void ThreadRoutes::set_list_page_size(std::size_t size) {
  std::lock_guard lock(mutex_);
  list_page_size_ = size;
}

// Returns the viewer, or none with `answer` already filled in. The scripted answer is taken first,
// so it is used up even by a request whose token would be refused.
std::optional<std::string> ThreadRoutes::admit(const CapturedRequest& request,
                                               FakeResponse& answer) {
  if (auto scripted = scripted_.take(request)) {
    answer = std::move(*scripted);
    return std::nullopt;
  }
  return model_.bearer_user(request, answer);
}

std::shared_ptr<FakeHold> ThreadRoutes::take_hold(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  // Dropping the leading slash makes the key match paths written like v1/me/threads. The lookup
  // creates an empty queue for a new path, which then counts as no hold.
  auto& held = holds_[request.decoded_path.substr(1)];
  if (held.empty()) return nullptr;
  std::shared_ptr<FakeHold> hold = std::move(held.front());
  held.pop_front();
  return hold;
}

FakeResponse ThreadRoutes::list(const CapturedRequest& request,
                                const std::optional<std::string>& chat_id) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  std::size_t offset = 0;
  // The cursor is the offset into the sorted cards, as text. A missing or empty one starts at the
  // first card.
  if (const auto cursor = request.query_value("cursor"); cursor && !cursor->empty()) {
    const auto parsed = number_of(cursor);
    if (!parsed || *parsed < 0) return FakeResponse::problem(400, "thread.cursor_invalid");
    offset = static_cast<std::size_t>(*parsed);
  }
  const bool unread_only = request.query_value("unread_only") == "true";
  // Taken after the checks above, so a refused request or a bad cursor leaves the hold for the
  // next one.
  std::shared_ptr<FakeHold> hold = take_hold(request);

  struct Card {
    std::int64_t newest_reply = 0;
    Json json;
    bool unread = false;
  };
  std::vector<Card> cards;
  // Without a chat id there is nothing to look up, so this starts true. With one it turns true
  // only when the chat exists and the viewer sees it, so a hidden chat looks like an unknown one.
  bool known_chat = !chat_id;
  // The marks are read before the chats: the model takes its lock for each.
  std::map<std::string, ThreadMark> marks;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : chats) {
      for (const ChatMessage& message : chat.messages) {
        // This pass only gathers the root ids as keys; the loop after it fills in the viewer's
        // marks outside the callback.
        if (message.thread_root_id) marks.emplace(*message.thread_root_id, ThreadMark{});
      }
    }
  });
  for (auto& [root, mark] : marks) mark = model_.thread_mark(*viewer, root);
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : chats) {
      if (chat_id && chat.id != *chat_id) continue;
      if (!sees(chat, *viewer)) continue;
      known_chat = true;
      for (const ChatMessage& root : chat.messages) {
        if (root.thread_root_id) continue;
        const auto replies = replies_of(chat, root.id);
        if (replies.empty()) continue;
        // A root whose first reply arrived after the marks were gathered has no entry yet and gets
        // a default mark here.
        const ThreadMark mark = marks[root.id];
        std::uint32_t unread = 0;
        for (const ChatMessage* reply : replies) {
          // The viewer's own replies never count. With read_seq 10, replies 10, 11 and 12, and 12
          // sent by the viewer, the count is 1.
          if (reply->seq > mark.read_seq && reply->sender_id != *viewer) ++unread;
        }
        Json last = Json::array();
        // The last three replies, oldest first: of five, the third to the fifth. The minimum keeps
        // the iterator in range when there are fewer.
        for (auto it = replies.end() - std::min<std::ptrdiff_t>(3, replies.size());
             it != replies.end(); ++it) {
          last.push_back(Json::parse(model_.message_json(chat, **it, *viewer)));
        }
        cards.push_back({replies.back()->seq,
                         {{"root", Json::parse(model_.message_json(chat, root, *viewer))},
                          {"last_replies", std::move(last)},
                          {"unread", unread},
                          {"following", mark.following},
                          {"last_read_seq", mark.read_seq}},
                         unread > 0});
      }
    }
  });
  if (!known_chat) return FakeResponse::problem(404, "conversation.not_found");
  // The thread with the newest reply comes first. Equal numbers can occur across chats, and the
  // stable sort leaves those in model order.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const Card& a, const Card& b) { return a.newest_reply > b.newest_reply; });
  // Counted before the filter and before paging, so the total is the same on each page and with or
  // without unread_only.
  const auto unread_threads =
      std::count_if(cards.begin(), cards.end(), [](const Card& card) { return card.unread; });
  if (unread_only) std::erase_if(cards, [](const Card& card) { return !card.unread; });

  std::size_t page_size = 0;
  {
    // The size is copied once, so the items and the next cursor agree even if a test changes it
    // meanwhile.
    std::lock_guard lock(mutex_);
    page_size = list_page_size_;
  }
  Json items = Json::array();
  for (std::size_t i = offset; i < cards.size() && i < offset + page_size; ++i) {
    items.push_back(std::move(cards[i].json));
  }
  // With five cards and a page size of 2, the cursors are 2, then 4, then null. An offset past the
  // end gives no items and a null cursor.
  const Json next =
      offset + page_size < cards.size() ? Json(std::to_string(offset + page_size)) : Json(nullptr);
  answer = FakeResponse::json(
      200,
      Json{{"items", items}, {"next_cursor", next}, {"unread_threads", unread_threads}}.dump());
  answer.hold = std::move(hold);
  return answer;
}

FakeResponse ThreadRoutes::chat_threads(const CapturedRequest& request) {
  return list(request, request.segments.at(0));
}

FakeResponse ThreadRoutes::my_threads(const CapturedRequest& request) {
  return list(request, std::nullopt);
}

FakeResponse ThreadRoutes::thread_page(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& root_id = request.segments.at(0);
  std::int64_t limit = default_limit;
  // Zero, negative, oversized and non-numeric limits are refused rather than clamped.
  if (request.query_value("limit")) {
    const auto asked = number_of(request.query_value("limit"));
    if (!asked || *asked < 1 || *asked > max_limit) {
      return FakeResponse::problem(400, "request.invalid");
    }
    limit = *asked;
  }
  std::shared_ptr<FakeHold> hold = take_hold(request);
  // Read before the callback for the same reason as in `list`: the model takes its lock for each.
  const ThreadMark mark = model_.thread_mark(*viewer, root_id);

  std::optional<Json> page;
  std::string chat_of_page;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : chats) {
      const auto root = std::find_if(chat.messages.begin(), chat.messages.end(),
                                     [&](const ChatMessage& m) { return m.id == root_id; });
      if (root == chat.messages.end()) continue;
      // Leaving without a page turns a hidden chat or a reply's id into the 404 below.
      if (!sees(chat, *viewer) || root->thread_root_id) return;
      const auto replies = replies_of(chat, root_id);
      // [first, last) of `replies` that the page holds.
      std::size_t first = replies.size() > static_cast<std::size_t>(limit)
                              ? replies.size() - static_cast<std::size_t>(limit)
                              : 0;
      std::size_t last = replies.size();
      // Index of the first reply at or after `seq`, or the number of replies if there is none, so
      // it can also serve as an end bound.
      const auto index_from = [&](std::int64_t seq) {
        return static_cast<std::size_t>(
            std::find_if(replies.begin(), replies.end(),
                         [&](const ChatMessage* reply) { return reply->seq >= seq; }) -
            replies.begin());
      };
      // The first of before_seq, after_seq and around_seq that parses decides the window; with
      // none, the newest replies are shown. Take replies 10 to 14 and a limit of 2: no parameter
      // gives 13 and 14, and before_seq 13 gives 11 and 12. Comparing before subtracting keeps the
      // unsigned index from wrapping.
      if (const auto before = number_of(request.query_value("before_seq"))) {
        last = index_from(*before);
        first = last > static_cast<std::size_t>(limit) ? last - limit : 0;
      } else if (const auto after = number_of(request.query_value("after_seq"))) {
        // The reply at after_seq itself is left out: with the same replies, after_seq 11 gives 12
        // and 13. A number past the newest reply gives an empty page.
        first = index_from(*after + 1);
        last = std::min(replies.size(), first + static_cast<std::size_t>(limit));
      } else if (const auto around = number_of(request.query_value("around_seq"))) {
        const std::size_t at = index_from(*around);
        // Half the limit goes before the target: around_seq 12 with a limit of 2 gives 11 and 12.
        // Near the start the window begins at the first reply instead.
        first = at > static_cast<std::size_t>(limit / 2) ? at - limit / 2 : 0;
        last = std::min(replies.size(), first + static_cast<std::size_t>(limit));
      }
      Json items = Json::array();
      for (std::size_t i = first; i < last; ++i) {
        items.push_back(Json::parse(model_.message_json(chat, *replies[i], *viewer)));
      }
      // A root without replies still gets a page, with empty items and both flags false. The draft
      // stays null until the callback has ended.
      page = Json{{"root", Json::parse(model_.message_json(chat, *root, *viewer))},
                  {"items", std::move(items)},
                  {"has_more_before", first > 0},
                  {"has_more_after", last < replies.size()},
                  {"following", mark.following},
                  {"last_read_seq", mark.read_seq},
                  {"draft", nullptr}};
      chat_of_page = chat.id;
      return;
    }
  });
  if (!page) return FakeResponse::problem(404, "message.not_found");
  // The draft lookup needs the chat's id, which is known only once the root has been found.
  if (const auto draft = model_.draft(*viewer, chat_of_page, root_id)) {
    (*page)["draft"] = Json::parse(*draft);
  }
  answer = FakeResponse::json(200, page->dump());
  answer.hold = std::move(hold);
  return answer;
}

FakeResponse ThreadRoutes::follow(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& root_id = request.segments.at(0);
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("following") || !body["following"].is_boolean()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  const auto chat_id = chat_of_root(model_, *viewer, root_id);
  if (!chat_id) return FakeResponse::problem(404, "message.not_found");
  const bool following = body["following"].get<bool>();
  // The mark is written back whole, so it is read first to keep its read position.
  ThreadMark mark = model_.thread_mark(*viewer, root_id);
  mark.following = following;
  model_.set_thread_mark(*viewer, root_id, mark);
  // The frame goes out after the mark is stored, so a client that fetches the thread on receiving
  // it sees the new state.
  if (frames_) {
    frames_->send(
        request, *viewer, "thread.follow",
        Json{{"conversation_id", *chat_id}, {"root_id", root_id}, {"following", following}}.dump());
  }
  return FakeResponse::empty(204);
}

FakeResponse ThreadRoutes::read(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& root_id = request.segments.at(0);
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("seq") || !body["seq"].is_number_integer()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  const auto chat_id = chat_of_root(model_, *viewer, root_id);
  if (!chat_id) return FakeResponse::problem(404, "message.not_found");
  const std::int64_t seq = body["seq"].get<std::int64_t>();
  ThreadMark mark = model_.thread_mark(*viewer, root_id);
  // The position only moves forward: with 12 stored, a late request for 9 leaves it at 12.
  mark.read_seq = std::max(mark.read_seq, seq);
  model_.set_thread_mark(*viewer, root_id, mark);
  if (frames_) {
    frames_->send(request, *viewer, "thread.read",
                  Json{{"conversation_id", *chat_id}, {"root_id", root_id}, {"seq", seq}}.dump());
  }
  return FakeResponse::empty(204);
}

// The handlers keep a reference, so `routes` must outlive the server's use of it. The part matched
// by the star reaches them as segments[0], a chat id or a root message id.
void install_thread_routes(FakeServer& server, ThreadRoutes& routes) {
  server.route("GET", "v1/me/threads",
               [&routes](const CapturedRequest& r) { return routes.my_threads(r); });
  server.route_pattern("GET", "v1/conversations/*/threads",
                       [&routes](const CapturedRequest& r) { return routes.chat_threads(r); });
  server.route_pattern("GET", "v1/messages/*/thread",
                       [&routes](const CapturedRequest& r) { return routes.thread_page(r); });
  server.route_pattern("PUT", "v1/messages/*/thread/follow",
                       [&routes](const CapturedRequest& r) { return routes.follow(r); });
  server.route_pattern("POST", "v1/messages/*/thread/read",
                       [&routes](const CapturedRequest& r) { return routes.read(r); });
}

}  // namespace zelto::fake
