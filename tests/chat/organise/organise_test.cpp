// Organising chats against the fake server's folder, pin, flag and invite routes: the requests
// sent (method, path, If-Match, body), the events the page gets and what the answer says.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/chat/list/folder_list_read.hpp"
#include "core/chat/list/folders_load.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/organise/chat_flags.hpp"
#include "core/chat/organise/chat_pins.hpp"
#include "core/chat/organise/folders_write.hpp"
#include "core/chat/organise/invites.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/fake_server/organise_routes.hpp"

namespace zelto::chat::testing {
namespace {

using Json = nlohmann::json;

const std::string folder_a = "f0a00000-0000-4000-8000-000000000001";
const std::string folder_b = "f0a00000-0000-4000-8000-000000000002";
const std::string folder_c = "f0a00000-0000-4000-8000-000000000003";
const std::string folder_x = "f0a00000-0000-4000-8000-000000000009";

Json folder_json(const std::string& id, int position, Json pinned = Json::array()) {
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

FolderInput input(std::string name) {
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

std::vector<Sent> sent(const fake::FakeServer& server) {
  std::vector<Sent> all;
  for (const auto& r : server.requests()) {
    all.push_back({r.method, r.path, std::string(r.header("if-match").value_or("")), r.body});
  }
  return all;
}

std::string ids_body(const std::vector<std::string>& ids) { return Json{{"ids", ids}}.dump(); }

class OrganiseTest : public ChatClientTest {
 public:
  std::optional<std::int64_t> held_version() {
    return state([](ChatState& s) -> std::optional<std::int64_t> {
      if (!s.folders) return std::nullopt;
      return s.folders->version;
    });
  }

  fake::OrganiseRoutes organise{chats};

 protected:
  void install_routes() override { fake::install_organise_routes(server, organise); }
};

TEST_F(OrganiseTest, a_write_names_the_version_and_a_conflict_is_shown_and_tried_once_more) {
  sign_in();
  // No list held: it is loaded first, and a version of -1 goes out as it is.
  organise.set_folders(alice_id, -1,
                       Json::array({folder_json(folder_a, 0), folder_json(folder_b, 1)}));
  ASSERT_TRUE(run(folders_write(*client, FolderCreate{input("Work")})).ok());
  core::json::Writer def;
  write_json(def, input("Work"));
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"GET", "/v1/me/folders", "", ""},
                                             {"POST", "/v1/me/folders", "-1", def.take()},
                                             {"GET", "/v1/me/folders", "", ""}}));
  EXPECT_EQ(held_version(), 0);

  // Another device reordered and added a folder meanwhile: [B, A, X] is rebased on [A, B, C].
  organise.set_folders(
      alice_id, 5,
      Json::array({folder_json(folder_a, 0), folder_json(folder_b, 1), folder_json(folder_c, 2)}));
  server.clear();
  sink->clear();
  ASSERT_TRUE(
      run(folders_write(*client, FolderReorder{{uuid(folder_b), uuid(folder_a), uuid(folder_x)}}))
          .ok());
  EXPECT_EQ(sent(server),
            (std::vector<Sent>{
                {"PUT", "/v1/me/folders/order", "0", ids_body({folder_b, folder_a, folder_x})},
                {"PUT", "/v1/me/folders/order", "5", ids_body({folder_b, folder_a, folder_c})},
                {"GET", "/v1/me/folders", "", ""}}));
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"folders", "folders"}));
  EXPECT_EQ(held_version(), 6);
  const auto order = state([](ChatState& s) {
    std::vector<std::string> ids;
    for (const Folder& f : s.folders->folders) ids.push_back(f.id.to_string());
    return ids;
  });
  EXPECT_EQ(order, (std::vector<std::string>{folder_b, folder_a, folder_c}));
}

TEST_F(OrganiseTest, two_conflicts_fail_with_folders_changed_after_showing_both_lists) {
  sign_in();
  organise.set_folders(alice_id, 1, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  const std::string path = "/v1/me/folders/" + folder_a;
  server.script(
      "PUT", path,
      {fake::FakeResponse::json(
           412, Json{{"version", 12}, {"folders", Json::array({folder_json(folder_a, 0)})}}.dump()),
       fake::FakeResponse::json(
           412,
           Json{{"version", 13}, {"folders", Json::array({folder_json(folder_a, 0)})}}.dump())});
  server.clear();
  sink->clear();
  const auto outcome = run(folders_write(*client, FolderUpdate{uuid(folder_a), input("Renamed")}));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(core::err_code(outcome.error()), "folders.changed");
  const auto requests = sent(server);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].if_match, "1");
  EXPECT_EQ(requests[1].if_match, "12");
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"folders", "folders"}));
  EXPECT_EQ(held_version(), 13);
}

