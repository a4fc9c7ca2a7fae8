// New messages joining the chat state against the fake server: repeated and out-of-order
// deliveries, the server's copy and the live echo of a sent message, revisions, unread counts,
// alerts, thread-only replies, gaps in the history and chats the list does not know.

#include "core/chat/apply/apply_new_message.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/chat/apply/apply_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace apply_testing;

std::vector<std::int64_t> present(std::int64_t from, std::int64_t to,
                                  const std::vector<std::int64_t>& missing = {}) {
  std::vector<std::int64_t> seqs;
  for (std::int64_t seq = from; seq <= to; ++seq) {
    if (std::find(missing.begin(), missing.end(), seq) == missing.end()) seqs.push_back(seq);
  }
  return seqs;
}

OutboxEntry outgoing(const Uuid& chat, const Uuid& client_msg_id) {
  OutboxEntry entry;
  entry.client_msg_id = client_msg_id;
  entry.conversation_id = chat;
  entry.body = "on its way";
  return entry;
}

const Uuid chat_b = uuid("c0000000-0000-4000-8000-000000000002");

class ApplyNewMessageTest : public ApplyTest {
 protected:
  void apply(core::Message m, bool live) {
    run(chat_apply_new_message(*client, std::move(m), live));
  }
};

TEST_F(ApplyNewMessageTest, out_of_order_and_repeated_live_messages_show_once_and_count_once) {
  serve_messages(5);
  seed(3, 3);

  apply(message(5), true);  // 4 is missing: the gap after 3 is filled from the server
  apply(message(4), true);  // late, already filled in
  apply(message(5), true);  // delivered twice

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), present(1, 5));
  EXPECT_EQ(loaded.newest_seq, 5);
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50&after_seq=3"});
  const auto listed = chat_row();
  EXPECT_EQ(listed.unread_count, 2) << "4 and 5, each once";
  EXPECT_EQ(listed.last_seq, 5);
  ASSERT_TRUE(listed.last_message);
  EXPECT_EQ(listed.last_message->seq, 5);

  const auto events = sink->take();
  for (const auto& shown : events_of<events::Messages>(events)) {
    EXPECT_EQ(shown.messages.size(), 1u);
    EXPECT_FALSE(shown.reset);
  }
  const auto alerts = events_of<events::NewMessage>(events);
  ASSERT_EQ(alerts.size(), 1u) << "only the first live delivery of 5 alerts";
}

TEST_F(ApplyNewMessageTest, a_repeated_message_in_a_chat_without_timeline_is_counted_once) {
  seed(3, 3, false);
  apply(message(4), true);
  apply(message(4), true);
  apply(message(4), false);
  EXPECT_EQ(chat_row().unread_count, 1);
  EXPECT_EQ(events_of<events::NewMessage>(sink->take()).size(), 1u);
  EXPECT_TRUE(history_queries().empty());
}

TEST_F(ApplyNewMessageTest, the_servers_copy_and_the_live_echo_of_a_sent_message_show_it_once) {
  const Uuid sent = client_id(4);
  const Uuid other = client_id(99);
  const Uuid elsewhere = client_id(98);
  for (const bool echo_first : {false, true}) {
    SCOPED_TRACE(echo_first ? "echo first" : "answer first");
    seed(3, 3);
    state([&](ChatState& s) {
      s.outbox = {};
      for (const Uuid& id : {sent, other}) s.outbox.add(outgoing(chat_a, id));
      s.outbox.add(outgoing(chat_b, elsewhere));
      s.outbox.set_uploads(sent, MessageUploads{true});
      s.outbox.set_uploads(other, MessageUploads{false});
      s.list.conversations[chat_a].unread_count = 2;
    });

    core::Message copy = message(4, alice);
    ASSERT_EQ(copy.client_msg_id, sent);
    apply(copy, echo_first);
    apply(copy, !echo_first);

    EXPECT_EQ(seqs_of(timeline()), present(1, 4));
    const auto outbox = state([](ChatState& s) { return s.outbox.entries(); });
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].client_msg_id, other);
    EXPECT_EQ(outbox[1].client_msg_id, elsewhere);
    state([&](const ChatState& s) {
      EXPECT_EQ(s.outbox.uploads_of(sent), nullptr) << "the sent message's uploads are done with";
      EXPECT_NE(s.outbox.uploads_of(other), nullptr);
    });

    const auto events = sink->take();
    const auto pending = events_of<events::Pending>(events);
    ASSERT_EQ(pending.size(), 1u) << "the entry leaves once";
    EXPECT_EQ(pending[0].conversation_id, chat_a);
    ASSERT_EQ(pending[0].items.size(), 1u);
    EXPECT_EQ(pending[0].items[0].client_msg_id, other);
    for (const auto& shown : events_of<events::Messages>(events)) {
      EXPECT_EQ(seqs_of(shown.messages), std::vector<std::int64_t>{4});
    }
    EXPECT_TRUE(events_of<events::NewMessage>(events).empty()) << "own messages never alert";

    const auto listed = chat_row();
    EXPECT_EQ(listed.unread_count, 0);
    EXPECT_EQ(listed.last_read_seq, 4);
    EXPECT_EQ(listed.last_seq, 4);
  }
  EXPECT_TRUE(history_queries().empty());
}

