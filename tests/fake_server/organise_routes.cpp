/*
 * Keeps folders and invitation codes per account in its own maps, while pins, archive and unread
 * marks are written into the chat model's per-account settings. Handlers first resolve the bearer
 * token to an account, and some check the body even before that. Folder edits share one path that
 * compares the client's version, applies a callback under the mutex and raises the version. Other
 * sessions are told of folder edits, archiving and unread marks only after the change is stored
 * and the lock released. One counter numbers both new folders and new invitation codes.
 */
#include "tests/fake_server/organise_routes.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

namespace zelto::fake {

namespace {

using Json = nlohmann::json;

// Inclusive: ten ids are accepted, eleven are refused.
constexpr std::size_t max_pins = 10;
// The keys a client must send and the only ones copied from its body. The server's own "id",
// "position" and "pinned_chat_ids" are not among them, so a create or update cannot overwrite
// those through the body.
constexpr std::string_view input_keys[] = {"name",
                                           "icon",
                                           "include_types",
                                           "include_spaces",
                                           "include_chat_ids",
                                           "exclude_chat_ids",
                                           "exclude_muted",
                                           "exclude_read",
                                           "exclude_archived"};

// Parsing runs with exceptions off, so malformed text gives a discarded value that fails the
// object check and ends as nullopt. All the keys must be present, but only the name is checked
// further, as a non-empty string; the other values are copied as they came.
std::optional<Json> folder_input(const std::string& body) {
  Json parsed = Json::parse(body, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  Json input = Json::object();
  for (std::string_view key : input_keys) {
    if (!parsed.contains(key)) return std::nullopt;
    input[std::string(key)] = parsed[std::string(key)];
  }
  if (!input["name"].is_string() || input["name"].get<std::string>().empty()) {
    return std::nullopt;
  }
  return input;
}

// Returns end() when no folder has the id, so callers compare before using the result. The
// iterator points into the list passed in and must be used before that list is changed.
Json::iterator find_folder(Json& folders, const std::string& id) {
  return std::find_if(folders.begin(), folders.end(),
                      [&](const Json& folder) { return folder["id"] == id; });
}

// Restores the rule that a folder's position equals its index, which moving or erasing breaks.
// Erasing the middle of 0, 1, 2 leaves 0, 2, and this makes it 0, 1 again.
void renumber(Json& folders) {
  for (std::size_t i = 0; i < folders.size(); ++i) folders[i]["position"] = i;
}

// Pads the number to twelve digits, so 7 gives f0100000-0000-4000-8000-000000000007, which has the
// shape of a UUID.
std::string folder_id(std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "f0100000-0000-4000-8000-%012llu",
                static_cast<unsigned long long>(n));
  return text;
}

// Unset optionals become null, so every key is present whatever the state. The same object serves
// as the answer and as the settings part of the realtime frame.
Json settings_json(const ChatRowSettings& s) {
  const auto text = [](const std::optional<std::string>& v) {
    return v ? Json(*v) : Json(nullptr);
  };
  return {{"muted_until", text(s.muted_until)},
          {"sound", s.sound},
          {"mention_alerts", s.mention_alerts},
          {"pinned_at", text(s.pinned_at)},
          {"pinned_position", s.pinned_position ? Json(*s.pinned_position) : Json(nullptr)},
          {"archived_at", text(s.archived_at)},
          {"marked_unread", s.marked_unread}};
}

Json code_json(const FakeInviteCode& code) {
  return {{"code", code.code},
          {"created_at", code.created_at},
          {"used_at", code.used_at},
          {"used_by", code.used_by}};
}

}  // namespace

// Does nothing when the routes were built without frames. Callers call it with the mutex released.
// The request is passed along with the account and the payload.
void OrganiseRoutes::tell_other_sessions(const CapturedRequest& request, const std::string& user_id,
                                         const std::string& type, const Json& data) const {
  if (frames_) frames_->send(request, user_id, type, data.dump());
}

// Replaces list and version together with no version check, renumbering or frame; positions stay
// as the scenario gave them.
void OrganiseRoutes::set_folders(const std::string& account, std::int64_t version, Json folders) {
  std::lock_guard lock(mutex_);
  folders_[account] = {version, std::move(folders)};
}

// Looks up with find so that reading adds no entry. An unknown account reads as version 0 with no
// folders, the same values a new entry starts with, so its first write has to name version 0.
Json OrganiseRoutes::folders(const std::string& account) const {
  std::lock_guard lock(mutex_);
  const auto kept = folders_.find(account);
  if (kept == folders_.end()) return {{"version", 0}, {"folders", Json::array()}};
  return {{"version", kept->second.version}, {"folders", kept->second.list}};
}

void OrganiseRoutes::set_invites(const std::string& account, std::int32_t left, bool frozen,
                                 std::vector<FakeInviteCode> codes) {
  std::lock_guard lock(mutex_);
  invites_[account] = {left, frozen, std::move(codes)};
}

FakeResponse OrganiseRoutes::list_folders(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  // folders() locks the mutex itself, and std::mutex is not recursive, so this handler must not
  // hold it here.
  return FakeResponse::json(200, folders(*viewer).dump());
}

// The version check, the change and the increment happen under one lock, so no other write can
// slip between them. The callback edits the list in place and returns nullopt to accept or a
// response to refuse. It runs with the mutex held and so must not call anything here that locks it
// again.
template <class Change>
FakeResponse OrganiseRoutes::write_folders(const CapturedRequest& request, Change change) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::int64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    Folders& mine = folders_[*viewer];
    const auto named = request.header("if-match");
    // Compared as text, so at version 3 only a header of exactly 3 passes; a missing, quoted or
    // zero-padded one gets the 412. That answer carries the current list and version, which lets
    // the client retry without another read.
    if (!named || *named != std::to_string(mine.version)) {
      return FakeResponse::json(412,
                                Json{{"version", mine.version}, {"folders", mine.list}}.dump());
    }
    // A refusal leaves before the increment, but nothing rolls the list back, so a callback must
    // decide to refuse before it modifies anything.
    if (std::optional<FakeResponse> refused = change(mine.list)) return std::move(*refused);
    // Copied out of the locked block because the frame is sent after the lock is gone.
    version = ++mine.version;
  }
  tell_other_sessions(request, *viewer, "folders.updated", {{"version", version}});
  return FakeResponse::json(200, "{}");
}