TEST_F(OrganiseTest, any_2xx_is_taken_and_only_a_failing_reload_after_it_is_logged) {
  struct Case {
    const char* name;
    fake::FakeResponse answer;
    bool reload_fails;
  };
  const Case cases[] = {
      {"204 without a body", fake::FakeResponse::empty(204), false},
      {"200 with a body that is no JSON", fake::FakeResponse::text(200, "done"), false},
      {"taken, the reload refused", fake::FakeResponse::empty(204), true},
  };
  sign_in();
  organise.set_folders(alice_id, 3, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("DELETE", "/v1/me/folders/" + folder_a, {c.answer});
    if (c.reload_fails) {
      server.script("GET", "/v1/me/folders", {fake::FakeResponse::problem(503, "unavailable")});
    }
    server.clear();
    EXPECT_TRUE(run(folders_write(*client, FolderDelete{uuid(folder_a)})).ok());
    const auto requests = sent(server);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method + " " + requests[1].path, "GET /v1/me/folders");
  }
}

TEST_F(OrganiseTest, pins_show_at_once_and_a_refusal_reloads_what_the_server_holds) {
  sign_in();
  fake::ChatConversation a = group_chat(chat_id(1), "A");
  a.settings.pinned_position = 0;
  a.settings.pinned_at = "2025-01-01T00:00:00Z";
  fake::ChatConversation b = group_chat(chat_id(2), "B");
  b.settings.pinned_position = 1;
  b.settings.pinned_at = "2025-01-02T00:00:00Z";
  chats.add_conversation(a);
  chats.add_conversation(b);
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  // Main list: [B, A] moves both, each keeping when it was pinned.
  sink->clear();
  server.clear();
  ASSERT_TRUE(run(chat_set_pins(*client, std::nullopt, {uuid(chat_id(2)), uuid(chat_id(1))})).ok());
  const auto rows = events_of<events::Conversation>(sink->take());
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.item.settings.pinned_position, row.item.id == uuid(chat_id(2)) ? 0 : 1);
    EXPECT_EQ(row.item.settings.pinned_at,
              row.item.id == uuid(chat_id(2)) ? "2025-01-02T00:00:00Z" : "2025-01-01T00:00:00Z");
  }
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"PUT", "/v1/me/pins", "",
                                              R"({"folder_id":null,"chat_ids":[")" + chat_id(2) +
                                                  R"(",")" + chat_id(1) + R"("]})"}}));

  // A folder's pins: shown at once, then the folders are loaded again.
  organise.set_folders(alice_id, 2, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  sink->clear();
  server.clear();
  ASSERT_TRUE(run(chat_set_pins(*client, uuid(folder_a), {uuid(chat_id(1))})).ok());
  const auto shown = events_of<events::Folders>(sink->take());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].list.folders[0].pinned_chat_ids, std::vector<Uuid>{uuid(chat_id(1))});
  EXPECT_EQ(shown[1].list.folders[0].pinned_chat_ids, std::vector<Uuid>{uuid(chat_id(1))});
  EXPECT_EQ(server.requests_to("GET", "/v1/me/folders").size(), 1u);
  // Eleven are refused before anything changes or is sent.
  server.clear();
  std::vector<Uuid> eleven;
  for (int n = 1; n <= 11; ++n) eleven.push_back(uuid(chat_id(n)));
  const auto too_many = run(chat_set_pins(*client, std::nullopt, eleven));
  ASSERT_FALSE(too_many.ok());
  EXPECT_EQ(core::err_code(too_many.error()), "settings.too_many_pinned");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(sink->take().empty());

  // A refusal: the page saw the new pins, then the server's list puts them back.
  server.script("PUT", "/v1/me/pins", {fake::FakeResponse::problem(400, "pins.excluded")});
  server.clear();
  const auto refused = run(chat_set_pins(*client, std::nullopt, {}));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "pins.excluded");
  EXPECT_EQ(kinds_of(sink->take()),
            (std::vector<std::string>{"conversation", "conversation", "conversations"}));
  EXPECT_EQ(server.requests_to("GET", "/v1/conversations").size(), 1u);
}

