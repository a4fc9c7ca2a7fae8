/*
 * Turns chat and membership requests into changes of the shared ChatModel and writes the outcome
 * as HTTP answers. Most handlers parse their body and hand a lambda to change_chat, which checks
 * the bearer, finds the chat, demands that the caller is a member, runs the lambda and writes the
 * answer, all inside one model change. create and members_page talk to the model themselves, since
 * one has no chat yet and the other only reads. The page size, prepared failures and empty pages
 * sit behind mutex_, which members_page releases before it enters the model.
 */
#include "tests/fake_server/member_routes.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// Counted in code points, not bytes: 80 two-byte letters take 160 bytes and still fit.
constexpr std::size_t title_max_chars = 80;

// Null when no chat has the id. The pointer goes into the vector, so use it only inside the
// current model callback and before anything is added to `chats`.
ChatConversation* find_chat(std::vector<ChatConversation>& chats, const std::string& id) {
  const auto chat = std::find_if(chats.begin(), chats.end(),
                                 [&](const ChatConversation& c) { return c.id == id; });
  return chat == chats.end() ? nullptr : &*chat;
}

// Null when the user is not in the chat. Adding or erasing members makes the pointer invalid, so
// look the member up again after either.
ChatMember* find_member(ChatConversation& chat, const std::string& user_id) {
  const auto member = std::find_if(chat.members.begin(), chat.members.end(),
                                   [&](const ChatMember& m) { return m.user_id == user_id; });
  return member == chat.members.end() ? nullptr : &*member;
}

// An owner moderates through the role alone, whatever the admin flag says. Someone who is not a
// member never moderates.
bool moderates(ChatConversation& chat, const std::string& user_id) {
  const ChatMember* member = find_member(chat, user_id);
  return member && (member->role == "owner" || member->admin);
}

// Counts the bytes that start a UTF-8 character. Continuation bytes look like 10xxxxxx, so masking
// with 0xC0 gives 0x80 and they are skipped. For the bytes C3 A9 the masks give C0 and 80, so the
// count is 1.
std::size_t code_points(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The title, or nothing if the body is no object, the key is missing or not a string, or the
// length is outside 1 to 80. A body that failed to parse also ends here, because a discarded value
// is not an object. Spaces count as characters, so a title of one space passes.
std::optional<std::string> valid_title(const Json& body) {
  if (!body.is_object() || !body.contains("title") || !body["title"].is_string()) {
    return std::nullopt;
  }
  std::string title = body["title"].get<std::string>();
  const std::size_t length = code_points(title);
  if (length == 0 || length > title_max_chars) return std::nullopt;
  return title;
}

// Appends a plain member unless the user is already there. An existing entry keeps its role and
// admin flag, so an owner who is listed again stays owner, and repeated ids in one request add one
// member.
void add_once(ChatConversation& chat, const std::string& user_id) {
  if (!find_member(chat, user_id)) chat.members.push_back({user_id, "member", 0, false});
}

// A change of one chat by its caller, under the model's lock: the refusal, or none to answer the
// changed chat.
using ChatChange =
    std::function<std::optional<FakeResponse>(ChatConversation&, const std::string&)>;

}  // namespace

// Zero becomes 1: with a page size of 0 the next cursor in members_page would equal the current
// offset and a client would never advance.
void MemberRoutes::set_page_size(std::size_t size) {
  std::lock_guard lock(mutex_);
  page_size_ = std::max<std::size_t>(1, size);
}

// Keyed by chat and offset. A second call for the same pair replaces the first response; they do
// not queue up.
void MemberRoutes::fail_page(const std::string& conversation_id, std::size_t offset,
                             FakeResponse response) {
  std::lock_guard lock(mutex_);
  page_failures_.insert_or_assign({conversation_id, offset}, std::move(response));
}

// Unlike a prepared failure this is not used up: the chat stays in the set for the life of this
// object.
void MemberRoutes::answer_empty_pages(const std::string& conversation_id) {
  std::lock_guard lock(mutex_);
  empty_pages_.insert(conversation_id);
}

std::string MemberRoutes::conversation_json(const ChatConversation& chat,
                                            const std::string& viewer) {
  return model_.details_json(chat, viewer);
}

