// The conversation list refresh against the fake server: the server's rows replace the table
// whole, chats it no longer lists are forgotten only while the list is short enough to be
// complete, cleared histories and moved revisions are handed on, and a failure changes nothing.

#include "core/chat/list/list_refresh.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/session/session_end.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::testing {
namespace {

// These tests put rows and timelines into the client's state, let the fake server list its own
// chats, run chat_refresh_list and compare the table, the events and what reached the history
// port. Rows made here carry values that the served chats do not have, the title "held", nine
// unread and a draft, so a field that survived the refresh is easy to see. Chats can be held in
// two ways, as a row or as a loaded timeline, and the tests use both because forgetting must look
// at each. A row's last_rev matters in the one test of moved revisions.
core::ConversationSummary held_row(const std::string& id, std::int64_t last_rev = 0) {
  core::ConversationSummary row;
  row.id = uuid(id);
  row.kind = core::ConversationKind::group;
  row.title = "held";
  row.last_rev = last_rev;
  row.unread_count = 9;
  row.draft =
      core::Draft{std::nullopt, "unsent words", std::nullopt, std::nullopt, "2025-01-01T00:00:00Z"};
  return row;
}

class ListRefreshTest : public ChatClientTest {
 public:
  // Adds to the table or replaces rows with the same id; rows already held under other ids stay.
  void hold_rows(const std::vector<core::ConversationSummary>& rows) {
    state([&](ChatState& s) {
      for (const auto& row : rows) s.list.conversations[row.id] = row;
    });
  }
  // Creates loaded history without a list row, the state of a chat that the table alone would not
  // reveal.
  void hold_timeline(const std::string& id) {
    state([&](ChatState& s) { s.timelines.hold(uuid(id)).newest_seq = 3; });
  }
  void serve_chats(int count) {
    for (int n = 1; n <= count; ++n) chats.add_conversation(group_chat(chat_id(n)));
  }
  // Sorted, so that a comparison does not depend on the order in which the table is walked.
  std::vector<Uuid> held_ids() {
    return state([](const ChatState& s) {
      std::vector<Uuid> ids;
      for (const auto& [id, row] : s.list.conversations) ids.push_back(id);
      std::sort(ids.begin(), ids.end());
      return ids;
    });
  }
  // Picks the removals out of the other events and sorts them, as the order among several
  // forgotten chats is not part of what the tests promise.
  static std::vector<Uuid> removed_ids(const std::vector<ClientEvent>& events) {
    std::vector<Uuid> ids;
    for (const auto& event : events) {
      if (auto* removed = std::get_if<events::ConversationRemoved>(&event))
        ids.push_back(removed->id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(ListRefreshTest, server_rows_replace_held_rows_whole_and_reach_the_page_in_order) {
  sign_in();
  auto first = group_chat(chat_id(2), "Second");
  first.unread_count = 2;
  // Chat 2 is added before chat 1, so the event's order can be told from an order by id: the page
  // must get 2 and then 1, as the server listed them.
  chats.add_conversation(first);
  chats.add_conversation(group_chat(chat_id(1), "First"));
  hold_rows({held_row(chat_id(2))});

  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  state([&](const ChatState& s) {
    ASSERT_EQ(s.list.conversations.size(), 2u);
    const auto& row = s.list.conversations.at(uuid(chat_id(2)));
    EXPECT_EQ(row.title, "Second");
    EXPECT_EQ(row.unread_count, 2);
    EXPECT_FALSE(row.draft) << "no field of the held row survives";
  });
  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), std::vector<std::string>{"conversations"});
  const auto& items = std::get<events::Conversations>(events[0]).items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, uuid(chat_id(2)));
  EXPECT_EQ(items[1].id, uuid(chat_id(1)));
  // The refresh changed what the local copy holds, so it has to raise this flag; the test of
  // failed refreshes checks the opposite.
  EXPECT_TRUE(client->local_copy_changed.load());
  EXPECT_EQ(requests_to("/v1/conversations"), 1u);
}

TEST_F(ListRefreshTest, chats_no_longer_listed_are_forgotten_after_the_list_event) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1)));
  hold_rows({held_row(chat_id(1)), held_row(chat_id(2))});
  hold_timeline(chat_id(3));  // held only as loaded history
  // Chat 2 is both a held row and the open chat, and it is missing from the server's list.
  state([&](ChatState& s) { s.timelines.open(uuid(chat_id(2))); });

  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  const auto events = sink->take();
  // The list comes first, then one removal for chat 2, held as a row, and one for chat 3, held as
  // a timeline.
  EXPECT_EQ(kinds_of(events), (std::vector<std::string>{"conversations", "conversation_removed",
                                                        "conversation_removed"}));
  EXPECT_EQ(removed_ids(events), (std::vector<Uuid>{uuid(chat_id(2)), uuid(chat_id(3))}));
  state([&](const ChatState& s) {
    EXPECT_EQ(s.list.conversations.size(), 1u);
    EXPECT_FALSE(s.timelines.contains(uuid(chat_id(3))));
    EXPECT_FALSE(s.timelines.open_chat()) << "forgetting the open chat closes it";
  });
}