TEST_F(ApplyNewMessageTest, a_copy_with_a_higher_revision_replaces_a_lower_one_changes_nothing) {
  struct Case {
    std::int64_t rev;
    bool replaces;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.rev);
    seed(2, 2);
    core::Message held = message(3, bob, 2);
    held.body = "held";
    state([&](ChatState& s) {
      s.timelines.hold(chat_a).messages.emplace(3, held);
      s.timelines.hold(chat_a).newest_seq = 3;
      auto& listed = s.list.conversations[chat_a];
      listed.last_seq = 3;
      listed.last_message = held;
    });
    core::Message copy = message(3, bob, c.rev);
    copy.body = "copy";

    apply(copy, false);

    const std::string expected = c.replaces ? "copy" : "held";
    EXPECT_EQ(timeline().messages.at(3).body, expected);
    EXPECT_EQ(chat_row().last_message->body, expected);
    EXPECT_EQ(chat_row().unread_count, 0) << "a message already held is not new";
    EXPECT_EQ(events_of<events::Messages>(sink->take()).size(), c.replaces ? 1u : 0u);
  }
}

TEST_F(ApplyNewMessageTest, unread_counts_archive_and_alerts_follow_the_row_and_the_message) {
  using RowChange = std::function<void(core::ConversationSummary&)>;
  using MessageChange = std::function<void(core::Message&)>;
  const std::string future = "9999-01-01T00:00:00Z";
  const auto muted = [&](core::ConversationSummary& r) { r.settings.muted_until = future; };
  const auto replies_to_alice = [](core::Message& m) {
    m.reply_to = core::ReplyPreview{message_id(2), 2, alice};
  };
  struct Case {
    const char* what;
    RowChange row_change;
    MessageChange message_change;
    bool live;
    std::int64_t unread;
    bool alert;
    bool archived_after = false;
  };
  const auto none_r = [](core::ConversationSummary&) {};
  const auto none_m = [](core::Message&) {};
  const std::vector<Case> cases = {
      {"live, from another", none_r, none_m, true, 1, true},
      {"not live, from another", none_r, none_m, false, 1, false},
      {"own, while marked unread",
       [](core::ConversationSummary& r) {
         r.unread_count = 5;
         r.settings.marked_unread = true;
       },
       [](core::Message& m) { m.sender_id = alice; }, true, 0, false},
      {"muted group, a reply to me", muted, replies_to_alice, true, 1, true},
      {"muted group, a reply to me without mention alerts",
       [&](core::ConversationSummary& r) {
         muted(r);
         r.settings.mention_alerts = false;
       },
       replies_to_alice, true, 1, false},
      {"muted group, a mention", muted, [](core::Message& m) { m.mentions = {alice}; }, true, 1,
       true},
      {"muted group, plain", muted, none_m, true, 1, false},
      {"muted direct chat, a mention",
       [&](core::ConversationSummary& r) {
         muted(r);
         r.kind = core::ConversationKind::dm;
       },
       [](core::Message& m) { m.mentions = {alice}; }, true, 1, false},
      {"archived, not muted",
       [](core::ConversationSummary& r) { r.settings.archived_at = "2025-01-01T00:00:00Z"; },
       none_m, true, 1, true, false},
      {"archived and muted",
       [&](core::ConversationSummary& r) {
         muted(r);
         r.settings.archived_at = "2025-01-01T00:00:00Z";
       },
       none_m, true, 1, false, true},
      {"silent system message", none_r,
       [](core::Message& m) {
         m.kind = core::MessageKind::system;
         m.silent = true;
       },
       true, 1, false},
      {"silent text message", none_r, [](core::Message& m) { m.silent = true; }, true, 1, true},
      {"a request made by another person",
       [](core::ConversationSummary& r) {
         r.request = core::ChatRequest{"pending", bob};
       },
       none_m, true, 1, false},
      {"a request made by me",
       [](core::ConversationSummary& r) {
         r.request = core::ChatRequest{"pending", alice};
       },
       none_m, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(3, 3, false);
    state([&](ChatState& s) { c.row_change(s.list.conversations[chat_a]); });
    core::Message m = message(4);
    c.message_change(m);

    apply(m, c.live);

    const auto listed = chat_row();
    EXPECT_EQ(listed.unread_count, c.unread);
    EXPECT_EQ(listed.settings.archived_at.has_value(), c.archived_after);
    EXPECT_FALSE(listed.settings.marked_unread);
    EXPECT_EQ(listed.last_message->seq, 4);
    const auto events = sink->take();
    const auto rows = events_of<events::Conversation>(events);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item, listed);
    const auto alerts = events_of<events::NewMessage>(events);
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
      EXPECT_EQ(alerts[0].conversation_id, chat_a);
      EXPECT_EQ(alerts[0].silent, m.silent);
      EXPECT_EQ(alerts[0].sound, "default");
      EXPECT_FALSE(alerts[0].direct);
      EXPECT_EQ(alerts[0].alert.title, std::optional<std::string>("Team"));
      EXPECT_EQ(alerts[0].alert.text, m.body);
    }
  }
}