FakeResponse OrganiseRoutes::create_folder(const CapturedRequest& request) {
  const auto input = folder_input(request.body);
  if (!input) return FakeResponse::problem(400, "folders.name_invalid");
  return write_folders(request, [&](Json& folders) -> std::optional<FakeResponse> {
    // The counter is raised inside the callback, hence under the mutex and only once the version
    // has matched. The size before the push is the new last index: with two folders present the
    // new one gets position 2.
    Json folder = {{"id", folder_id(++counter_)},
                   {"position", folders.size()},
                   {"pinned_chat_ids", Json::array()}};
    // Adds the client's keys beside the three set above, which the filtered input cannot contain.
    folder.update(*input);
    folders.push_back(std::move(folder));
    return std::nullopt;
  });
}

FakeResponse OrganiseRoutes::reorder_folders(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  return write_folders(request, [&](Json& folders) -> std::optional<FakeResponse> {
    // The new order is built aside, so a refusal halfway through leaves the stored list untouched.
    Json ordered = Json::array();
    std::set<std::string> seen;
    for (const Json& id : body["ids"]) {
      const auto folder = find_folder(folders, id.is_string() ? id.get<std::string>() : "");
      // Refuses unknown ids and repeats: for folders A, B, C, the ids A, A, C stop at the second
      // A. The lookup comes first, so the string read in the second test is reached only for an id
      // that was found.
      if (folder == folders.end() || !seen.insert(id.get<std::string>()).second) {
        return FakeResponse::problem(400, "folders.order_mismatch");
      }
      ordered.push_back(*folder);
    }
    // Catches omissions. With unknown and repeated ids already refused, equal sizes mean every
    // folder was named once; A, B out of A, B, C gives 2 against 3.
    if (ordered.size() != folders.size())
      return FakeResponse::problem(400, "folders.order_mismatch");
    folders = std::move(ordered);
    renumber(folders);
    return std::nullopt;
  });
}

