// Server events about one chat: the row's last message, removal and reloads of
// "conversation.updated", new and encrypted messages, drafts written elsewhere, read marks and
// thread state, each from its frame to what the page and the chat state show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chat/realtime_apply/sync_fixture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// Sends one frame at a time through apply() and compares the events with the chat state left
// behind, usually in a table of cases. The rows, timelines and details a test puts in first matter
// as much as the frame, because many events change only what is already held and a missing entry
// means nothing to patch or reload. Tests with cases rebuild that state in each round, since the
// frame before has changed it. Work that belongs to other parts shows up as hook calls, and loads
// show up as requests to the fake server.
const std::string chat1 = quote(chat_id(1));

// Wraps the extra fields behind the chat id, so they are either empty or start with a comma.
std::string updated(const std::string& extra) {
  return frame("conversation.updated", R"({"conversation_id":)" + chat1 + extra + "}");
}

class ConversationEventsTest : public SyncTest {};

// Covers the pairs of message and time. A given time wins, a message without one lends its own,
// and null without a time clears both. A null message with a time clears the message but keeps
// that time.
TEST_F(ConversationEventsTest, a_given_last_message_patches_the_row_and_loads_nothing) {
  struct Case {
    std::string name;
    std::string extra;
    bool has_message;
    std::optional<std::string> time;
  };
  const std::string message = message_json(chat_id(1), 7);
  const Case cases[] = {
      {"message and its time",
       R"(,"last_message":)" + message + R"(,"last_message_at":"2025-03-01T00:00:00Z")", true,
       "2025-03-01T00:00:00Z"},
      {"message without a time takes its own", R"(,"last_message":)" + message, true,
       "2025-02-01T10:00:00Z"},
      {"null clears both", R"(,"last_message":null)", false, std::nullopt},
      {"null with a time keeps the time",
       R"(,"last_message":null,"last_message_at":"2025-04-01T00:00:00Z")", false,
       "2025-04-01T00:00:00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = row_of(chat_id(1));
    // The row starts with message 3 and a January time, values no case expects, so a field left
    // untouched would be noticed.
    row.last_message = held_message(chat_id(1), 3);
    row.last_message_at = "2025-01-01T00:00:00Z";
    hold_row(row);

    apply(updated(c.extra));

    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"conversation"});
    const auto& item = std::get<events::Conversation>(events[0]).item;
    EXPECT_EQ(item.last_message.has_value(), c.has_message);
    if (c.has_message) {
      EXPECT_EQ(item.last_message->seq, 7);
    }
    EXPECT_EQ(item.last_message_at, c.time);
    // The item sent to the page and the row held in the state must be equal, so the patch is not
    // made for the page alone.
    state([&](const ChatState& s) { EXPECT_EQ(s.list.conversations.at(uuid(chat_id(1))), item); });
  }
  // Counted after the loop without clearing the record, so it covers the four cases together.
  EXPECT_EQ(requests_to("/v1/conversations"), 0u);
}

// There is no row to patch, and none is made up from the message: the list stays empty and the
// page hears nothing.
TEST_F(ConversationEventsTest, a_last_message_for_a_chat_not_in_the_list_changes_nothing) {
  apply(updated(R"(,"last_message":)" + message_json(chat_id(1), 7)));
  EXPECT_TRUE(sink->take().empty());
  state([](const ChatState& s) { EXPECT_TRUE(s.list.conversations.empty()); });
}

TEST_F(ConversationEventsTest, without_a_last_message_the_list_and_held_details_are_reloaded) {
  struct Case {
    bool details_held;
    std::vector<std::string> kinds;
  };
  // Setting ports replaces the whole set, so the current ones are copied and only the e2e port is
  // exchanged for the recorder.
  ChatPorts ports = client->ports();
  ports.e2e = recording_ports().e2e;
  ASSERT_TRUE(client->set_ports(std::move(ports)).ok());
  // The title exists only on the server, so finding it in the held row proves that the list was
  // really loaded.
  chats.add_conversation(group_chat(chat_id(1), "Renamed"));
  for (const Case& c : {Case{false, {"conversations"}}, Case{true, {"conversations", "details"}}}) {
    SCOPED_TRACE(c.details_held);
    server.clear();
    state([&](ChatState& s) {
      s.list.details.clear();
      // The details are reloaded only when some are held, and giving them an id is enough for
      // that. Without them a single request goes out, for the list.
      if (c.details_held) s.list.details[uuid(chat_id(1))].id = uuid(chat_id(1));
    });

    // Deleted without removed is no removal: the chat stays in the list and is reloaded like after
    // any other change.
    apply(updated(R"(,"deleted":true)"));

    EXPECT_EQ(kinds_of(sink->take()), c.kinds);
    EXPECT_EQ(requests_to("/v1/conversations"), 1u);
    EXPECT_EQ(requests_to("/v1/conversations/" + chat_id(1)), c.details_held ? 1u : 0u);
    EXPECT_EQ(hooks->take(), std::vector<std::string>{"e2e_members_changed_task " + chat_id(1)});
    state([](const ChatState& s) {
      EXPECT_EQ(s.list.conversations.at(uuid(chat_id(1))).title, "Renamed");
    });
  }
}

