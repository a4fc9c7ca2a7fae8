// Organising chats against the fake server's pin, flag and invite routes: the requests sent
// (method, path, If-Match, body), the events the page gets and what the answer says.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/chat/folders/folders_load.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/organise/chat_flags.hpp"
#include "core/chat/organise/invites.hpp"
#include "core/chat/organise/pinned_chats.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "tests/chat/folders/folders_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// The pinned chats of a folder live in its folder: the folders' fixture serves both.
class OrganiseTest : public FoldersTest {};

TEST_F(OrganiseTest, pins_show_at_once_and_a_refusal_reloads_what_the_server_holds) {
  sign_in();
  fake::ChatConversation a = group_chat(chat_id(1), "A");
  // A starts at position 0 and B at 1, with different pin times, so a swap changes both positions
  // and a lost or rewritten time would show.
  a.settings.pinned_position = 0;
  a.settings.pinned_at = "2025-01-01T00:00:00Z";
  fake::ChatConversation b = group_chat(chat_id(2), "B");
  b.settings.pinned_position = 1;
  b.settings.pinned_at = "2025-01-02T00:00:00Z";
  chats.add_conversation(a);
  chats.add_conversation(b);
  // The client learns of the two chats and their pins here; the events checked below are about
  // rows it already holds.
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  // Main list: [B, A] moves both, each keeping when it was pinned.
  sink->clear();
  // The events and requests of the loading are dropped, so the exact counts below cover the pin
  // change alone.
  server.clear();
  // No folder id means the main list. The ids are given in the wanted order, and a chat's index
  // becomes its position: B gets 0 and A gets 1.
  ASSERT_TRUE(run(chat_set_pins(*client, std::nullopt, {uuid(chat_id(2)), uuid(chat_id(1))})).ok());
  const auto rows = events_of<events::Conversation>(sink->take());
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.item.settings.pinned_position, row.item.id == uuid(chat_id(2)) ? 0 : 1);
    EXPECT_EQ(row.item.settings.pinned_at,
              row.item.id == uuid(chat_id(2)) ? "2025-01-02T00:00:00Z" : "2025-01-01T00:00:00Z");
  }
  // The comparison covers the whole list of requests: one PUT with the complete new order, an
  // empty If-Match, and no reload of the chats after a success.
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"PUT", "/v1/me/pins", "",
                                              R"({"folder_id":null,"chat_ids":[")" + chat_id(2) +
                                                  R"(",")" + chat_id(1) + R"("]})"}}));

  // A folder's pins: shown at once, then the folders are loaded again.
  organise.set_folders(alice_id, 2, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  sink->clear();
  server.clear();
  ASSERT_TRUE(run(chat_set_pins(*client, uuid(folder_a), {uuid(chat_id(1))})).ok());
  // The first event is the change shown at once, the second the reloaded folders. The second still
  // has the pin, so the server stored it and the reload does not undo what the page shows.
  const auto shown = events_of<events::Folders>(sink->take());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].list.folders[0].pinned_chat_ids, std::vector<Uuid>{uuid(chat_id(1))});
  EXPECT_EQ(shown[1].list.folders[0].pinned_chat_ids, std::vector<Uuid>{uuid(chat_id(1))});
  EXPECT_EQ(server.requests_to("GET", "/v1/me/folders").size(), 1u);
  // Eleven are refused before anything changes or is sent.
  server.clear();
  std::vector<Uuid> eleven;
  for (int n = 1; n <= 11; ++n) eleven.push_back(uuid(chat_id(n)));
  // The chats numbered 3 to 11 were never added, yet the error is about the count: it is found
  // before the ids are looked at by the server, as the empty request list confirms.
  const auto too_many = run(chat_set_pins(*client, std::nullopt, eleven));
  ASSERT_FALSE(too_many.ok());
  EXPECT_EQ(core::err_code(too_many.error()), "settings.too_many_pinned");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(sink->take().empty());

  // A refusal: the page saw the new pins, then the server's list puts them back.
  server.script("PUT", "/v1/me/pins", {fake::FakeResponse::problem(400, "pins.excluded")});
  server.clear();
  // An empty list unpins both chats, so two row events come first. After the 400 the whole list is
  // fetched once, which gives the third event and restores the pins.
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
  // The order matters for the events below: archive, mark unread, then take out of the archive,
  // one row event for each call.
  ASSERT_TRUE(run(chat_archive(*client, chat, true)).ok());
  ASSERT_TRUE(run(chat_mark_unread(*client, chat, true)).ok());
  ASSERT_TRUE(run(chat_archive(*client, chat, false)).ok());
  // Archiving has one path and two methods, POST to set and DELETE to undo, whereas the unread
  // mark is a PUT with the value in its body.
  EXPECT_EQ(server.requests_to("POST", "/v1/conversations/" + chat_id(1) + "/archive").size(), 1u);
  EXPECT_EQ(server.requests_to("DELETE", "/v1/conversations/" + chat_id(1) + "/archive").size(),
            1u);
  EXPECT_EQ(server.requests_to("PUT", "/v1/conversations/" + chat_id(1) + "/unread")[0].body,
            R"({"unread":true})");
  // The sink still holds the event of the first load, but that one is of the kind for the whole
  // list, so the filter leaves just the three row events.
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
  // The id is written as 32 upper-case digits and x is an unknown key. On the way out the id must
  // be hyphenated and in lower case, and x must be gone.
  const std::string person =
      R"({"id":"CA401000000040008000000000000003","username":"carol","display_name":"Carol","x":1})";
  // A missing used_at or used_by is written as null, and a left of -1 passes unchanged. The time
  // "t" comes back as it is, so times are kept as text and not parsed. 2147483648 is one more than
  // a signed 32-bit number holds and is refused, not wrapped.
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
    // An empty page text means the reading has to fail; the loop then moves on, because there is
    // no value to write.
    ASSERT_EQ(read.ok(), !c.page.empty());
    if (!read) continue;
    core::json::Writer writer;
    write_json(writer, *read);
    // Compared as text, so the order of the keys and the nulls count as well as the values.
    EXPECT_EQ(writer.take(), c.page);
  }
}

TEST_F(OrganiseTest, invites_are_listed_made_and_revoked_as_one_path_segment) {
  sign_in();
  // One invite is left and one code exists, with a slash and a space in it to test the path.
  organise.set_invites(alice_id, 1, false, {fake::FakeInviteCode{"a/b c"}});
  const auto listed = run(my_invites(*client));
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->codes.size(), 1u);
  const auto made = run(create_invite(*client));
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->code, "code-1");
  // The call before used up the one invite, so this one must fail with the code for none left.
  const auto none_left = run(create_invite(*client));
  ASSERT_FALSE(none_left.ok());
  EXPECT_EQ(core::err_code(none_left.error()), "invites.none_left");

  server.clear();
  // The outer spaces and the tab are trimmed; the slash inside becomes %2F and the space %20. Sent
  // raw, the slash would split the code into two path segments and address another resource.
  ASSERT_TRUE(run(revoke_invite(*client, "  a/b c\t")).ok());
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"DELETE", "/v1/me/invites/a%2Fb%20c", "", ""}}));
  // After trimming, these leave nothing or only dots. Percent-encoding does not change a dot, and
  // URL handling resolves "." and ".." as steps in the path, so the DELETE could reach a route
  // above the invites; they are refused before a request is made.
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
