#pragma once
// The chat folders against the fake server's folder routes: a few folders as the server sends
// them, a definition as the page edits it, and each request as it was sent (method, path,
// If-Match, body). The pinned chats' tests use it too, as a folder's pins live in its folder.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/folders/folder_input.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/fake_server/organise_routes.hpp"

namespace zelto::chat::testing {

using Json = nlohmann::json;

inline const std::string folder_a = "f0a00000-0000-4000-8000-000000000001";
inline const std::string folder_b = "f0a00000-0000-4000-8000-000000000002";
inline const std::string folder_c = "f0a00000-0000-4000-8000-000000000003";
inline const std::string folder_x = "f0a00000-0000-4000-8000-000000000009";

inline Json folder_json(const std::string& id, int position, Json pinned = Json::array()) {
  return {{"id", id},
          {"position", position},
          {"pinned_chat_ids", pinned},
          {"name", "F" + std::to_string(position)},
          {"icon", "folder"},
          {"include_types", Json::array()},
          {"include_spaces", Json::array()},
          {"include_chat_ids", Json::array()},
          {"exclude_chat_ids", Json::array()},
          {"exclude_muted", false},
          {"exclude_read", false},
          {"exclude_archived", true}};
}

inline FolderInput input(std::string name) {
  FolderInput def;
  def.name = std::move(name);
  def.icon = "star";
  def.include_types = {"dm"};
  return def;
}

// method, path, If-Match and body of each request, in order.
struct Sent {
  std::string method;
  std::string path;
  std::string if_match;
  std::string body;
  friend bool operator==(const Sent&, const Sent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << s.method << " " << s.path << " [" << s.if_match << "] " << s.body;
  }
};

inline std::vector<Sent> sent(const fake::FakeServer& server) {
  std::vector<Sent> all;
  for (const auto& r : server.requests()) {
    all.push_back({r.method, r.path, std::string(r.header("if-match").value_or("")), r.body});
  }
  return all;
}

inline std::string ids_body(const std::vector<std::string>& ids) {
  return Json{{"ids", ids}}.dump();
}

class FoldersTest : public ChatClientTest {
 public:
  std::optional<std::int64_t> held_version() {
    return state([](ChatState& s) -> std::optional<std::int64_t> {
      if (!s.list.folders) return std::nullopt;
      return s.list.folders->version;
    });
  }

  fake::OrganiseRoutes organise{chats};

 protected:
  void install_routes() override { fake::install_organise_routes(server, organise); }
};

}  // namespace zelto::chat::testing
