/*
 * Keeps spaces and their channels in memory and answers the HTTP calls that list, change and join
 * them. A channel lives in two places under one id: its settings in channels_, its title and
 * members in a conversation of the chat model. Handlers find the caller from the request, then
 * take mutex_; most go through on_space, which also looks up the space and hides private ones from
 * outsiders. Where both are held, mutex_ comes first and the model's read or change is entered
 * inside it. The private helpers take no lock of their own and count on the caller holding mutex_.
 */
#include "tests/fake_server/space_routes.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// Works byte by byte, so a letter made of several UTF-8 bytes is not folded. The unsigned char
// matters: std::tolower is undefined for negative values.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Null means not a member, so this doubles as the membership test. The pointer leads into
// space.members and must not be used after that list grows or shrinks.
const std::string* role_of(const FakeSpace& space, const std::string& user) {
  for (const auto& [id, role] : space.members) {
    if (id == user) return &role;
  }
  return nullptr;
}

bool manages(const FakeSpace& space, const std::string& user) {
  const std::string* role = role_of(space, user);
  return role && (*role == "owner" || *role == "admin");
}

// The cursor is a plain index into the filtered list. A missing or unreadable one leaves the
// offset at zero, which is the first page.
std::size_t offset_of(const CapturedRequest& request) {
  const auto cursor = request.query_value("cursor");
  std::size_t offset = 0;
  if (cursor) std::from_chars(cursor->data(), cursor->data() + cursor->size(), offset);
  return offset;
}

// One page of `items` from the request's cursor on.
FakeResponse page_of(const std::vector<Json>& items, const CapturedRequest& request,
                     std::size_t page_size) {
  // A cursor past the end is pulled back to it, giving an empty page with no next_cursor and
  // keeping `end` from falling below `offset`.
  const std::size_t offset = std::min(offset_of(request), items.size());
  const std::size_t end = std::min(items.size(), offset + page_size);
  Json page = {{"items", Json::array()}};
  for (std::size_t i = offset; i < end; ++i) page["items"].push_back(items[i]);
  // Five items at a page size of 2 give the cursors "2" and "4", then a last page of one item
  // without a cursor.
  if (end < items.size()) page["next_cursor"] = std::to_string(end);
  return FakeResponse::json(200, page.dump());
}

// Without a `q` every name matches, and so it does with an empty one, since an empty string is
// found at position 0.
bool matches(const std::string& name, const CapturedRequest& request) {
  const auto q = request.query_value("q");
  return !q || lower(name).find(lower(std::string(*q))) != std::string::npos;
}

}  // namespace

void SpaceRoutes::set_spaces(std::vector<FakeSpace> spaces) {
  std::lock_guard lock(mutex_);
  spaces_ = std::move(spaces);
}

void SpaceRoutes::set_page_size(std::size_t size) {
  std::lock_guard lock(mutex_);
  // At least one item a page: with zero, the next cursor would equal the current one and a client
  // would page forever.
  page_size_ = std::max<std::size_t>(1, size);
}

void SpaceRoutes::fail_next_list(FakeResponse response) {
  std::lock_guard lock(mutex_);
  list_failure_ = std::move(response);
}

std::optional<FakeSpace> SpaceRoutes::space(const std::string& id) {
  std::lock_guard lock(mutex_);
  const FakeSpace* found = find(id);
  if (!found) return std::nullopt;
  // A copy, because a pointer into spaces_ would outlive the lock that guards it.
  return *found;
}

// The pointer is good only while mutex_ is held and spaces_ does not change.
FakeSpace* SpaceRoutes::find(const std::string& id) {
  const auto found =
      std::find_if(spaces_.begin(), spaces_.end(), [&](const FakeSpace& s) { return s.id == id; });
  return found == spaces_.end() ? nullptr : &*found;
}