namespace {

// Shared path of the handlers that change an existing chat. `change` edits the chat in place and
// returns nothing on success, or a refusal that becomes the answer. `answer_of` then writes the
// body of the 200 answer.
FakeResponse change_chat(
    ChatModel& model, const CapturedRequest& request, const ChatChange& change,
    const std::function<std::string(const ChatConversation&, const std::string&)>& answer_of) {
  FakeResponse refusal;
  const auto viewer = model.bearer_user(request, refusal);
  if (!viewer) return refusal;
  // Each way out of the callback fills this, which is what makes the dereference at the end valid.
  // Keep that true when adding another early return.
  std::optional<FakeResponse> answer;
  model.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, request.segments[0]);
    // A caller outside the chat gets the same 404 as for an unknown chat, so the answer does not
    // reveal that the chat exists.
    if (!chat || !find_member(*chat, *viewer)) {
      answer = FakeResponse::problem(404, "conversation.not_found");
      return;
    }
    // Nothing is rolled back on a refusal, so `change` has to finish its checks before it writes
    // to the chat.
    if (auto refused = change(*chat, *viewer)) {
      answer = std::move(*refused);
      return;
    }
    // Written after the change and still inside the callback, so the answer shows the new state
    // and no other change can slip in between.
    answer = FakeResponse::json(200, answer_of(*chat, *viewer));
  });
  return *answer;
}

}  // namespace

// Makes a group or a direct chat, or finds the direct chat that both users already share. The new
// chat is built in a local and enters the model only at the end, so a refusal on the way leaves
// the model as it was.
FakeResponse MemberRoutes::create(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  // With the last argument false, bad JSON gives a discarded value instead of an exception, and
  // the object check below turns it into a 400.
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("kind"))
    return FakeResponse::problem(400, "request.invalid");
  const std::string kind = body["kind"].get<std::string>();
  std::optional<FakeResponse> answer;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation chat;
    // The id has 24 fixed characters and 12 digits, 36 in all, plus the terminator. The first one
    // ends in 000000000001. The counter is raised inside the model's change, and also for requests
    // that are refused or find a known chat, so ids can have gaps.
    char id[40];
    std::snprintf(id, sizeof id, "c0000000-0000-4000-8000-%012llu",
                  static_cast<unsigned long long>(++counter_));
    chat.id = id;
    chat.kind = kind;
    chat.created_by = *viewer;
    chat.members = {{*viewer, "owner", 0, false}};
    if (kind == "dm") {
      if (!body.contains("user_id") || !body["user_id"].is_string()) {
        answer = FakeResponse::problem(400, "request.invalid");
        return;
      }
      const std::string other = body["user_id"].get<std::string>();
      // Asking again for the same pair answers the stored chat with its old id instead of adding a
      // second one.
      for (ChatConversation& known : chats) {
        if (known.kind == "dm" && find_member(known, *viewer) && find_member(known, other)) {
          answer = FakeResponse::json(200, conversation_json(known, *viewer));
          return;
        }
      }
      // A direct chat has no owner. Neither side moderates it, so requests that need an owner or
      // admin answer 403 there.
      chat.members.front().role = "member";
      add_once(chat, other);
    } else {
      const auto title = valid_title(body);
      if (!title) {
        answer = FakeResponse::problem(400, "conversation.title_invalid");
        return;
      }
      chat.title = *title;
      chat.moderation.emplace();
      // Optional: without it the group starts with its maker alone.
      if (body.contains("member_ids")) {
        for (const Json& member : body["member_ids"]) add_once(chat, member.get<std::string>());
      }
    }
    chats.push_back(chat);
    // Written from the stored element, not from the local `chat` that was copied into the vector.
    answer = FakeResponse::json(200, conversation_json(chats.back(), *viewer));
  });
  return *answer;
}

