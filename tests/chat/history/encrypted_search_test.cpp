// The message search over alice's real encrypted history beside the fake server: inside an
// encrypted chat, or one that cannot be told apart from one, no request leaves; across all
// chats the local matches join the server's page; offline, they are answered alone.

#include <gtest/gtest.h>

#include "core/chat/search/message_search.hpp"
#include "tests/chat/history/encrypted_history_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// The tests call chat_search_messages and check both the answer and how many requests reached the
// server's search route. Local matches come from rows that put() writes into the history, which
// needs an open account, so sign_in() comes first. Server matches come from a prepared search
// page. The last test swaps the account store for one whose history cannot be read, to show that
// the doubt is settled against asking the server.
const std::string secret_chat = chat_id(1);
const std::string plain_chat = chat_id(2);
constexpr std::int64_t march_first_ms = 1'740'823'200'000;  // 2025-03-01T10:00:00Z

// One item of the server's page, from bob in the plain chat. Only the id and the time vary: the id
// tells the hit from a local one and the time decides its place when sorting by newest.
std::string server_hit(const std::string& id, const std::string& created_at) {
  return R"({"id":")" + id + R"(","conversation_id":")" + plain_chat +
         R"(","seq":1,"rev":0,"sender_id":")" + bob_id +
         R"(","client_msg_id":"e1000000-0000-4000-8000-000000000001","kind":"text",)"
         R"("body":"plan B","created_at":")" +
         created_at + R"("})";
}

// A chat whose history cannot be read: whether it is encrypted cannot be told.
class UnreadableHistory final : public core::AccountFiles {
 public:
  fs::path account_dir(const core::Uuid& user) const override {
    return "/nonexistent" / fs::path(user.to_string());
  }
  void close_for_user(const core::Uuid&) override {}
  void delete_account_data(const core::Uuid&) override {}
  // Says that there is a history, so the failing read below cannot be passed over as an account
  // without one.
  bool has_e2e_db(const core::Uuid&) const override { return true; }
  // Fails instead of answering false, as false would mean a plain chat and let the query go to the
  // server.
  core::StoreResult<bool> chat_has_stored_messages(const core::Uuid&, const base::SecretBytes&,
                                                   const core::Uuid&) override {
    return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::io, "unreadable"});
  }
};

class EncryptedSearch : public EncryptedHistoryTest {};

TEST_F(EncryptedSearch, a_search_inside_an_encrypted_chat_sends_nothing_and_answers_the_history) {
  sign_in();
  // Holds both words of the query, with other words and an emoji between them. The second row
  // holds neither.
  put(1, secret_chat, bob_id, "the plan for 😀 مرحبا", march_first_ms);
  put(2, secret_chat, bob_id, "unrelated", march_first_ms + 1);
  core::SearchQuery query;
  // Written in capitals and with the words side by side, so the match can depend neither on case
  // nor on the words being neighbours.
  query.q = "PLAN مرحبا";
  query.conversation_id = uuid(secret_chat);
  query.facets = true;
  query.limit = 20;

  auto found = run(chat_search_messages(*client, query));

  ASSERT_TRUE(found.ok()) << core::err_code(found.error());
  EXPECT_EQ(searches_sent(), 0u);
  ASSERT_EQ(found->items.size(), 1u);
  EXPECT_EQ(found->items[0].body, "the plan for 😀 مرحبا");
  EXPECT_EQ(found->items[0].kind, core::MessageKind::text);
  EXPECT_EQ(found->estimated_total, 1u);
  EXPECT_FALSE(found->next_offset);
  EXPECT_FALSE(found->facets) << "asked for, but only the server counts by kind";
  // Each range is a start and a length in UTF-16 units: "the " puts "plan" at 4 with length 4, and
  // the Arabic word starts at 13 + 2 + 1 = 16 with length 5.
  const auto& ranges = found->highlights.at(uuid(stored_id(1))).body;
  // "the plan for " is 13 units, the emoji two and a space one more.
  EXPECT_EQ(ranges, (std::vector<core::TextRange>{{4, 4}, {16, 5}}));

  // Past the single match. The later page must come back empty from the history as well, without
  // turning to the server for more.
  query.offset = 20;
  auto later = run(chat_search_messages(*client, query));
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE(later->items.empty());
  EXPECT_EQ(searches_sent(), 0u);
}

TEST_F(EncryptedSearch, a_chat_known_encrypted_by_its_row_sends_nothing_even_without_a_match) {
  sign_in();
  // Only the list row says that this chat is encrypted, as no message of it is stored. The answer
  // is then an empty page, not an error and not a question to the server.
  state([](ChatState& s) {
    core::ConversationSummary row;
    row.id = uuid(plain_chat);
    row.encrypted = true;
    s.list.conversations.emplace(row.id, row);
  });
  core::SearchQuery query;
  query.q = "plan";
  query.conversation_id = uuid(plain_chat);

  auto found = run(chat_search_messages(*client, query));

  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(found->items.empty());
  EXPECT_EQ(searches_sent(), 0u);
}