TEST_F(OrganiseTest, unread_mark_and_archive_show_the_settings_the_server_answers) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
  const Uuid chat = uuid(chat_id(1));
  ASSERT_TRUE(run(chat_archive(*client, chat, true)).ok());
  ASSERT_TRUE(run(chat_mark_unread(*client, chat, true)).ok());
  ASSERT_TRUE(run(chat_archive(*client, chat, false)).ok());
  EXPECT_EQ(server.requests_to("POST", "/v1/conversations/" + chat_id(1) + "/archive").size(), 1u);
  EXPECT_EQ(server.requests_to("DELETE", "/v1/conversations/" + chat_id(1) + "/archive").size(),
            1u);
  EXPECT_EQ(server.requests_to("PUT", "/v1/conversations/" + chat_id(1) + "/unread")[0].body,
            R"({"unread":true})");
  const auto rows = events_of<events::Conversation>(sink->take());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].item.settings.archived_at.has_value());
  EXPECT_TRUE(rows[1].item.settings.marked_unread);
  EXPECT_FALSE(rows[2].item.settings.archived_at.has_value());
}

TEST(InviteRecords, read_and_written_as_the_page_receives_them) {
  struct Case {
    const char* name;
    std::string server;
    std::string page;  // empty: unreadable
  };
  const std::string person =
      R"({"id":"CA401000000040008000000000000003","username":"carol","display_name":"Carol","x":1})";
  const Case cases[] = {
      {"no codes", R"({"left":3,"frozen":false,"codes":[]})",
       R"({"left":3,"frozen":false,"codes":[]})"},
      {"unused code, extra key",
       R"({"left":-1,"frozen":true,"extra":0,"codes":[{"code":"k1","created_at":"2025-01-01T00:00:00Z"}]})",
       R"({"left":-1,"frozen":true,"codes":[{"code":"k1","created_at":"2025-01-01T00:00:00Z","used_at":null,"used_by":null}]})"},
      {"used by someone",
       R"({"left":0,"frozen":false,"codes":[{"code":"k2","created_at":"t","used_at":null,"used_by":)" +
           person + "}]}",
       R"({"left":0,"frozen":false,"codes":[{"code":"k2","created_at":"t","used_at":null,"used_by":{"id":"ca401000-0000-4000-8000-000000000003","username":"carol","display_name":"Carol"}}]})"},
      {"left beyond 32 bits", R"({"left":2147483648,"frozen":false,"codes":[]})", ""},
      {"left with a fraction", R"({"left":1.5,"frozen":false,"codes":[]})", ""},
      {"no created_at", R"({"left":1,"frozen":false,"codes":[{"code":"k"}]})", ""},
      {"null", "null", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = core::json::read_document<Invites>(c.server);
    ASSERT_EQ(read.ok(), !c.page.empty());
    if (!read) continue;
    core::json::Writer writer;
    write_json(writer, *read);
    EXPECT_EQ(writer.take(), c.page);
  }
}

TEST_F(OrganiseTest, invites_are_listed_made_and_revoked_as_one_path_segment) {
  sign_in();
  organise.set_invites(alice_id, 1, false, {fake::FakeInviteCode{"a/b c"}});
  const auto listed = run(my_invites(*client));
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->codes.size(), 1u);
  const auto made = run(create_invite(*client));
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->code, "code-1");
  const auto none_left = run(create_invite(*client));
  ASSERT_FALSE(none_left.ok());
  EXPECT_EQ(core::err_code(none_left.error()), "invites.none_left");

  server.clear();
  ASSERT_TRUE(run(revoke_invite(*client, "  a/b c\t")).ok());
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"DELETE", "/v1/me/invites/a%2Fb%20c", "", ""}}));
  for (const std::string code : {"", "   ", " . ", ".."}) {
    SCOPED_TRACE("[" + code + "]");
    server.clear();
    const auto refused = run(revoke_invite(*client, code));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), "invites.invalid");
    EXPECT_TRUE(server.requests().empty());
  }
}

}  // namespace
}  // namespace zelto::chat::testing