// The viewer affects only my_role, which is null for an outsider looking at an open space.
std::string SpaceRoutes::space_json(const FakeSpace& space, const std::string& viewer) {
  Json managers = Json::array();
  model_.read([&](const std::vector<ChatConversation>&, const std::vector<ChatUser>& users) {
    for (const auto& [id, role] : space.members) {
      if (role != "owner" && role != "admin") continue;
      // A placeholder for a member the model has no user for, so the id still shows up in the
      // answer.
      ChatUser user{id, "user", "User"};
      for (const ChatUser& known : users) {
        if (known.id == id) user = known;
      }
      // user_json gives text; parsing it nests an object here instead of a quoted string. No join
      // time is kept per member, so the space's creation time stands in for it.
      managers.push_back({{"user", Json::parse(model_.user_json(user))},
                          {"role", role},
                          {"joined_at", space.created_at}});
    }
  });
  // Counted afresh from channels_ on each call, so there is no stored total to keep in step.
  // Private channels count too, even when the viewer cannot see them.
  const std::size_t channel_count = static_cast<std::size_t>(
      std::count_if(channels_.begin(), channels_.end(),
                    [&](const Channel& c) { return c.space_id == space.id; }));
  const std::string* my_role = role_of(space, viewer);
  return Json{{"id", space.id},
              {"name", space.name},
              {"description", nullptr},
              {"icon", space.icon ? Json(*space.icon) : Json(nullptr)},
              {"visibility", space.visibility},
              {"is_company", space.is_company},
              {"member_count", space.members.size()},
              {"created_at", space.created_at},
              {"archived_at", nullptr},
              {"my_role", my_role ? Json(*my_role) : Json(nullptr)},
              {"channel_count", channel_count},
              {"managers", managers}}
      .dump();
}

// The same record goes into the conversation's extra_json as text and into the channel list. The
// stored text is a copy, so code that changes a channel's settings later has to rewrite it as
// well.
std::string SpaceRoutes::channel_json(const Channel& channel) {
  return Json{{"space_id", channel.space_id},
              {"visibility", channel.visibility},
              {"is_default", channel.is_default},
              {"posting_policy", channel.posting_policy},
              {"allow_thread_replies", channel.allow_thread_replies},
              {"topic", channel.topic ? Json(*channel.topic) : Json(nullptr)}}
      .dump();
}

// Fills in the channel's id and space_id, so callers leave both empty, but the space must already
// have its id. The first entry of `members` becomes the chat's creator and owner; callers put the
// acting user there.
std::string SpaceRoutes::add_channel(const FakeSpace& space, Channel channel,
                                     const std::string& title,
                                     const std::vector<std::string>& members) {
  // 36 characters of UUID text and the terminator. The counter fills the last twelve hex digits,
  // so 10 ends in "00000000000a"; spaces draw on the same counter under another prefix.
  char id[37];
  std::snprintf(id, sizeof id, "c4a00000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(++counter_));
  channel.id = id;
  channel.space_id = space.id;
  ChatConversation chat;
  chat.id = id;
  chat.kind = "channel";
  chat.title = title;
  chat.created_by = members.empty() ? "" : members.front();
  for (const std::string& member : members) {
    chat.members.push_back({member, member == chat.created_by ? "owner" : "member", 0, false});
  }
  chat.extra_json["channel"] = channel_json(channel);
  model_.add_conversation(std::move(chat));
  channels_.push_back(std::move(channel));
  return id;
}

// Turns a conversation the model already has into a channel. With an unknown conversation_id the
// model stays as it is, and channels() later passes over the settings record because no chat goes
// with it.
void SpaceRoutes::make_channel(const std::string& space_id, const std::string& conversation_id,
                               std::string visibility, std::string posting_policy, bool is_default,
                               bool allow_thread_replies, std::optional<std::string> topic) {
  Channel channel{
      conversation_id,      space_id,   std::move(visibility), std::move(posting_policy),
      allow_thread_replies, is_default, std::move(topic)};
  const std::string record = channel_json(channel);
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    for (ChatConversation& chat : chats) {
      if (chat.id != conversation_id) continue;
      chat.kind = "channel";
      chat.extra_json["channel"] = record;
    }
  });
  // Taken only after the model's change has returned, so the two are not nested here.
  std::lock_guard lock(mutex_);
  channels_.push_back(std::move(channel));
}