// The details are held so that both requests are made, and both fail. Neither failure may keep the
// members task from starting, and no event is sent for data that did not arrive.
TEST_F(ConversationEventsTest, failed_reloads_are_logged_and_the_members_task_still_starts) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  state([](ChatState& s) { s.list.details[uuid(chat_id(1))].id = uuid(chat_id(1)); });
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.busy"));
  chats.fail_next("v1/conversations/" + chat_id(1), fake::FakeResponse::problem(500, "boom"));

  apply(updated(""));

  EXPECT_TRUE(sink->take().empty());
  EXPECT_EQ(hooks->take(), std::vector<std::string>{"e2e_members_changed_task " + chat_id(1)});
}

TEST_F(ConversationEventsTest,
       a_removed_chat_is_forgotten_and_its_history_deleted_only_if_deleted) {
  struct Case {
    std::string extra;
    std::vector<std::string> hooks;
  };
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  // Both variants drop the row and the timeline. The history stored locally is deleted only when
  // the frame says deleted as well, so being removed from a chat does not erase it.
  const Case cases[] = {
      {R"(,"removed":true)", {}},
      {R"(,"removed":true,"deleted":true)", {"chat_delete_local_history " + chat_id(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    // Put back for each case, because the removal before took the row and the timeline away.
    hold_row(row_of(chat_id(1)));
    state([](ChatState& s) { s.timelines.hold(uuid(chat_id(1))).newest_seq = 4; });

    apply(updated(c.extra));

    EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation_removed"});
    EXPECT_EQ(hooks->take(), c.hooks);
    state([](const ChatState& s) {
      EXPECT_FALSE(s.list.conversations.contains(uuid(chat_id(1))));
      EXPECT_FALSE(s.timelines.contains(uuid(chat_id(1))));
    });
  }
  // A removal is settled from the frame alone; asking for the list would be needless.
  EXPECT_EQ(requests_to("/v1/conversations"), 0u);
}

TEST_F(ConversationEventsTest, a_new_message_joins_the_loaded_timeline) {
  hold_row(row_of(chat_id(1)));
  // A held timeline that ends at 0 makes message 1 the direct next one, so it can be added without
  // a gap.
  state([](ChatState& s) { s.timelines.hold(uuid(chat_id(1))).newest_seq = 0; });

  apply(frame("message.created", message_json(chat_id(1), 1)));

  state([](const ChatState& s) {
    EXPECT_TRUE(s.timelines.find(uuid(chat_id(1)))->messages.contains(1));
    // The row follows the same message, so the list shows it without a reload.
    EXPECT_EQ(s.list.conversations.at(uuid(chat_id(1))).last_message->seq, 1);
  });
}

TEST_F(ConversationEventsTest, an_encrypted_message_runs_the_sync_first_and_is_applied_anyway) {
  hold_row(row_of(chat_id(1)));
  state([](ChatState& s) { s.timelines.hold(uuid(chat_id(1))).newest_seq = 0; });
  // Notes at each sync whether message 1 was applied already.
  class WatchingE2e : public RecordingE2e {
   public:
    WatchingE2e(std::shared_ptr<HookLog> log, std::shared_ptr<std::vector<bool>> seen)
        : RecordingE2e(std::move(log)), seen_(std::move(seen)) {}
    // Takes its note before passing the call on. The value tells whether the message was already
    // in the timeline at that moment, which is the order under test.
    boost::asio::awaitable<void> sync(CoreClient& client) override {
      seen_->push_back(client.chat().with([](const ChatState& s) {
        const Timeline* timeline = s.timelines.find(uuid(chat_id(1)));
        // A timeline that is not held counts as "not applied" instead of being dereferenced.
        return timeline != nullptr && timeline->messages.contains(1);
      }));
      return RecordingE2e::sync(client);
    }

   private:
    std::shared_ptr<std::vector<bool>> seen_;
  };
  // Shared because the port writes to it while it belongs to the client, and the test reads it
  // afterwards.
  auto seen = std::make_shared<std::vector<bool>>();
  ChatPorts ports = recording_ports();
  ports.e2e = std::make_shared<WatchingE2e>(hooks, seen);
  ASSERT_TRUE(client->set_ports(std::move(ports)).ok());

  apply(frame("message.created", message_json(chat_id(1), 1, bob_id, "encrypted")));
  // A plain message follows to show that it causes no sync: the list of notes must still have a
  // single element.
  apply(frame("message.created", message_json(chat_id(1), 2)));

  EXPECT_EQ(*seen, std::vector<bool>{false}) << "one sync, before the message was applied";
  state([](const ChatState& s) {
    // The recorder's sync decrypts nothing, and the message is in the timeline all the same.
    // Applying it does not depend on what the sync achieves.
    EXPECT_TRUE(s.timelines.find(uuid(chat_id(1)))->messages.contains(1));
  });
}

TEST_F(ConversationEventsTest, a_changed_message_replaces_the_loaded_copy) {
  state([](ChatState& s) {
    s.timelines.hold(uuid(chat_id(1))).messages[7] = held_message(chat_id(1), 7);
  });
  std::string message = message_json(chat_id(1), 7);
  // The 7 covers hello with its two quotes, so the quoted word is replaced as a whole and the JSON
  // stays valid.
  message.replace(message.find(R"("hello")"), 7, R"("edited")");
  // Inserted just before the closing brace, which is the last character of the message.
  message.insert(message.size() - 1, R"(,"rev":2)");

  apply(frame("message.updated", message));

  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"messages"});
  state([](const ChatState& s) {
    EXPECT_EQ(s.timelines.find(uuid(chat_id(1)))->messages.at(7).body, "edited");
  });
}

// One draft frame and its effect. The session decides whether it is an echo, the thread root
// whether it belongs to the chat or to a thread, and the generation shows whether the draft was
// taken over.
struct DraftCase {
  std::string name;
  std::string session;                     // the session that wrote the draft
  std::optional<std::string> thread_root;  // a thread's draft
  bool cleared;                            // the draft given as null
  bool thread_open;
  std::vector<std::string> kinds;
  // Kept under the thread root for a thread's draft and under the chat id otherwise. It is 1 after
  // an accepted draft and 0 when the frame was ignored.
  std::uint64_t generation;  // of the draft's key afterwards
};

TEST_F(ConversationEventsTest, drafts_of_other_sessions_are_stored_and_announced) {
  const std::string root = "e0000000-0000-4000-8000-000000000009";
  // A draft with text from my own session is an echo and changes nothing, but a cleared one is
  // applied even from there. Drafts from elsewhere are announced as such, and the row is sent too
  // when the draft is the chat's own. My own clearing of the open thread's draft is stored without
  // an event.
  const DraftCase cases[] = {
      {"my own session's draft is an echo", session_id, std::nullopt, false, false, {}, 0},
      {"my own session cleared it", session_id, std::nullopt, true, false, {"conversation"}, 1},
      {"another session's draft",
       bob_id,
       std::nullopt,
       false,
       false,
       {"conversation", "draft_from_elsewhere"},
       1},
      {"a thread that is not open", bob_id, root, false, false, {"draft_from_elsewhere"}, 1},
      {"the open thread", bob_id, root, false, true, {"draft_from_elsewhere"}, 1},
      {"the open thread cleared by me", session_id, root, true, true, {}, 1},
  };
  for (const DraftCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = row_of(chat_id(1));
    row.draft =
        core::Draft{std::nullopt, "old", std::nullopt, std::nullopt, "2025-01-01T00:00:00Z"};
    hold_row(row);
    state([&](ChatState& s) {
      // Generations grow with each accepted draft, so they start from nothing in every case to
      // make 0 and 1 comparable.
      s.list.draft_generations.clear();
      s.threads.open_thread.reset();
      if (c.thread_open) {
        s.threads.open_thread.emplace();
        // The open thread must have the same root as the frame names, otherwise its draft would
        // not be the one addressed.
        s.threads.open_thread->root = held_message(chat_id(1), 9);
        s.threads.open_thread->draft = row.draft.to_optional();
      }
    });
    std::string data = R"({"conversation_id":)" + chat1 + R"(,"session_id":)" + quote(c.session);
    if (c.thread_root) data += R"(,"thread_root_id":)" + quote(*c.thread_root);
    data += c.cleared ? R"(,"draft":null})"
                      : R"(,"draft":{"text":"new","updated_at":"2025-02-01T10:00:00Z"}})";

    apply(frame("draft.updated", data));

    EXPECT_EQ(kinds_of(sink->take()), c.kinds);
    state([&](const ChatState& s) {
      const Uuid key = uuid(c.thread_root.value_or(chat_id(1)));
      const auto generation = s.list.draft_generations.find(key);
      // A key without an entry is read as 0, so "never changed" needs no case of its own.
      EXPECT_EQ(generation == s.list.draft_generations.end() ? 0 : generation->second,
                c.generation);
      const auto& row_draft = s.list.conversations.at(uuid(chat_id(1))).draft;
      // Only a frame without a thread root that was accepted may touch the row. In the other cases
      // the row must still show the old text, also when a thread's draft was stored.
      const bool chat_draft_changed = !c.thread_root && c.generation == 1;
      if (chat_draft_changed) {
        EXPECT_EQ(row_draft.has_value(), !c.cleared);
      } else {
        EXPECT_EQ(row_draft->text, "old");
      }
      if (c.thread_open) {
        EXPECT_EQ(s.threads.open_thread->draft.has_value(), !c.cleared);
        if (!c.cleared) {
          EXPECT_EQ(s.threads.open_thread->draft->text, "new");
        }
      }
    });
  }
}

// The row moves when the mark lies beyond the known position, and the unread count is then worked
// out from what is held. The read event goes out in any case, even for a mark that is behind.
TEST_F(ConversationEventsTest, my_read_mark_moves_my_row_forward_only) {
  struct Case {
    std::int64_t row_read;
    std::int64_t mark;
    bool timeline;
    std::vector<std::string> kinds;
    std::int64_t read;
    std::int64_t unread;
  };
  // At mark 10, the newest message, unread becomes 0 without any timeline. At mark 6 the loaded
  // messages after it are counted. Without a timeline the old count of 5 is kept, and so it is
  // when the row has already read up to 8.
  const Case cases[] = {
      {2, 10, false, {"conversation", "read"}, 10, 0},  // at the newest message: all read
      {2, 6, true, {"conversation", "read"}, 6, 2},     // loaded messages of others after it
      {2, 6, false, {"conversation", "read"}, 6, 5},    // nothing to count: kept
      {8, 6, true, {"read"}, 8, 5},                     // behind the known position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    auto row = row_of(chat_id(1));
    row.last_seq = 10;
    row.last_read_seq = c.row_read;
    row.unread_count = 5;
    hold_row(row);
    state([&](ChatState& s) {
      // A timeline left from another case would make the count possible where the case says there
      // is none.
      s.timelines = Timelines{};
      if (!c.timeline) return;
      auto& messages = s.timelines.hold(uuid(chat_id(1))).messages;
      // Of the messages after 6, number 8 is my own and number 10 is deleted, so 7 and 9 remain
      // and unread is 2. Message 6 is the mark itself and is not counted.
      messages[7] = held_message(chat_id(1), 7);
      messages[8] = held_message(chat_id(1), 8, alice_id);
      messages[9] = held_message(chat_id(1), 9);
      messages[10] = held_message(chat_id(1), 10);
      messages[10].deleted_at = "2025-01-02T00:00:00Z";
      messages[6] = held_message(chat_id(1), 6);
    });

    apply(frame("conversation.read", R"({"conversation_id":)" + chat1 + R"(,"user_id":)" +
                                         quote(alice_id) + R"(,"seq":)" + std::to_string(c.mark) +
                                         "}"));

    EXPECT_EQ(kinds_of(sink->take()), c.kinds);
    state([&](const ChatState& s) {
      const auto& held = s.list.conversations.at(uuid(chat_id(1)));
      EXPECT_EQ(held.last_read_seq, c.read);
      EXPECT_EQ(held.unread_count, c.unread);
    });
  }
}

// Bob stands at 4. The mark 3 is behind and leaves him there, the mark 9 moves him to 9, and my
// own entry stays at 0 throughout.
TEST_F(ConversationEventsTest, a_members_read_mark_moves_only_that_member_and_only_forward) {
  state([](ChatState& s) {
    auto& details = s.list.details[uuid(chat_id(1))];
    details.members.resize(2);
    details.members[0].user.id = uuid(alice_id);
    details.members[1].user.id = uuid(bob_id);
    details.members[1].last_read_seq = 4;
  });
  for (const std::int64_t mark : {3, 9}) {
    apply(frame("conversation.read", R"({"conversation_id":)" + chat1 + R"(,"user_id":)" +
                                         quote(bob_id) + R"(,"seq":)" + std::to_string(mark) +
                                         "}"));
  }
  // Both marks are announced, also the one that changed nothing in the held details.
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"read", "read"}));
  state([](const ChatState& s) {
    const auto& members = s.list.details.at(uuid(chat_id(1))).members;
    EXPECT_EQ(members[0].last_read_seq, 0);
    EXPECT_EQ(members[1].last_read_seq, 9);
  });
}