TEST_F(ApplyNewMessageTest, a_thread_only_reply_moves_the_row_but_stays_out_of_the_timeline) {
  seed(3, 3);
  core::Message reply = message(4);
  reply.thread_root_id = message_id(2);

  apply(reply, true);

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), present(1, 3));
  EXPECT_EQ(loaded.newest_seq, 4);
  auto listed = chat_row();
  EXPECT_EQ(listed.last_seq, 4);
  EXPECT_EQ(listed.last_message->seq, 3);
  EXPECT_EQ(listed.unread_count, 0);
  auto events = sink->take();
  EXPECT_TRUE(events_of<events::Messages>(events).empty());
  EXPECT_TRUE(events_of<events::NewMessage>(events).empty()) << "a thread the user does not follow";

  // Once followed, the next reply alerts as a thread reply.
  state([](ChatState& s) { s.threads.following[message_id(2)] = true; });
  reply = message(5);
  reply.thread_root_id = message_id(2);
  apply(reply, true);
  events = sink->take();
  const auto alerts = events_of<events::NewMessage>(events);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].thread_root_id, message_id(2));
  EXPECT_FALSE(alerts[0].direct);
  EXPECT_EQ(seqs_of(timeline()), present(1, 3));
  EXPECT_TRUE(history_queries().empty()) << "a reply is no gap in the chat's history";
}

TEST_F(ApplyNewMessageTest, one_application_emits_its_events_in_order) {
  seed(3, 3);
  core::Message root = message(2);
  root.thread = core::ThreadSummary{};
  core::Message pinned_earlier = message(1);
  pinned_earlier.pinned_at = "2025-01-01T00:00:00Z";
  state([&](ChatState& s) {
    s.outbox = {};
    s.outbox.add(outgoing(chat_a, client_id(4)));
    s.history.pins[chat_a] = {pinned_earlier};
    s.threads.open_thread = OpenThread{root, {}, 0, false, false, false};
  });
  core::Message m = message(4);
  m.pinned_at = "2025-02-01T00:00:00Z";
  m.thread_root_id = root.id;
  m.also_in_chat = true;

  apply(m, true);

  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events), (std::vector<std::string>{"pending", "pins", "messages", "thread",
                                                        "conversation", "new_message"}));
  const auto pins = events_of<events::Pins>(events);
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_EQ(seqs_of(pins[0].items), (std::vector<std::int64_t>{4, 1})) << "latest pin first";
  const auto thread = events_of<events::Thread>(events);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(seqs_of(thread[0].messages), std::vector<std::int64_t>{4});
}