FakeResponse SpaceRoutes::list(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  // Good for one call: the failure is moved out and cleared, and the next list answers normally.
  // The caller is checked first, so a refused request does not use it up.
  if (list_failure_) {
    FakeResponse failure = std::move(*list_failure_);
    list_failure_.reset();
    return failure;
  }
  Json items = Json::array();
  for (const FakeSpace& space : spaces_) {
    // Only the viewer's own spaces; open ones they have not joined come from browse.
    if (role_of(space, *viewer)) items.push_back(Json::parse(space_json(space, *viewer)));
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

FakeResponse SpaceRoutes::create(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  FakeSpace space;
  space.name = body["name"].get<std::string>();
  if (space.name.empty()) return FakeResponse::problem(400, "space.name_invalid");
  if (body.contains("icon")) space.icon = body["icon"].get<std::string>();
  space.visibility = body.value("visibility", "private");
  space.is_company = body.value("is_company", false);
  std::lock_guard lock(mutex_);
  // At most one company space. The test and the push_back below run under one hold of mutex_, so
  // two requests at once cannot both pass.
  if (space.is_company && std::any_of(spaces_.begin(), spaces_.end(),
                                      [](const FakeSpace& s) { return s.is_company; })) {
    return FakeResponse::problem(409, "space.company_exists");
  }
  char id[37];
  std::snprintf(id, sizeof id, "5ace0000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(++counter_));
  space.id = id;
  space.members.emplace_back(*viewer, "owner");
  // The creator goes first because add_channel makes the first member the owner.
  std::vector<std::string> channel_members{*viewer};
  for (const Json& member : body.value("member_ids", Json::array())) {
    const std::string user = member.get<std::string>();
    // Skips repeats and the creator's own id: creator A with member_ids A, B, B ends as A the
    // owner and B a single member.
    if (role_of(space, user)) continue;
    space.members.emplace_back(user, "member");
    channel_members.push_back(user);
  }
  // The empty id and space_id are filled by add_channel. The two flags say no thread replies, and
  // that this is the space's default channel.
  Channel general{"", "", "public", "everyone", false, true, std::nullopt};
  // Added before the answer is built, so the new space already reports a channel_count of 1.
  add_channel(space, std::move(general), "general", channel_members);
  spaces_.push_back(space);
  return FakeResponse::json(201, space_json(space, *viewer));
}

FakeResponse SpaceRoutes::browse(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  std::vector<Json> items;
  for (const FakeSpace& space : spaces_) {
    // Filtered before paging, so a cursor only makes sense with the same `q` it was given for.
    if (space.visibility == "open" && !role_of(space, *viewer) && matches(space.name, request)) {
      items.push_back(Json::parse(space_json(space, *viewer)));
    }
  }
  return page_of(items, request, page_size_);
}

// The shared way in for calls on one space: checks the caller, locks, finds the space by the first
// path segment and runs `act`. A private space answers an outsider with the same 404 as a missing
// one. `act` gets the stored space itself, so its changes last, and it runs with mutex_ held, so
// it can call space_json and add_channel directly. Passing here does not prove membership:
// outsiders reach open spaces too.
template <class Act>
FakeResponse SpaceRoutes::on_space(const CapturedRequest& request, Act act) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  FakeSpace* space = find(request.segments[0]);
  if (!space || (space->visibility != "open" && !role_of(*space, *viewer))) {
    return FakeResponse::problem(404, "space.not_found");
  }
  return act(*space, *viewer);
}

FakeResponse SpaceRoutes::get(const CapturedRequest& request) {
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    return FakeResponse::json(200, space_json(space, viewer));
  });
}

FakeResponse SpaceRoutes::update(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  // The body is judged before the caller, so a malformed one answers 400 whoever sends it.
  if (!body.is_object()) return FakeResponse::problem(400, "request.invalid");
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    if (!manages(space, viewer)) return FakeResponse::problem(403, "space.admins_only");
    if (body.contains("name")) {
      const std::string name = body["name"].get<std::string>();
      // Leaves before anything is changed, so an empty name sent with a new icon keeps the old
      // icon too.
      if (name.empty()) return FakeResponse::problem(400, "space.name_invalid");
      space.name = name;
    }
    if (body.contains("icon")) {
      const std::string icon = body["icon"].get<std::string>();
      // An empty string clears the icon, while leaving the key out keeps it.
      space.icon = icon.empty() ? std::nullopt : std::optional<std::string>(icon);
    }
    return FakeResponse::json(200, space_json(space, viewer));
  });
}

FakeResponse SpaceRoutes::join(const CapturedRequest& request) {
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    // Only members get this answer, since on_space has already given outsiders of a private space
    // a 404.
    if (space.visibility != "open") return FakeResponse::problem(403, "space.not_open");
    // Joining again adds nothing and answers 200 all the same. Only the space's own list grows;
    // the members of its channels' conversations stay as they were.
    if (!role_of(space, viewer)) space.members.emplace_back(viewer, "member");
    return FakeResponse::json(200, space_json(space, viewer));
  });
}

