#pragma once
// The server's side of organising chats, on top of the chat model: each account's folders
// numbered by one version of its own, each account's pinned chats, unread mark and archive (its
// own settings of the chat), and each account's invitation codes. Times come from the model's
// clock.
//   GET    v1/me/folders             {"version", "folders"}
//   POST   v1/me/folders             a FolderInput; the new folder goes last
//   PUT    v1/me/folders/order       {"ids"}: every folder once ("folders.order_mismatch" 400);
//                                    routed before v1/me/folders/{id}
//   PUT    v1/me/folders/{id}        a FolderInput ("folders.not_found" 404)
//   DELETE v1/me/folders/{id}        ("folders.not_found" 404)
//     Every folder write needs If-Match with the current version, else 412 with the folders;
//     a write raises the version by one, answers 200 {} and sends "folders.updated" {version}.
//   PUT    v1/me/pins                {"folder_id", "chat_ids"}: at most 10
//                                    ("settings.too_many_pinned" 400), none twice
//                                    ("pins.duplicate" 400); 204
//   PUT    v1/conversations/{id}/unread   {"unread"}: the chat's settings
//   POST|DELETE v1/conversations/{id}/archive   archived_at set or cleared: the settings
//   GET    v1/me/invites             {"left", "frozen", "codes"}
//   POST   v1/me/invites             a new code ("invites.frozen" 403, "invites.none_left" 403)
//   DELETE v1/me/invites/{code}      ("invites.used" 409, "invites.not_found" 404); 204
// Changes are also sent as their realtime frames to the account's other sessions.
// Threads: handlers run on the server thread; the folders and codes are behind a mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct FakeInviteCode {
  std::string code;
  std::string created_at = "2025-01-01T00:00:00Z";
  nlohmann::json used_at = nullptr;
  nlohmann::json used_by = nullptr;  // {"id", "username", "display_name"} or null
};

class OrganiseRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  explicit OrganiseRoutes(ChatModel& model, const AccountFrames* frames = nullptr)
      : model_(model), frames_(frames) {}

  // The account's folders as another device left them: the whole list and its version.
  void set_folders(const std::string& account, std::int64_t version, nlohmann::json folders);
  nlohmann::json folders(const std::string& account) const;  // {"version", "folders"}
  // The account's invitation codes and how many more it may make.
  void set_invites(const std::string& account, std::int32_t left, bool frozen,
                   std::vector<FakeInviteCode> codes);

  FakeResponse list_folders(const CapturedRequest& request);
  FakeResponse create_folder(const CapturedRequest& request);
  FakeResponse reorder_folders(const CapturedRequest& request);
  FakeResponse update_folder(const CapturedRequest& request);  // segments[0]: folder id
  FakeResponse delete_folder(const CapturedRequest& request);  // segments[0]: folder id
  FakeResponse set_pins(const CapturedRequest& request);
  FakeResponse mark_unread(const CapturedRequest& request);  // segments[0]: conversation id
  FakeResponse archive(const CapturedRequest& request);      // segments[0]: conversation id
  FakeResponse list_invites(const CapturedRequest& request);
  FakeResponse create_invite(const CapturedRequest& request);
  FakeResponse revoke_invite(const CapturedRequest& request);  // segments[0]: the code

 private:
  // Checks the account and If-Match, then runs `change` on the folders under the mutex; a
  // change that answers a refusal leaves the version as it was.
  template <class Change>
  FakeResponse write_folders(const CapturedRequest& request, Change change);
  FakeResponse change_settings(const CapturedRequest& request, bool archive, bool on);
  void tell_other_sessions(const CapturedRequest& request, const std::string& user_id,
                           const std::string& type, const nlohmann::json& data) const;

  struct Folders {
    std::int64_t version = 0;
    nlohmann::json list = nlohmann::json::array();
  };

  ChatModel& model_;
  const AccountFrames* frames_;
  mutable std::mutex mutex_;
  std::map<std::string, Folders> folders_;  // by account
  struct Invites {
    std::int32_t left = 0;
    bool frozen = false;
    std::vector<FakeInviteCode> codes;
  };

  std::uint64_t counter_ = 0;
  std::map<std::string, Invites> invites_;  // by account
};

// `routes` must outlive the server's use of it.
void install_organise_routes(FakeServer& server, OrganiseRoutes& routes);

}  // namespace zelto::fake