// Any member may rename; there is no moderator check. The title is judged inside the callback, so
// an unknown chat answers 404 even when the title is bad too.
FakeResponse MemberRoutes::rename(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string&) -> std::optional<FakeResponse> {
        const auto title = valid_title(body);
        if (!title) return FakeResponse::problem(400, "conversation.title_invalid");
        chat.title = *title;
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

// Any member may add others, and ids already in the chat are skipped without an error. The ids are
// not compared with the model's users.
FakeResponse MemberRoutes::add(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string&) -> std::optional<FakeResponse> {
        if (!body.is_object() || !body.contains("user_ids") || !body["user_ids"].is_array()) {
          return FakeResponse::problem(400, "request.invalid");
        }
        for (const Json& id : body["user_ids"]) add_once(chat, id.get<std::string>());
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

// Covers both leaving and removing someone else, told apart by whether the user in the path is the
// caller.
FakeResponse MemberRoutes::remove(const CapturedRequest& request) {
  const std::string user = request.segments[1];
  FakeResponse answer = change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string& viewer) -> std::optional<FakeResponse> {
        // Leaving needs no rights. Removing another member does, and this is checked before the
        // lookup, so a plain member gets 403 even for a user who is not in the chat.
        if (user != viewer && !moderates(chat, viewer)) {
          return FakeResponse::problem(403, "conversation.admins_only");
        }
        if (!find_member(chat, user)) return FakeResponse::problem(404, "member.not_found");
        std::erase_if(chat.members, [&](const ChatMember& m) { return m.user_id == user; });
        return std::nullopt;
      },
      [](const ChatConversation&, const std::string&) { return std::string(); });
  // The caller may have just left, so change_chat is given an empty body to write instead of a
  // chat view. Its 200 only signals success here and becomes 204; refusals pass through unchanged.
  return answer.status == 200 ? FakeResponse::empty(204) : answer;
}

// Checks run in a fixed order: bearer, cursor, prepared failure, empty pages, then the model. The
// test settings therefore work even for a chat id the model does not hold.
FakeResponse MemberRoutes::members_page(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!model_.bearer_user(request, refusal)) return refusal;
  const std::string& chat_id = request.segments[0];
  std::size_t offset = 0;
  // No cursor means offset 0. The whole text must be one number: "50" passes, while "50x" stops
  // early and "-1", an empty text or a number too large for size_t report an error, each answering
  // 400.
  if (const auto cursor = request.query_value("cursor")) {
    const auto [end, error] =
        std::from_chars(cursor->data(), cursor->data() + cursor->size(), offset);
    if (error != std::errc() || end != cursor->data() + cursor->size()) {
      return FakeResponse::problem(400, "request.invalid");
    }
  }
  std::size_t page_size = 0;
  {
    // Held just long enough to use the test settings and copy the page size, so this lock and the
    // model's are not nested.
    std::lock_guard lock(mutex_);
    if (const auto failure = page_failures_.find({chat_id, offset});
        failure != page_failures_.end()) {
      // Moved out before the entry is erased. As the entry is then gone, a retry of the same page
      // gets the real members.
      FakeResponse response = std::move(failure->second);
      page_failures_.erase(failure);
      return response;
    }
    // The cursor still advances, from offset 0 to "1", then "2", so a client that follows it
    // without a limit of its own never reaches an end.
    if (empty_pages_.contains(chat_id)) {
      return FakeResponse::json(
          200, Json{{"items", Json::array()}, {"next_cursor", std::to_string(offset + 1)}}.dump());
    }
    page_size = page_size_;
  }
  std::optional<FakeResponse> answer;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    const auto chat = std::find_if(chats.begin(), chats.end(),
                                   [&](const ChatConversation& c) { return c.id == chat_id; });
    if (chat == chats.end()) {
      answer = FakeResponse::problem(404, "conversation.not_found");
      return;
    }
    // Only the page's members are written, without the keys a test put over the details (a
    // large chat's empty members).
    ChatConversation page = *chat;
    page.extra_json.clear();
    page.members.clear();
    // An offset at or past the end copies nothing, which gives an empty page with a null cursor.
    for (std::size_t i = offset; i < chat->members.size() && i < offset + page_size; ++i) {
      page.members.push_back(chat->members[i]);
    }
    // With 120 members and pages of 50 the cursors are "50", "100" and null. With exactly 100
    // members the page at offset 50 already answers null, so no empty last page follows.
    const std::size_t next = offset + page_size;
    answer = FakeResponse::json(
        200, Json{{"items", Json::parse(model_.details_json(page))["members"]},
                  {"next_cursor",
                   next < chat->members.size() ? Json(std::to_string(next)) : Json(nullptr)}}
                 .dump());
  });
  return *answer;
}

