// Changed and deleted messages keeping every view in step: the timeline and the row take a copy
// of equal or higher revision only, thread state survives a copy that does not carry it,
// deletions that may change unread counts refresh the list, and pinned lists and open threads
// follow.

#include "core/chat/apply/apply_message_changes.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/chat/apply/apply_new_message.hpp"
#include "tests/chat/apply/apply_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat {
namespace {

using namespace apply_testing;

class ApplyMessageChangesTest : public ApplyTest {
 protected:
  void change(core::Message m) { run(chat_apply_changed_message(*client, std::move(m))); }
  void remove(std::vector<Uuid> ids) { run(chat_apply_deleted_messages(*client, std::move(ids))); }
  // Puts `m` in place of the loaded message with its seq.
  void hold(const core::Message& m) {
    state([&](ChatState& s) { s.timelines.hold(chat_a).messages.insert_or_assign(m.seq, m); });
  }
};

core::Message with_rev(std::int64_t seq, std::int64_t rev, std::string body) {
  core::Message m = message(seq, bob, rev);
  m.body = std::move(body);
  return m;
}

TEST_F(ApplyMessageChangesTest,
       an_equal_or_higher_revision_replaces_the_loaded_copy_and_the_rows_last_message) {
  struct Case {
    std::int64_t rev;
    bool replaces;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.rev);
    seed(5, 5);
    const core::Message held = with_rev(5, 2, "held");
    hold(held);
    state([&](ChatState& s) { s.list.conversations[chat_a].last_message = held; });

    change(with_rev(5, c.rev, "edited"));

    const std::string expected = c.replaces ? "edited" : "held";
    EXPECT_EQ(timeline().messages.at(5).body, expected);
    EXPECT_EQ(chat_row().last_message->body, expected);
    const auto events = sink->take();
    EXPECT_EQ(kinds_of(events), c.replaces ? (std::vector<std::string>{"messages", "conversation"})
                                           : std::vector<std::string>{});
    for (const auto& shown : events_of<events::Messages>(events)) {
      EXPECT_FALSE(shown.reset);
      EXPECT_EQ(seqs_of(shown.messages), std::vector<std::int64_t>{5});
    }
  }
  EXPECT_TRUE(list_requests().empty()) << "an edit changes no unread count";
}