FakeResponse SpaceRoutes::members(const CapturedRequest& request) {
  return on_space(request, [&](FakeSpace& space, const std::string&) -> FakeResponse {
    std::vector<Json> items;
    model_.read([&](const std::vector<ChatConversation>&, const std::vector<ChatUser>& users) {
      for (const auto& [id, role] : space.members) {
        ChatUser user{id, "user", "User"};
        for (const ChatUser& known : users) {
          if (known.id == id) user = known;
        }
        // The filter looks at the display name, placeholder included, and runs before paging, so
        // pages hold matches only.
        if (!matches(user.display_name, request)) continue;
        items.push_back({{"user", Json::parse(model_.user_json(user))},
                         {"role", role},
                         {"joined_at", space.created_at}});
      }
    });
    return page_of(items, request, page_size_);
  });
}

FakeResponse SpaceRoutes::add_members(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("user_ids") || !body["user_ids"].is_array()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    if (!manages(space, viewer)) return FakeResponse::problem(403, "space.admins_only");
    for (const Json& id : body["user_ids"]) {
      const std::string user = id.get<std::string>();
      // Someone already in the space keeps their role: an admin named here stays an admin.
      if (!role_of(space, user)) space.members.emplace_back(user, "member");
    }
    return FakeResponse::json(200, space_json(space, viewer));
  });
}

FakeResponse SpaceRoutes::remove_member(const CapturedRequest& request) {
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    const std::string& user = request.segments[1];
    const std::string* role = role_of(space, user);
    if (!role) return FakeResponse::problem(404, "space.not_member");
    // Removing oneself is how a member leaves, and it needs no role; removing someone else takes
    // an owner or admin.
    if (user != viewer && !manages(space, viewer)) {
      return FakeResponse::problem(403, "space.admins_only");
    }
    if (space.is_company) return FakeResponse::problem(403, "space.company_membership");
    const auto owners = std::count_if(space.members.begin(), space.members.end(),
                                      [](const auto& m) { return m.second == "owner"; });
    // A space keeps at least one owner through removals: with two owners either can go, with one
    // the answer is 409.
    if (*role == "owner" && owners == 1) return FakeResponse::problem(409, "space.last_owner");
    // Must come after the last use of `role`, which points into the list being changed.
    std::erase_if(space.members, [&](const auto& m) { return m.first == user; });
    return FakeResponse::empty();
  });
}

FakeResponse SpaceRoutes::set_role(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  // A missing or non-string role, or a body that is not an object, becomes an empty string and
  // fails the check below, so all bad input gets the same 400.
  const std::string role = body.is_object() && body.contains("role") && body["role"].is_string()
                               ? body["role"].get<std::string>()
                               : "";
  if (role != "owner" && role != "admin" && role != "member") {
    return FakeResponse::problem(400, "space.role_invalid");
  }
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    const std::string* mine = role_of(space, viewer);
    // Stricter than manages(): an admin may change the space and its members but not hand out
    // roles.
    if (!mine || *mine != "owner") return FakeResponse::problem(403, "space.admins_only");
    for (auto& [id, current] : space.members) {
      if (id == request.segments[1]) {
        // `current` refers to the stored entry, so this changes the space itself.
        current = role;
        return FakeResponse::empty();
      }
    }
    return FakeResponse::problem(404, "space.not_member");
  });
}

FakeResponse SpaceRoutes::channels(const CapturedRequest& request) {
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    std::vector<Json> items;
    model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
      for (const Channel& channel : channels_) {
        if (channel.space_id != space.id) continue;
        const auto chat = std::find_if(chats.begin(), chats.end(), [&](const ChatConversation& c) {
          return c.id == channel.id;
        });
        // Title and members come from the model, so a channel without a conversation there cannot
        // be listed.
        if (chat == chats.end() || !matches(chat->title.value_or(""), request)) continue;
        const bool joined = std::any_of(chat->members.begin(), chat->members.end(),
                                        [&](const ChatMember& m) { return m.user_id == viewer; });
        // Public channels are listed to whoever can see the space, with `joined` telling them
        // apart; others only to those already in them.
        if (channel.visibility != "public" && !joined) continue;
        items.push_back({{"id", channel.id},
                         {"title", chat->title.value_or("")},
                         {"member_count", chat->members.size()},
                         {"joined", joined},
                         {"channel", Json::parse(channel_json(channel))}});
      }
    });
    return page_of(items, request, page_size_);
  });
}