// The thread's state is held in two places, the summary on the loaded root message and the open
// thread. Both start at read position 6 so that a lower one can be tried on each.
TEST_F(ConversationEventsTest, thread_state_reaches_every_copy_and_the_read_position_only_grows) {
  const std::string root = "e0000000-0000-4000-8000-000000000004";
  state([](ChatState& s) {
    core::Message message = held_message(chat_id(1), 4);
    message.thread = core::ThreadSummary{};
    message.thread->last_read_seq = 6;
    s.timelines.hold(uuid(chat_id(1))).messages[4] = message;
    s.threads.open_thread.emplace();
    s.threads.open_thread->root = message;
    s.threads.open_thread->read_seq = 6;
  });

  // Position 5 is behind 6. The summary and the open thread must both still be at 6 in the end.
  apply(frame("thread.read",
              R"({"conversation_id":)" + chat1 + R"(,"root_id":)" + quote(root) + R"(,"seq":5})"));
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"messages", "thread_state"}))
      << "the open thread did not change";

  apply(frame("thread.follow", R"({"conversation_id":)" + chat1 + R"(,"root_id":)" + quote(root) +
                                   R"(,"following":true})"));
  // Following does change the open thread, so its own event is added and comes first.
  EXPECT_EQ(kinds_of(sink->take()),
            (std::vector<std::string>{"thread", "messages", "thread_state"}));
  state([&](const ChatState& s) {
    // The following flag is also kept by root id, apart from the open thread and the summary, and
    // the three have to agree.
    EXPECT_TRUE(s.threads.following.at(uuid(root)));
    EXPECT_EQ(s.threads.open_thread->read_seq, 6);
    EXPECT_TRUE(s.threads.open_thread->following);
    const auto& summary = *s.timelines.find(uuid(chat_id(1)))->messages.at(4).thread;
    EXPECT_EQ(summary.last_read_seq, 6);
    EXPECT_EQ(summary.following, true);
  });
}