TEST_F(ListRefreshTest, only_a_list_shorter_than_five_hundred_rows_forgets_chats) {
  struct Case {
    int served;
    bool forgets;
  };
  sign_in();
  for (const Case c : {Case{499, true}, Case{500, false}}) {
    SCOPED_TRACE(c.served);
    // The second case needs exactly 500 chats; without this the 499 of the first would still be
    // served as well.
    chats.change([](auto& conversations, auto&) { conversations.clear(); });
    serve_chats(c.served);
    // The prefix differs from that of chat_id(), so this chat cannot be among the served ones,
    // however many there are.
    const std::string gone = "d0000000-0000-4000-8000-000000000001";
    hold_rows({held_row(gone)});
    hold_timeline(gone);

    ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

    const auto events = sink->take();
    EXPECT_EQ(removed_ids(events).size(), c.forgets ? 1u : 0u);
    state([&](const ChatState& s) {
      // The table is replaced in both cases, so the held row is gone from it even with 500 chats.
      // What the limit decides is the forgetting: at 500 the list may have been cut off, so the
      // timeline stays and no removal is sent.
      EXPECT_EQ(s.list.conversations.size(), static_cast<std::size_t>(c.served));
      EXPECT_EQ(s.timelines.contains(uuid(gone)), !c.forgets);
    });
  }
}

TEST_F(ListRefreshTest, an_empty_list_forgets_every_chat_after_an_empty_list_event) {
  sign_in();
  hold_rows({held_row(chat_id(1))});
  hold_timeline(chat_id(2));

  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  const auto events = sink->take();
  // One list event and two removals. The list event is sent although it has no rows, so the page
  // can empty its own list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(std::get<events::Conversations>(events[0]).items.empty());
  EXPECT_EQ(removed_ids(events), (std::vector<Uuid>{uuid(chat_id(1)), uuid(chat_id(2))}));
  state([](const ChatState& s) {
    EXPECT_TRUE(s.list.conversations.empty());
    EXPECT_TRUE(s.timelines.empty());
  });
}

TEST_F(ListRefreshTest, a_row_listed_twice_keeps_the_later_in_the_table_and_both_in_the_event) {
  sign_in();
  chats.add_conversation(group_chat(chat_id(1), "earlier"));
  chats.add_conversation(group_chat(chat_id(1), "later"));

  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  state([&](const ChatState& s) {
    ASSERT_EQ(s.list.conversations.size(), 1u);
    EXPECT_EQ(s.list.conversations.at(uuid(chat_id(1))).title, "later");
  });
  const auto events = sink->take();
  // The event carries the server's rows as they came, so its length may exceed the table's, where
  // the id can appear once.
  EXPECT_EQ(std::get<events::Conversations>(events.at(0)).items.size(), 2u);
}

TEST_F(ListRefreshTest, cleared_positions_and_moved_revisions_are_handed_on) {
  sign_in();
  auto moved = group_chat(chat_id(1));
  // Raw JSON text, read as the number 12. The client holds this chat at 10, so it is the one chat
  // of the three whose revision has moved: chat 2 is not held at all and chat 3 is at 7 on both
  // sides.
  moved.extra_json["last_rev"] = "12";
  moved.cleared_seq = 40;
  auto fresh = group_chat(chat_id(2));  // new to the client: not caught up, whatever its rev
  fresh.extra_json["last_rev"] = "12";
  auto still = group_chat(chat_id(3));
  still.extra_json["last_rev"] = "7";
  chats.add_conversation(moved);
  chats.add_conversation(fresh);
  chats.add_conversation(still);
  hold_rows({held_row(chat_id(1), 10), held_row(chat_id(3), 7)});

  // Notes the cleared positions applied and each start of the catch-up.
  class History : public HistoryPort {
   public:
    std::vector<std::pair<Uuid, std::int64_t>> cleared;
    std::vector<RevisionChange> changed;
    int spawns = 0;
    const CoreClient* expected = nullptr;

    asio::awaitable<void> apply_cleared(CoreClient&, Uuid id, std::int64_t seq) override {
      cleared.emplace_back(id, seq);
      co_return;
    }
    void start_changes(std::shared_ptr<CoreClient> self,
                       std::vector<RevisionChange> list) override {
      // The catch-up must be handed the client that ran the refresh, not another instance.
      EXPECT_EQ(self.get(), expected);
      // Counted apart from the list, because the assignment below would hide a second start.
      ++spawns;
      changed = std::move(list);
    }
    asio::awaitable<void> apply_hidden(CoreClient&, Uuid, std::vector<Uuid>) override { co_return; }
    asio::awaitable<void> delete_local_history(CoreClient&, Uuid) override { co_return; }
  };
  // The test keeps its own pointer to the port, so the notes can be read after the refresh through
  // the references below.
  auto history = std::make_shared<History>();
  history->expected = client.get();
  change_ports([&](ChatPorts& ports) { ports.history = history; });
  const auto& cleared = history->cleared;
  const auto& changed = history->changed;
  const int& spawns = history->spawns;

  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  // Chats 2 and 3 have no cleared position set, so nothing is applied for them.
  EXPECT_EQ(cleared, (std::vector<std::pair<Uuid, std::int64_t>>{{uuid(chat_id(1)), 40}}));
  EXPECT_EQ(spawns, 1);
  // The position handed on is the held revision 10, not the server's 12: it tells from where the
  // catch-up has to start.
  EXPECT_EQ(changed, (std::vector<RevisionChange>{{uuid(chat_id(1)), 10}}));
}