TEST_F(ApplyMessageChangesTest, a_change_of_a_message_that_is_not_loaded_adds_nothing) {
  seed(3, 3);
  change(with_rev(9, 1, "far away"));
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(ApplyMessageChangesTest, a_changed_root_without_following_keeps_what_the_client_knows) {
  core::ThreadSummary known;
  known.reply_count = 2;
  known.following = true;
  known.last_read_seq = 7;
  struct Case {
    const char* what;
    std::function<void(ChatState&, const core::Message&)> place;
    std::optional<bool> following;
    std::optional<std::int64_t> last_read_seq;
  };
  const std::vector<Case> cases = {
      {"the loaded copy",
       [](ChatState& s, const core::Message& root) {
         s.timelines.hold(chat_a).messages.insert_or_assign(root.seq, root);
       },
       true, 7},
      {"the open thread's root",
       [](ChatState& s, const core::Message& root) {
         s.timelines.forget(chat_a);
         s.threads.open_thread = OpenThread{root, {}, 7, false, false, true};
       },
       true, 7},
      {"the following map alone",
       [](ChatState& s, const core::Message&) {
         s.timelines.forget(chat_a);
         s.threads.following[message_id(2)] = false;
       },
       false, std::nullopt},
      {"nothing known", [](ChatState& s, const core::Message&) { s.timelines.forget(chat_a); },
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(3, 3);
    core::Message root = message(2);
    root.thread = known;
    state([&](ChatState& s) {
      s.threads.open_thread.reset();
      s.threads.following.clear();
      c.place(s, root);
      s.history.pins[chat_a] = {};
    });
    core::Message changed = message(2, bob, 1);
    changed.thread = core::ThreadSummary{};
    changed.thread->reply_count = 3;
    changed.pinned_at = "2025-01-01T00:00:00Z";  // lands in the pinned list, as applied

    change(changed);

    const auto pins = state([](ChatState& s) { return s.history.pins.at(chat_a); });
    ASSERT_EQ(pins.size(), 1u);
    ASSERT_TRUE(pins[0].thread);
    EXPECT_EQ(pins[0].thread->reply_count, 3u);
    EXPECT_EQ(pins[0].thread->following, c.following);
    EXPECT_EQ(pins[0].thread->last_read_seq, c.last_read_seq);
  }
}

TEST_F(ApplyMessageChangesTest,
       deleting_a_loaded_message_empties_it_and_refreshes_only_when_unread_may_change) {
  struct Case {
    const char* what;
    std::int64_t seq;
    Uuid sender;
    std::optional<std::string> deleted_at;
    bool refreshes;
  };
  const std::vector<Case> cases = {
      {"another's above the read mark", 5, bob, std::nullopt, true},
      {"another's at the read mark", 3, bob, std::nullopt, false},
      {"own above the read mark", 5, alice, std::nullopt, false},
      {"already marked deleted", 4, bob, "2025-05-05T05:05:05Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(5, 3);
    server.clear();
    core::Message held = message(c.seq, c.sender, 4);
    held.mentions = {alice};
    held.deleted_at = c.deleted_at;
    hold(held);

    remove({message_id(c.seq), message_id(42)});

    const core::Message gone = timeline().messages.at(c.seq);
    EXPECT_EQ(gone.body, std::nullopt);
    EXPECT_TRUE(gone.mentions.empty());
    EXPECT_EQ(gone.rev, 4);
    EXPECT_EQ(gone.deleted_at, c.deleted_at.value_or("2024-01-01T00:00:00Z"));
    EXPECT_EQ(list_requests().empty(), !c.refreshes);
    const auto shown = events_of<events::Messages>(sink->take());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messages, std::vector<core::Message>{gone});
  }
}

TEST_F(ApplyMessageChangesTest,
       deleting_touches_only_loaded_messages_and_keeps_its_changes_when_the_refresh_fails) {
  seed(5, 3, false);  // the row's last message is 5, no timeline
  remove({message_id(5)});
  EXPECT_EQ(chat_row().last_message->body, "message 5");
  EXPECT_TRUE(sink->take().empty());
  EXPECT_TRUE(list_requests().empty());
  remove({});
  EXPECT_TRUE(sink->take().empty());

  auto& capture = core::testing_support::LogCapture::get();
  capture.take();
  seed(5, 3);
  chats.fail_next(list_path, fake::FakeResponse::problem(500, "server.error"));
  remove({message_id(5)});
  EXPECT_TRUE(timeline().messages.at(5).deleted_at);
  EXPECT_TRUE(chat_row().last_message->deleted_at) << "the row's last message follows";
  if (capture.installed()) {
    const std::string logged = capture.take();
    EXPECT_NE(logged.find("could not refresh unread counts"), std::string::npos) << logged;
    EXPECT_NE(logged.find("server.error"), std::string::npos) << logged;
  }
}

TEST_F(ApplyMessageChangesTest, pinned_lists_follow_pins_unpins_and_deletions) {
  const auto pinned = [](std::int64_t seq, std::optional<std::string> at, std::int64_t rev = 1) {
    core::Message m = message(seq, bob, rev);
    m.pinned_at = std::move(at);
    return m;
  };
  struct Case {
    const char* what;
    core::Message changed;
    std::optional<std::vector<std::int64_t>> pins_after;  // none: no pins event
  };
  core::Message deleted = pinned(1, "2025-01-01T00:00:00Z");
  deleted.deleted_at = "2025-06-01T00:00:00Z";
  const std::vector<Case> cases = {
      {"unpinned", pinned(3, std::nullopt), std::vector<std::int64_t>{1}},
      {"deleted", deleted, std::vector<std::int64_t>{3}},
      {"newly pinned between", pinned(2, "2025-02-01T00:00:00Z"),
       std::vector<std::int64_t>{3, 2, 1}},
      {"newly pinned latest", pinned(2, "2025-04-01T00:00:00Z"),
       std::vector<std::int64_t>{2, 3, 1}},
      {"an older revision", pinned(3, std::nullopt, 0), std::nullopt},
      {"not pinned and not listed", pinned(2, std::nullopt), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(3, 3);
    state([&](ChatState& s) {
      s.history.pins[chat_a] = {pinned(3, "2025-03-01T00:00:00Z"),
                                pinned(1, "2025-01-01T00:00:00Z")};
    });
    change(c.changed);
    const auto pins = events_of<events::Pins>(sink->take());
    if (!c.pins_after) {
      EXPECT_TRUE(pins.empty());
      continue;
    }
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(seqs_of(pins[0].items), *c.pins_after);
    EXPECT_EQ(seqs_of(state([](ChatState& s) { return s.history.pins.at(chat_a); })),
              *c.pins_after);
  }

  // A chat whose pins were never loaded gets no pinned list.
  seed(3, 3);
  state([](ChatState& s) { s.history.pins.clear(); });
  change(pinned(2, "2025-02-01T00:00:00Z"));
  EXPECT_TRUE(events_of<events::Pins>(sink->take()).empty());
  EXPECT_FALSE(state([](ChatState& s) { return s.history.pins.contains(chat_a); }));
}

TEST_F(ApplyMessageChangesTest, an_own_reply_marks_the_thread_followed_and_read_up_to_it) {
  seed(3, 3);
  core::Message root = message(2);
  root.thread = core::ThreadSummary{};
  root.thread->following = false;
  root.thread->last_read_seq = 1;
  hold(root);
  state(
      [&](ChatState& s) { s.threads.open_thread = OpenThread{root, {}, 1, false, false, false}; });
  core::Message reply = message(6, alice);
  reply.thread_root_id = root.id;

  run(chat_apply_new_message(*client, reply, true));

  state([&](ChatState& s) {
    EXPECT_TRUE(s.threads.following.at(root.id));
    const auto& loaded_root = s.timelines.find(chat_a)->messages.at(2);
    EXPECT_EQ(loaded_root.thread->following, true);
    EXPECT_EQ(loaded_root.thread->last_read_seq, 6);
    ASSERT_TRUE(s.threads.open_thread);
    EXPECT_TRUE(s.threads.open_thread->following);
    EXPECT_EQ(s.threads.open_thread->read_seq, 6);
    EXPECT_EQ(s.threads.open_thread->root.thread->following, true);
    EXPECT_EQ(s.threads.open_thread->root.thread->last_read_seq, 6);
  });
  const auto threads = events_of<events::Thread>(sink->take());
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_TRUE(threads[0].following);
  EXPECT_EQ(threads[0].last_read_seq, 6);
  EXPECT_EQ(seqs_of(threads[0].messages), std::vector<std::int64_t>{6});
}

TEST_F(ApplyMessageChangesTest, the_open_thread_takes_a_replies_only_where_it_shows_them) {
  struct Case {
    const char* what;
    bool has_more_after;
    std::optional<std::int64_t> held_rev;  // a reply held at the same seq
    std::int64_t rev;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"a new reply at the newest end", false, std::nullopt, 0, true},
      {"a new reply while older replies are shown", true, std::nullopt, 0, false},
      {"a held reply, equal revision, older replies shown", true, 1, 1, true},
      {"a held reply of a higher revision", false, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(3, 3);
    core::Message root = message(2);
    core::Message reply = message(7, bob, c.rev);
    reply.thread_root_id = root.id;
    state([&](ChatState& s) {
      s.threads.open_thread = OpenThread{root, {}, 0, false, c.has_more_after, false};
      if (c.held_rev) {
        core::Message held = reply;
        held.rev = *c.held_rev;
        held.body = "held";
        s.threads.open_thread->replies.emplace(7, held);
      }
    });
    reply.body = "changed";

    change(reply);

    const auto threads = events_of<events::Thread>(sink->take());
    EXPECT_EQ(threads.size(), c.shown ? 1u : 0u);
    const auto replies = state([](ChatState& s) { return s.threads.open_thread->replies; });
    if (c.shown) {
      EXPECT_EQ(replies.at(7).body, "changed");
    } else if (c.held_rev) {
      EXPECT_EQ(replies.at(7).body, "held");
    } else {
      EXPECT_FALSE(replies.contains(7));
    }
  }
}

TEST_F(ApplyMessageChangesTest, one_change_emits_its_events_in_order) {
  seed(5, 5);
  core::Message held = message(5);
  held.pinned_at = "2025-01-01T00:00:00Z";
  hold(held);
  state([&](ChatState& s) {
    s.history.pins[chat_a] = {held};
    s.threads.open_thread = OpenThread{held, {}, 0, false, false, false};
    s.list.conversations[chat_a].last_message = held;
  });
  core::Message edited = held;
  edited.rev = 1;
  edited.body = "edited";
  edited.edited_at = "2025-01-02T00:00:00Z";

  change(edited);

  EXPECT_EQ(kinds_of(sink->take()),
            (std::vector<std::string>{"thread", "pins", "messages", "conversation"}));
}

}  // namespace
}  // namespace zelto::chat