// These frames are passed on to ports. The hook log shows that the right one is called, in the
// order of the frames and with the right chat.
TEST_F(ConversationEventsTest,
       hidden_messages_cleared_history_and_scheduled_lists_go_to_their_owners) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  const std::string scheduled = JsonObject{
      {"id", quote(call_id)},
      {"conversation_id", chat1},
      {"client_msg_id", quote(call_id)},
      {"kind", R"("text")"},
      {"send_at", R"("2025-03-01T10:00:00Z")"},
      {"status", R"("sent")"},
      {"created_at", R"("2025-02-01T10:00:00Z")"},
      {"updated_at",
       R"("2025-02-01T10:00:00Z")"}}.text();
  // The two ids belong to no held message. They are handed over nevertheless, and the 2 in the log
  // is their number.
  apply(frame("messages.hidden", R"({"conversation_id":)" + chat1 + R"(,"message_ids":[)" +
                                     quote(call_id) + "," + quote(attachment_id) + "]}"));
  apply(frame("conversation.cleared", R"({"conversation_id":)" + chat1 +
                                          R"(,"cleared_seq":12,"by_user_id":)" + quote(bob_id) +
                                          R"(,"for_everyone":true})"));
  apply(frame("scheduled.updated", scheduled));
  // The 12 is the cleared_seq of the frame. For the scheduled message just the chat is logged: its
  // list is reloaded rather than patched with the message from the frame.
  EXPECT_EQ(hooks->take(), (std::vector<std::string>{"chat_apply_hidden " + chat_id(1) + " 2",
                                                     "apply_cleared " + chat_id(1) + " 12",
                                                     "scheduled_reload " + chat_id(1)}));
}

}  // namespace
}  // namespace zelto::chat::sync_testing