TEST_F(EncryptedSearch, across_chats_the_local_matches_follow_the_servers_page_or_sort_in) {
  sign_in();
  // One hit at 09:00, an hour before the local row, with a total of 7 that is larger than the
  // page.
  routes.set_search_page(R"({"items":[)" + server_hit(chat_id(50), "2025-03-01T09:00:00Z") +
                         R"(],"estimated_total":7,"next_offset":null,"highlights":{},)"
                         R"("facets":{"all":7,"files":0,"media":0,"links":0}})");
  put(1, secret_chat, bob_id, "plan A", march_first_ms);
  core::SearchQuery query;
  query.q = "plan";
  query.limit = 20;
  query.facets = true;

  auto found = run(chat_search_messages(*client, query));

  ASSERT_TRUE(found.ok()) << core::err_code(found.error());
  EXPECT_EQ(searches_sent(), 1u);
  ASSERT_EQ(found->items.size(), 2u);
  // Without newest the server's order stands and local matches are added after it, whatever their
  // time.
  EXPECT_EQ(found->items[0].id, uuid(chat_id(50)));
  EXPECT_EQ(found->items[1].id, uuid(stored_id(1)));
  // The server's 7 and the one local match. The count of all kinds below grows in the same way.
  EXPECT_EQ(found->estimated_total, 8u);
  EXPECT_EQ(found->facets->all, 8u);

  // Now both sources are sorted together by time, so the local match moves to the front.
  query.newest = true;
  auto newest = run(chat_search_messages(*client, query));
  ASSERT_TRUE(newest.ok());
  ASSERT_EQ(newest->items.size(), 2u);
  EXPECT_EQ(newest->items[0].id, uuid(stored_id(1))) << "10:00 comes before 09:00";
}

TEST_F(EncryptedSearch, offline_the_local_matches_are_the_answer_and_without_any_the_error) {
  sign_in();
  put(1, secret_chat, bob_id, "plan A", march_first_ms);
  // Stopped only after signing in, which needs the server.
  server.stop();

  // No chat is named, so the server would be asked too. Its failure is not reported because a
  // local match was found.
  auto found = run(chat_search_messages(*client, core::SearchQuery{"plan"}));
  ASSERT_TRUE(found.ok()) << core::err_code(found.error());
  ASSERT_EQ(found->items.size(), 1u);
  EXPECT_EQ(found->items[0].body, "plan A");

  // With no local match the network error is returned. An empty page would read as if nothing
  // existed anywhere.
  auto none = run(chat_search_messages(*client, core::SearchQuery{"budget"}));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(core::err_code(none.error()), "network.offline");
}

TEST_F(EncryptedSearch, links_and_filters_narrow_the_local_matches) {
  sign_in();
  core::Content with_picture;
  // A picture counts both as media and as a file, so the first row is the answer to both of those
  // cases.
  with_picture.files = {core::StoredFile{uuid("f11e0000-0000-4000-8000-000000000001"),
                                         std::vector<std::uint8_t>(32, 1),
                                         10,
                                         {1},
                                         "p.png",
                                         "image/png"}};
  put(1, secret_chat, bob_id, "plan picture", march_first_ms, with_picture);
  put(2, secret_chat, alice_id, "plan text", march_first_ms + 1000);
  put(3, secret_chat, bob_id, "plan later", march_first_ms + 2000);
  struct Case {
    const char* what;
    core::SearchQuery query;
    std::vector<int> ids;
  };
  // Builds the query the cases share and applies the change last, so a case can also replace the
  // text or the limit.
  const auto q = [](auto change) {
    core::SearchQuery query;
    query.q = "plan";
    query.conversation_id = uuid(secret_chat);
    query.limit = 10;
    change(query);
    return query;
  };
  // The rows lie one second apart, at 10:00:00, 10:00:01 and 10:00:02. From 10:00:01 inclusive to
  // 10:00:02 exclusive therefore leaves row 2 alone. A limit of 0 is raised to 1 and keeps the
  // newest, row 3. A query with nothing but left-out words matches nothing, rather than every
  // message without them.
  const Case cases[] = {
      {"all, newest first", q([](auto&) {}), {3, 2, 1}},
      {"links: never searched here", q([](auto& x) { x.kind = core::SharedKind::links; }), {}},
      {"media", q([](auto& x) { x.kind = core::SharedKind::media; }), {1}},
      {"files", q([](auto& x) { x.kind = core::SharedKind::files; }), {1}},
      {"from", q([](auto& x) { x.from = uuid(alice_id); }), {2}},
      {"after is in, before is out",
       q([](auto& x) {
         x.after = "2025-03-01T10:00:01Z";
         x.before = "2025-03-01T10:00:02Z";
       }),
       {2}},
      {"a time that does not read filters nothing",
       q([](auto& x) { x.after = "soon"; }),
       {3, 2, 1}},
      {"limit 0 keeps one", q([](auto& x) { x.limit = 0; }), {3}},
      {"only left-out words", q([](auto& x) { x.q = "-plan"; }), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto found = run(chat_search_messages(*client, c.query));
    ASSERT_TRUE(found.ok());
    std::vector<int> ids;
    // Turns the message ids back into row numbers in the order of the answer, so the comparison
    // checks the sorting too.
    for (const core::Message& m : found->items) {
      for (int n = 1; n <= 3; ++n) {
        if (m.id == uuid(stored_id(n))) ids.push_back(n);
      }
    }
    EXPECT_EQ(ids, c.ids);
  }
  // Covers all the cases at once, including the one for links that finds nothing locally.
  EXPECT_EQ(searches_sent(), 0u);
}

class UnreadableSearch : public SearchTest {
 public:
  // Set in the constructor so that it is in place before the test signs in.
  UnreadableSearch() { store_override = std::make_shared<UnreadableHistory>(); }
};

TEST_F(UnreadableSearch, a_chat_that_may_be_encrypted_is_never_searched_on_the_server) {
  sign_in();
  core::SearchQuery query;
  query.q = "plan";
  query.conversation_id = uuid(plain_chat);

  auto found = run(chat_search_messages(*client, query));

  ASSERT_FALSE(found.ok());
  // The read error is passed on. Unlike a search that is offline, this one must not end in an
  // empty page, as the history was never looked at.
  EXPECT_EQ(core::err_code(found.error()), "client.storage");
  EXPECT_EQ(server.requests_to("GET", "/v1/search/messages").size(), 0u);
}

}  // namespace
}  // namespace zelto::chat::testing