FakeResponse OrganiseRoutes::update_folder(const CapturedRequest& request) {
  const auto input = folder_input(request.body);
  if (!input) return FakeResponse::problem(400, "folders.name_invalid");
  return write_folders(request, [&](Json& folders) -> std::optional<FakeResponse> {
    const auto folder = find_folder(folders, request.segments[0]);
    if (folder == folders.end()) return FakeResponse::problem(404, "folders.not_found");
    // Overwrites only the client's keys, so the folder keeps its id, position and pinned chats.
    folder->update(*input);
    return std::nullopt;
  });
}

FakeResponse OrganiseRoutes::delete_folder(const CapturedRequest& request) {
  return write_folders(request, [&](Json& folders) -> std::optional<FakeResponse> {
    const auto folder = find_folder(folders, request.segments[0]);
    if (folder == folders.end()) return FakeResponse::problem(404, "folders.not_found");
    folders.erase(folder);
    renumber(folders);
    return std::nullopt;
  });
}

// Replaces a whole set of pins at once. A string folder_id selects that folder's own list; any
// other value, such as null, selects the account's main pins, held in the chat model. The key
// itself must be present in both cases.
FakeResponse OrganiseRoutes::set_pins(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("chat_ids") || !body["chat_ids"].is_array() ||
      !body.contains("folder_id")) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  std::vector<std::string> ids;
  for (const Json& id : body["chat_ids"])
    ids.push_back(id.is_string() ? id.get<std::string>() : "");
  if (ids.size() > max_pins) return FakeResponse::problem(400, "settings.too_many_pinned");
  // A set drops repeats, so a, b, a shrinks from 3 to 2 and is refused.
  if (std::set<std::string>(ids.begin(), ids.end()).size() != ids.size()) {
    return FakeResponse::problem(400, "pins.duplicate");
  }
  if (body["folder_id"].is_string()) {
    std::lock_guard lock(mutex_);
    Json& list = folders_[*viewer].list;
    const auto folder = find_folder(list, body["folder_id"].get<std::string>());
    if (folder == list.end()) return FakeResponse::problem(404, "folders.not_found");
    (*folder)["pinned_chat_ids"] = ids;
    return FakeResponse::empty(204);
  }
  // Read once, so all chats newly pinned by this request share one time.
  const std::string now = model_.clock().stamp();
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    for (ChatConversation& chat : chats) {
      const auto at = std::find(ids.begin(), ids.end(), chat.id);
      const ChatRowSettings& seen = chat.settings_of(*viewer);
      // A chat left out of the list loses its pin. Chats that had none are skipped before
      // own_settings is called, so only chats with something to clear are written.
      if (at == ids.end()) {
        if (!seen.pinned_at && !seen.pinned_position) continue;
        ChatRowSettings& own = chat.own_settings(*viewer);
        own.pinned_at.reset();
        own.pinned_position.reset();
        continue;
      }
      ChatRowSettings& own = chat.own_settings(*viewer);
      // The position is the index in the request: c, a gives c 0 and a 1. A chat already pinned
      // keeps its earlier pinned_at, so reordering changes positions only.
      own.pinned_position = static_cast<std::int32_t>(at - ids.begin());
      if (!own.pinned_at) own.pinned_at = now;
    }
  });
  return FakeResponse::empty(204);
}

// Shared by archiving and the unread mark: `archive` picks the field and `on` the new state.
// Archiving a chat again replaces its time with the current one.
FakeResponse OrganiseRoutes::change_settings(const CapturedRequest& request, bool archive,
                                             bool on) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  // Stays empty unless a chat matches, which is how the code after the change tells an unknown id
  // and answers 404 without a frame.
  std::optional<Json> settings;
  const std::string now = model_.clock().stamp();
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    for (ChatConversation& chat : chats) {
      if (chat.id != request.segments[0]) continue;
      ChatRowSettings& own = chat.own_settings(*viewer);
      if (archive) {
        own.archived_at = on ? std::optional<std::string>(now) : std::nullopt;
      } else {
        own.marked_unread = on;
      }
      // Taken inside the change, so the answer and the frame both show the settings as this
      // request left them.
      settings = settings_json(own);
    }
  });
  if (!settings) return FakeResponse::problem(404, "conversation.not_found");
  tell_other_sessions(request, *viewer, "conversation.settings",
                      {{"conversation_id", request.segments[0]}, {"settings", *settings}});
  return FakeResponse::json(200, settings->dump());
}