FakeResponse SpaceRoutes::create_channel(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("title") || !body["title"].is_string()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  const std::string title = body["title"].get<std::string>();
  if (title.empty()) return FakeResponse::problem(400, "channel.title_invalid");
  return on_space(request, [&](FakeSpace& space, const std::string& viewer) -> FakeResponse {
    // Any member may create a channel, not just owners and admins. The test is needed because
    // on_space lets outsiders into open spaces.
    if (!role_of(space, viewer)) return FakeResponse::problem(403, "space.not_member");
    // Id and space_id stay empty for add_channel to fill; the literal false marks a channel that
    // is not the space's default.
    Channel channel{
        "",
        "",
        body.value("visibility", "public"),
        body.value("posting_policy", "everyone"),
        body.value("allow_thread_replies", false),
        false,
        body.contains("topic") ? std::optional<std::string>(body["topic"]) : std::nullopt};
    std::vector<std::string> members{viewer};
    for (const Json& id : body.value("member_ids", Json::array())) {
      const std::string user = id.get<std::string>();
      // Keeps the list free of repeats, the creator included, so nobody is entered twice in the
      // conversation.
      if (std::find(members.begin(), members.end(), user) == members.end()) members.push_back(user);
    }
    const std::string id = add_channel(space, std::move(channel), title, members);
    std::string details;
    // Reads the conversation back from the model, since add_channel moved its own copy there and
    // returned just the id.
    model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
      for (const ChatConversation& chat : chats) {
        if (chat.id == id) details = model_.details_json(chat);
      }
    });
    return FakeResponse::json(201, details);
  });
}

// The path names a conversation, not a space, so on_space does not fit: the channel is found first
// and its space through it.
FakeResponse SpaceRoutes::join_channel(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  const auto channel = std::find_if(channels_.begin(), channels_.end(),
                                    [&](const Channel& c) { return c.id == request.segments[0]; });
  FakeSpace* space = channel == channels_.end() ? nullptr : find(channel->space_id);
  // The order of the tests matters: `space` is null whenever no channel was found, so `channel` is
  // not dereferenced at the end of the list. An unknown channel, a private one and a space the
  // caller is not in all give the same 404.
  if (!space || !role_of(*space, *viewer) || channel->visibility != "public") {
    return FakeResponse::problem(404, "conversation.not_found");
  }
  std::string details;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    for (ChatConversation& chat : chats) {
      if (chat.id != channel->id) continue;
      // A repeated join adds no second entry and still answers with the details.
      if (std::none_of(chat.members.begin(), chat.members.end(),
                       [&](const ChatMember& m) { return m.user_id == *viewer; })) {
        chat.members.push_back({*viewer, "member", 0, false});
      }
      // Built inside the change, after the push, so the answer already counts the new member.
      details = model_.details_json(chat);
    }
  });
  return FakeResponse::json(200, details);
}

void install_space_routes(FakeServer& server, SpaceRoutes& routes) {
  using R = SpaceRoutes;
  // Turns a member function into a handler. It keeps a reference to `routes`, which therefore has
  // to live as long as the server may call it.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("GET", "v1/spaces", on(&R::list));
  server.route("POST", "v1/spaces", on(&R::create));
  // This path also fits the pattern below, so the exact route has to win, or get would look for a
  // space with the id "browse".
  server.route("GET", "v1/spaces/browse", on(&R::browse));
  server.route_pattern("GET", "v1/spaces/*", on(&R::get));
  server.route_pattern("PATCH", "v1/spaces/*", on(&R::update));
  server.route_pattern("POST", "v1/spaces/*/join", on(&R::join));
  server.route_pattern("GET", "v1/spaces/*/members", on(&R::members));
  server.route_pattern("POST", "v1/spaces/*/members", on(&R::add_members));
  // The first star becomes segments[0], the space, and the second segments[1], the member.
  server.route_pattern("DELETE", "v1/spaces/*/members/*", on(&R::remove_member));
  server.route_pattern("PUT", "v1/spaces/*/members/*/role", on(&R::set_role));
  server.route_pattern("GET", "v1/spaces/*/channels", on(&R::channels));
  server.route_pattern("POST", "v1/spaces/*/channels", on(&R::create_channel));
  server.route_pattern("POST", "v1/conversations/*/join", on(&R::join_channel));
}

}  // namespace zelto::fake