TEST_F(ApplyNewMessageTest, own_message_while_older_history_is_shown_goes_back_to_the_newest_page) {
  serve_messages(10);
  const auto jumped = [&] {
    state([](ChatState& s) {
      Timeline older;
      for (std::int64_t seq : {2, 3}) older.messages.emplace(seq, message(seq));
      older.newest_seq = 3;
      older.has_more_before = true;
      older.has_more_after = true;
      s.timelines.hold(chat_a) = older;
    });
  };
  seed(10, 10, false);
  jumped();
  apply(message(11), true);
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{2, 3})) << "another's message waits";
  EXPECT_TRUE(history_queries().empty());

  fake::ChatMessage own;
  own.id = message_id(12).to_string();
  own.seq = 12;
  own.sender_id = alice_id;
  own.client_msg_id = client_id(12).to_string();
  chats.put_message(chat_text, own);
  apply(message(12, alice), true);

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
  EXPECT_FALSE(loaded.has_more_after);
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50"});
  const auto shown = events_of<events::Messages>(sink->take());
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().reset);
}

TEST_F(ApplyNewMessageTest, a_gap_is_filled_page_by_page_over_missing_and_repeated_messages) {
  const std::vector<std::int64_t> missing = {30, 31, 77};
  serve_messages(120, missing);
  history.overlap = 2;
  history.repeat_last_item = true;
  seed(1, 1);

  apply(message(120), true);

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), present(1, 120, missing));
  EXPECT_EQ(loaded.newest_seq, 120);
  EXPECT_FALSE(loaded.has_more_after);
  const auto queries = history_queries();
  ASSERT_FALSE(queries.empty());
  EXPECT_EQ(queries.front(), "limit=50&after_seq=1");
  for (const auto& query : queries) EXPECT_TRUE(query.starts_with("limit=50&after_seq=")) << query;
  EXPECT_EQ(chat_row().unread_count, static_cast<std::int64_t>(present(2, 120, missing).size()))
      << "every message of the gap once";
  EXPECT_EQ(events_of<events::NewMessage>(sink->take()).size(), 1u)
      << "filled messages are not live";
}

TEST_F(ApplyNewMessageTest, a_gap_fill_stops_at_a_failing_page_or_a_page_that_does_not_move_on) {
  serve_messages(80);
  seed(1, 1);
  // The second page fails: the first page's messages stay.
  server.route_pattern("GET", "v1/conversations/*/messages",
                       [this, pages = 0](const fake::CapturedRequest& request) mutable {
                         if (++pages == 2) return fake::FakeResponse::problem(500, "server.error");
                         return history.messages(request);
                       });
  apply(message(80), true);
  auto kept = present(1, 51);
  kept.push_back(80);
  EXPECT_EQ(seqs_of(timeline()), kept) << "the first page stays, the rest of the gap is left";
  EXPECT_EQ(history_queries(),
            (std::vector<std::string>{"limit=50&after_seq=1", "limit=50&after_seq=51"}));

  // A server that keeps saying there is more without moving forward does not hold the fill.
  server.clear();
  seed(1, 1);
  server.route_pattern("GET", "v1/conversations/*/messages", [](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(200, R"({"items":[],"has_more":true})");
  });
  apply(message(80), true);
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{1, 80}));
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50&after_seq=1"});
}

TEST_F(ApplyNewMessageTest,
       a_message_for_a_chat_the_list_does_not_know_refreshes_the_list_then_alerts) {
  struct Case {
    const char* what;
    const char* request;  // the server row's request, JSON
    bool alert;
  };
  const std::string bob_request = R"({"state":"pending","by_user_id":")" + bob_id + R"("})";
  for (const Case c : {Case{"no request", "null", true},
                       Case{"a request by another person", bob_request.c_str(), false}}) {
    SCOPED_TRACE(c.what);
    state([](ChatState& s) { s.list.conversations.clear(); });
    chats.change([&](auto& conversations, auto&) {
      conversations.front().extra_json["request"] = c.request;
    });
    server.clear();
    sink->take();

    apply(message(1), true);

    EXPECT_EQ(list_requests(), std::vector<std::string>{""});
    EXPECT_TRUE(state([](ChatState& s) { return s.list.conversations.contains(chat_a); }));
    const auto events = sink->take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(kinds_of(events).front(), "conversations");
    const auto alerts = events_of<events::NewMessage>(events);
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
      EXPECT_EQ(kinds_of(events).back(), "new_message") << "after the refreshed list";
      EXPECT_EQ(alerts[0].sound, "default");
      EXPECT_TRUE(alerts[0].direct);
      EXPECT_EQ(alerts[0].alert.title, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace zelto::chat