FakeResponse OrganiseRoutes::mark_unread(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("unread") || !body["unread"].is_boolean()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  return change_settings(request, false, body["unread"].get<bool>());
}

FakeResponse OrganiseRoutes::archive(const CapturedRequest& request) {
  // Serves two methods on one path: POST archives, and the DELETE route clears the archive time.
  return change_settings(request, true, request.method == "POST");
}

FakeResponse OrganiseRoutes::list_invites(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  // An account without an entry gets a default one: none left, not frozen, no codes.
  const Invites& mine = invites_[*viewer];
  Json codes = Json::array();
  for (const FakeInviteCode& code : mine.codes) codes.push_back(code_json(code));
  return FakeResponse::json(
      200, Json{{"left", mine.left}, {"frozen", mine.frozen}, {"codes", codes}}.dump());
}

FakeResponse OrganiseRoutes::create_invite(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const std::string now = model_.clock().stamp();
  std::lock_guard lock(mutex_);
  Invites& mine = invites_[*viewer];
  // Tested before the allowance, so a frozen account with none left is told it is frozen.
  if (mine.frozen) return FakeResponse::problem(403, "invites.frozen");
  if (mine.left <= 0) return FakeResponse::problem(403, "invites.none_left");
  --mine.left;
  FakeInviteCode code;
  // The counter is shared with folder ids, so codes need not be consecutive: after code-1 and one
  // new folder, the next is code-3.
  code.code = "code-" + std::to_string(++counter_);
  code.created_at = now;
  mine.codes.push_back(code);
  return FakeResponse::json(200, code_json(code).dump());
}

FakeResponse OrganiseRoutes::revoke_invite(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  auto& codes = invites_[*viewer].codes;
  const auto code = std::find_if(codes.begin(), codes.end(), [&](const FakeInviteCode& c) {
    return c.code == request.segments[0];
  });
  if (code == codes.end()) return FakeResponse::problem(404, "invites.not_found");
  // A used code stays in the list; only one whose used_at is still null can be erased.
  if (!code->used_at.is_null()) return FakeResponse::problem(409, "invites.used");
  codes.erase(code);
  return FakeResponse::empty(204);
}

void install_organise_routes(FakeServer& server, OrganiseRoutes& routes) {
  auto on = [&](std::string method, std::string path,
                FakeResponse (OrganiseRoutes::*handler)(const CapturedRequest&), bool pattern) {
    // The member pointer is copied because it is a parameter of the outer lambda and is gone once
    // that returns, while the stored handler runs later. The routes object is held by reference.
    FakeHandler call = [&routes, handler](const CapturedRequest& r) {
      return (routes.*handler)(r);
    };
    if (pattern) {
      server.route_pattern(std::move(method), std::move(path), std::move(call));
    } else {
      server.route(std::move(method), std::move(path), std::move(call));
    }
  };
  on("GET", "v1/me/folders", &OrganiseRoutes::list_folders, false);
  on("POST", "v1/me/folders", &OrganiseRoutes::create_folder, false);
  // An exact route wins over the pattern, so "order" is never taken for a folder id.
  on("PUT", "v1/me/folders/order", &OrganiseRoutes::reorder_folders, false);
  on("PUT", "v1/me/folders/*", &OrganiseRoutes::update_folder, true);
  on("DELETE", "v1/me/folders/*", &OrganiseRoutes::delete_folder, true);
  on("PUT", "v1/me/pins", &OrganiseRoutes::set_pins, false);
  on("PUT", "v1/conversations/*/unread", &OrganiseRoutes::mark_unread, true);
  on("POST", "v1/conversations/*/archive", &OrganiseRoutes::archive, true);
  on("DELETE", "v1/conversations/*/archive", &OrganiseRoutes::archive, true);
  on("GET", "v1/me/invites", &OrganiseRoutes::list_invites, false);
  on("POST", "v1/me/invites", &OrganiseRoutes::create_invite, false);
  on("DELETE", "v1/me/invites/*", &OrganiseRoutes::revoke_invite, true);
}

}  // namespace zelto::fake