TEST_F(ListRefreshTest, a_failed_refresh_changes_nothing_and_emits_nothing) {
  struct Case {
    const char* name;
    std::function<void(ListRefreshTest&)> arrange;
    std::string code;
    std::size_t requests;
  };
  const std::vector<Case> cases = {
      {"server_error",
       [](ListRefreshTest& t) {
         // The answer is used for the next matching request, so it is set up anew inside the case
         // that needs it.
         t.chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.busy"));
       },
       "server.busy", 1},
      {"unreadable_answer",
       [](ListRefreshTest& t) {
         t.chats.fail_next("v1/conversations",
                           fake::FakeResponse::json(200, R"({"items":[{"id":"nope"}]})"));
       },
       "client.protocol", 1},
      {"signed_out",
       [](ListRefreshTest& t) {
         ASSERT_TRUE(t.run(core::session_sign_out(*t.session, false)).ok());
         // Signing out talks to the server; clearing here leaves the count for the refresh alone,
         // which must be zero.
         t.server.clear();
       },
       "client.wrong_state", 0},
  };
  // Served but not held, so a refresh that got through would put chat 5 in the table in place of
  // chat 1.
  chats.add_conversation(group_chat(chat_id(5)));
  sign_in();
  for (const Case& c : cases) {  // signing out last
    SCOPED_TRACE(c.name);
    // Starts each case with no recorded requests, so the expected count is for one refresh and not
    // for the cases before it.
    server.clear();
    hold_rows({held_row(chat_id(1))});
    hold_timeline(chat_id(2));
    // Lowered by hand, so that a raised flag at the end can come from this case alone.
    client->local_copy_changed = false;
    c.arrange(*this);

    auto outcome = run(chat_refresh_list(*client));

    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(core::err_code(outcome.error()), c.code);
    EXPECT_EQ(requests_to("/v1/conversations"), c.requests);
    EXPECT_TRUE(sink->take().empty());
    EXPECT_EQ(held_ids(), std::vector<Uuid>{uuid(chat_id(1))});
    // The timeline of chat 2 is not on the server either; a failure that was taken for an empty
    // list would have forgotten it.
    EXPECT_TRUE(state([&](const ChatState& s) { return s.timelines.contains(uuid(chat_id(2))); }));
    EXPECT_FALSE(client->local_copy_changed.load());
  }
}

TEST_F(ListRefreshTest, a_revoked_session_ends_and_the_list_stays) {
  sign_in();
  hold_rows({held_row(chat_id(1))});
  // The newest token is the one alice's session got at sign-in, so the server refuses the next
  // request while the client still believes it is signed in.
  auth.revoke_token(auth.issued_tokens().back());

  auto outcome = run(chat_refresh_list(*client));

  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(core::err_code(outcome.error()), "auth.session_revoked");
  // The refusal ends the session itself, so no token is left. The held rows stay, since being
  // signed out says nothing about which chats exist.
  EXPECT_FALSE(run(core::session_token(*session)));
  EXPECT_EQ(held_ids(), std::vector<Uuid>{uuid(chat_id(1))});
}

TEST_F(ListRefreshTest, a_background_refresh_logs_its_failure_with_the_code) {
  auto& capture = core::testing_support::LogCapture::get();
  // The capture works just when it is the installed logger; otherwise the text checks below would
  // fail for a reason that has nothing to do with the refresh.
  if (!capture.installed()) GTEST_SKIP() << "another logger is installed";
  sign_in();
  // Throws away what the sign-in logged, so the text checked below comes from the refresh.
  capture.take();
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(500, "server.error"));

  // This variant hands no outcome back to the test, so the log is where the failure shows: the
  // caller's text together with the error code.
  run(chat_refresh_list_logged(*client, "could not refresh the chat list"));

  const std::string logged = capture.take();
  EXPECT_NE(logged.find("could not refresh the chat list"), std::string::npos) << logged;
  EXPECT_NE(logged.find("server.error"), std::string::npos) << logged;

  // The prepared failure is used up, so this run succeeds, and the caller's text must not be
  // logged.
  run(chat_refresh_list_logged(*client, "could not refresh the chat list"));
  EXPECT_EQ(capture.take().find("could not refresh"), std::string::npos);
}

}  // namespace
}  // namespace zelto::chat::testing