// Sets or clears only the admin flag and leaves the role alone, so an owner whose flag is false
// still moderates. Admins may use it as well as the owner, on themselves too.
FakeResponse MemberRoutes::admin(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  const std::string user = request.segments[1];
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string& viewer) -> std::optional<FakeResponse> {
        if (!moderates(chat, viewer)) return FakeResponse::problem(403, "conversation.admins_only");
        ChatMember* member = find_member(chat, user);
        if (!member) return FakeResponse::problem(404, "member.not_found");
        if (!body.is_object() || !body.contains("admin") || !body["admin"].is_boolean()) {
          return FakeResponse::problem(400, "request.invalid");
        }
        member->admin = body["admin"].get<bool>();
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

FakeResponse MemberRoutes::owner(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string& viewer) -> std::optional<FakeResponse> {
        // Not null: change_chat has already found the caller among the members.
        ChatMember* current = find_member(chat, viewer);
        if (current->role != "owner") return FakeResponse::problem(403, "conversation.admins_only");
        if (!body.is_object() || !body.contains("user_id") || !body["user_id"].is_string()) {
          return FakeResponse::problem(400, "request.invalid");
        }
        ChatMember* next = find_member(chat, body["user_id"].get<std::string>());
        if (!next) return FakeResponse::problem(404, "member.not_found");
        // The order matters when owners name themselves: both pointers are then the same member,
        // and writing "owner" last leaves the chat with its owner.
        current->role = "member";
        next->role = "owner";
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

// Serves PUT and DELETE of the same path; the method decides between setting and lifting.
FakeResponse MemberRoutes::restriction(const CapturedRequest& request) {
  // A request without a body reads as {}, which for PUT means a restriction without an end.
  const Json body = Json::parse(request.body.empty() ? "{}" : request.body, nullptr, false);
  const std::string user = request.segments[1];
  const bool lift = request.method == "DELETE";
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string& viewer) -> std::optional<FakeResponse> {
        if (!moderates(chat, viewer)) return FakeResponse::problem(403, "conversation.admins_only");
        ChatMember* member = find_member(chat, user);
        if (!member) return FakeResponse::problem(404, "member.not_found");
        // Applies to setting only, so a member who became admin while restricted can still be
        // freed. It also stops moderators from restricting themselves.
        if (!lift && moderates(chat, user)) {
          return FakeResponse::problem(403, "conversation.cannot_restrict_admin");
        }
        if (!chat.moderation) chat.moderation.emplace();
        // Only the presence of "seconds" counts, not its value: 60 and 3600 both give the 2030
        // time.
        if (lift) {
          member->restricted_until.reset();
        } else {
          // Fixed times: the model has no clock; the far one stands for "until lifted".
          member->restricted_until =
              body.contains("seconds") ? "2030-01-01T00:00:00Z" : "9999-12-31T23:59:59Z";
        }
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

// A partial update: a setting the body leaves out keeps its value, and an empty object changes
// nothing but may create the record.
FakeResponse MemberRoutes::moderation(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  return change_chat(
      model_, request,
      [&](ChatConversation& chat, const std::string& viewer) -> std::optional<FakeResponse> {
        if (!moderates(chat, viewer)) return FakeResponse::problem(403, "conversation.admins_only");
        if (!body.is_object()) return FakeResponse::problem(400, "request.invalid");
        // A reference to the stored record, made first if the chat had none, so the writes below
        // land in the chat itself.
        ChatModeration& rules = chat.moderation ? *chat.moderation : chat.moderation.emplace();
        if (body.contains("permissions")) {
          // Merged key by key: permissions that are not named stay as they were.
          for (const auto& [key, value] : body["permissions"].items()) {
            rules.permissions[key] = value.get<std::string>();
          }
        }
        if (body.contains("slow_mode_seconds")) {
          rules.slow_mode_seconds = body["slow_mode_seconds"].get<std::uint32_t>();
        }
        return std::nullopt;
      },
      [this](const ChatConversation& c, const std::string& v) { return conversation_json(c, v); });
}

void install_member_routes(FakeServer& server, MemberRoutes& routes) {
  using R = MemberRoutes;
  // Wraps a handler in a closure that keeps the member pointer by value and `routes` by reference.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("POST", "v1/conversations", on(&R::create));
  server.route_pattern("PATCH", "v1/conversations/*", on(&R::rename));
  server.route_pattern("POST", "v1/conversations/*/members", on(&R::add));
  server.route_pattern("GET", "v1/conversations/*/members", on(&R::members_page));
  server.route_pattern("DELETE", "v1/conversations/*/members/*", on(&R::remove));
  server.route_pattern("PUT", "v1/conversations/*/members/*/admin", on(&R::admin));
  server.route_pattern("POST", "v1/conversations/*/owner", on(&R::owner));
  server.route_pattern("PUT", "v1/conversations/*/members/*/restriction", on(&R::restriction));
  server.route_pattern("DELETE", "v1/conversations/*/members/*/restriction", on(&R::restriction));
  server.route_pattern("PUT", "v1/conversations/*/moderation", on(&R::moderation));
}

}  // namespace zelto::fake
