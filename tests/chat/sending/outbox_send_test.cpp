// Sending through the outbox against the fake server: the accepted message replaces its entry
// and shows once whichever comes first of the answer and the realtime echo; failures leave the
// entry waiting (sent again after the next hello) or failed with the code until a retry; a
// discard gives the entry up; two sends of one entry never post twice.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/outbox/outbox_discard.hpp"
#include "core/chat/realtime/after_hello_load.hpp"
#include "tests/chat/sending/send_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::send_testing {
namespace {

using core::testing_support::LogCapture;

// The loaded messages of the chat that carry this client message id.
std::size_t shown(SendTest& t, int chat, int n) {
  // Counts over the whole timeline instead of stopping at the first match, because a message
  // applied twice under different sequence numbers would show as two entries. A chat without a
  // loaded timeline gives 0.
  return t.state([&](const ChatState& s) {
    std::size_t copies = 0;
    const Timeline* timeline = s.timelines.find(uuid(chat_id(chat)));
    if (timeline == nullptr) return copies;
    for (const auto& [seq, message] : timeline->messages) {
      if (message.client_msg_id == uuid(msg_id(n))) ++copies;
    }
    return copies;
  });
}

TEST_F(SendTest, the_answer_and_the_realtime_echo_show_the_message_once_in_either_order) {
  for (const bool echo_first : {true, false}) {
    SCOPED_TRACE(echo_first ? "echo before the answer" : "echo after the answer");
    // The rounds use different client message ids, so the second is not mistaken for a repeat of
    // the first.
    const int n = echo_first ? 1 : 2;
    // An empty timeline counts as loaded, unlike no timeline at all, so the message has somewhere
    // to appear, and each round starts from nothing.
    state([](ChatState& s) { s.timelines.hold(uuid(chat_id(1))) = Timeline{}; });
    std::string served;
    // The callback runs while the post is still unanswered and keeps the message as the server
    // made it, so the same message can be applied as the echo later. It captures locals of this
    // round by reference and is therefore replaced by an empty one right after the send.
    messages.before_answer([&](const std::string& message) {
      served = message;
      // What the realtime connection does with the echo, while the answer is held.
      if (echo_first) run(chat_apply_new_message(*client, message_of(message), true));
    });
    ASSERT_TRUE(send(1, n, "hello").ok());
    messages.before_answer({});
    if (!echo_first) run(chat_apply_new_message(*client, message_of(served), true));

    EXPECT_EQ(shown(*this, 1, n), 1u);
    EXPECT_FALSE(state_of(n).has_value());
    const auto row =
        state([](const ChatState& s) { return s.list.conversations.at(uuid(chat_id(1))); });
    EXPECT_EQ(row.unread_count, 0) << "one's own message is never unread";
    // The pending events tell the story of the entry: the first lists it as sending, the last
    // lists nothing.
    const auto lists = pending_of(sink->take(), 1);
    ASSERT_FALSE(lists.empty());
    ASSERT_EQ(lists.front().size(), 1u);
    EXPECT_EQ(lists.front()[0].state, OutboxState{OutboxSending{}});
    EXPECT_TRUE(lists.back().empty()) << "the last pending event tells the chat's outbox is empty";
  }
}

TEST_F(SendTest, a_message_without_connection_waits_and_goes_out_after_the_next_hello) {
  messages.set_unreachable(true);
  ASSERT_TRUE(send(1, 1, "hello").ok()) << "the failure is the entry's, not the command's";
  EXPECT_EQ(state_of(1), OutboxState{OutboxWaiting{}});
  EXPECT_TRUE(stored(1, 1).empty());

  messages.set_unreachable(false);
  // This load is what sends waiting entries again; no retry is called here.
  ASSERT_TRUE(run(chat_after_hello_load(client)).ok());
  EXPECT_FALSE(state_of(1).has_value());
  ASSERT_EQ(stored(1, 1).size(), 1u);
  EXPECT_EQ(stored(1, 1)[0].body, "hello");
}

// The script prepares the server's refusal, and the state is what the entry must be in after the
// failed send.
struct RefusalCase {
  std::string name;
  std::function<void(fake::MessageRoutes&)> script;
  OutboxState state;
};

TEST_F(SendTest, each_refusal_of_the_server_leaves_the_entry_as_its_kind_asks_until_a_retry) {
  // Two kinds of outcome: a refusal that the same message would meet again fails the entry with
  // the server's code, while a rate limit or a 503 leaves it waiting to be sent later.
  const std::vector<RefusalCase> cases = {
      {"a refusal with a code",
       [](fake::MessageRoutes& m) {
         m.fail_next(fake::FakeResponse::problem(403, "conversation.forbidden"));
       },
       OutboxFailed{"conversation.forbidden"}},
      {"slow mode", [](fake::MessageRoutes& m) { m.set_slow_mode(chat_id(1), true); },
       OutboxFailed{"conversation.slow_mode"}},
      {"rate limit", [](fake::MessageRoutes& m) { m.set_rate_limited(true); }, OutboxWaiting{}},
      {"server trouble",
       [](fake::MessageRoutes& m) {
         m.fail_next(fake::FakeResponse::problem(503, "server.unavailable"));
       },
       OutboxWaiting{}},
  };
  int n = 0;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    c.script(messages);
    // The command succeeds although the server refused: the outcome is told by the entry's state
    // and by the pending event.
    ASSERT_TRUE(send(1, n, "hello").ok());
    EXPECT_EQ(state_of(n), c.state);
    EXPECT_EQ(pending_of(sink->take(), 1).back().at(0).state, c.state);
    EXPECT_TRUE(stored(1, n).empty());

    // Slow mode and the rate limit are switched off by hand so that the retry can get through. The
    // refusals given to fail_next need no such step, as they are used up by the first post.
    messages.set_slow_mode(chat_id(1), false);
    messages.set_rate_limited(false);
    run(chat_retry(*client, uuid(msg_id(n))));
    const auto lists = pending_of(sink->take(), 1);
    // Exactly two events: the entry as sending, then the chat's empty outbox. A retry works the
    // same from waiting and from failed.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].at(0).state, OutboxState{OutboxSending{}}) << "told before it goes out";
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(stored(1, n).size(), 1u);
  }
}

TEST_F(SendTest, a_revoked_session_fails_the_entry_and_later_sends_make_no_request) {
  messages.fail_next(fake::FakeResponse::problem(401, "auth.session_revoked"));
  ASSERT_TRUE(send(1, 1, "hello").ok());
  EXPECT_EQ(state_of(1), OutboxState{OutboxFailed{"auth.session_revoked"}});
  server.clear();
  ASSERT_TRUE(send(1, 2, "after").ok());
  // The code differs from the first entry's: the session is gone by now, so this send fails inside
  // the client and nothing is posted.
  EXPECT_EQ(state_of(2), OutboxState{OutboxFailed{"client.wrong_state"}});
  EXPECT_TRUE(posts(1).empty());
}

TEST_F(SendTest, a_retry_racing_the_resend_after_a_hello_posts_once) {
  messages.fail_next(fake::FakeResponse::problem(503, "server.unavailable"));
  ASSERT_TRUE(send(1, 1, "hello").ok());
  ASSERT_EQ(state_of(1), OutboxState{OutboxWaiting{}});
  // The failed first post has to leave the log, or the wait below would be satisfied by it before
  // the retry has posted anything.
  server.clear();

  // The retry's post is answered only after the whole load after a hello has run, which finds
  // the entry `sending` and hands it to the send again.
  const auto hold = fake::FakeHold::create();
  // Set before the retry starts, so its post cannot be answered early.
  messages.hold_next(hold);
  // Runs the retry beside the test thread; the future lets the test join it later.
  auto retry =
      asio::co_spawn(runtime.executor(), chat_retry(*client, uuid(msg_id(1))), asio::use_future);
  ASSERT_TRUE(server.wait_for_requests(1, std::chrono::seconds(10)));
  // This has to finish while the retry's post is still held, since the release comes after it. A
  // load that waited for that post would never return.
  ASSERT_TRUE(run(chat_after_hello_load(client)).ok());
  hold->release();
  // Waits until the retry has dealt with its answer; the outbox would otherwise be read too early.
  retry.get();
  EXPECT_EQ(posts(1).size(), 1u);
  EXPECT_FALSE(state_of(1).has_value());
  EXPECT_EQ(stored(1, 1).size(), 1u);

  // Settled sends leave no mark behind: the same id goes out again once it is queued anew.
  ASSERT_TRUE(send(2, 1, "again").ok());
  EXPECT_EQ(posts(2).size(), 1u);
  EXPECT_FALSE(state_of(1).has_value());
}

TEST_F(SendTest, retry_leaves_entries_alone_that_are_not_waiting_or_failed) {
  for (const OutboxState& st : {OutboxState{OutboxSending{}}, OutboxState{OutboxUploading{}}}) {
    // The entry is put into the state directly, because a normal send would not stop in either of
    // these two states. The outbox is emptied first, as both rounds use the same id.
    OutboxEntry entry;
    entry.client_msg_id = uuid(msg_id(1));
    entry.conversation_id = uuid(chat_id(1));
    entry.body = "hello";
    entry.state = st;
    state([&](ChatState& s) {
      s.outbox = {};
      s.outbox.add(entry);
    });
    run(chat_retry(*client, uuid(msg_id(1))));
    EXPECT_EQ(state_of(1), st);
    EXPECT_TRUE(sink->take().empty());
  }
  run(chat_retry(*client, uuid(msg_id(9))));
  EXPECT_TRUE(sink->take().empty());
  // Covers both rounds and the unknown id at once, since the request log is not cleared in
  // between.
  EXPECT_TRUE(server.requests_to("POST", messages_path(chat_id(1))).empty());
}

TEST_F(SendTest, a_discarded_entry_leaves_the_outbox_and_the_others_of_its_chat_stay) {
  // Without a connection the entries stay in the outbox, which gives the discard something to
  // remove.
  messages.set_unreachable(true);
  for (int n : {1, 2}) ASSERT_TRUE(send(1, n, "text " + std::to_string(n)).ok());
  ASSERT_TRUE(send(2, 3, "elsewhere").ok());
  sink->take();

  run(chat_discard(*client, uuid(msg_id(1))));
  auto events = sink->take();
  // A discard tells only the chat concerned: one event in all, carrying the entries that remain
  // there.
  ASSERT_EQ(events.size(), 1u);
  const auto lists = pending_of(events, 1);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].size(), 1u);
  EXPECT_EQ(lists[0][0].client_msg_id, uuid(msg_id(2)));

  run(chat_discard(*client, uuid(msg_id(2))));
  // The expected value is one event with an empty list, which is not the same as no event.
  EXPECT_EQ(pending_of(sink->take(), 1), (std::vector<std::vector<OutboxEntry>>{{}}));
  run(chat_discard(*client, uuid(msg_id(9))));
  EXPECT_TRUE(sink->take().empty()) << "an unknown id changes nothing";
  // What remains is the entry of the other chat.
  EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(SendTest, without_an_engine_an_encrypted_chat_s_entry_is_discarded_quietly) {
  LogCapture& log = LogCapture::get();
  messages.set_unreachable(true);
  ASSERT_TRUE(send(1, 1, "never journaled here").ok());
  // The flag is turned on after the entry was queued, so the discard meets an encrypted chat whose
  // entry was never journaled.
  state([](ChatState& s) { s.list.conversations.at(uuid(chat_id(1))).encrypted = true; });
  sink->take();
  // Drops what was logged while sending, so the search below sees only lines written by the
  // discard.
  log.take();

  run(chat_discard(*client, uuid(msg_id(1))));
  EXPECT_EQ(pending_of(sink->take(), 1), (std::vector<std::vector<OutboxEntry>>{{}}));
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(log.take().find("journaled message not dropped"), std::string::npos)
      << "no engine keeps a journal to drop";
}

struct BodyCase {
  std::string name;
  std::string body;
  std::string code;  // empty: accepted
  std::string sent;  // the body posted when accepted
};

TEST_F(SendTest, the_body_is_trimmed_and_counted_in_characters) {
  // 4000 euro signs take 12000 bytes in UTF-8. Their being accepted shows that the limit counts
  // characters and not bytes.
  std::string euros;
  for (int i = 0; i < 4000; ++i) euros += "\u20ac";
  // Trimming covers Unicode white space too: U+3000, U+00A0 and U+2028. It comes before counting,
  // so two blanks on either side of 4000 letters, 4004 characters in all, still pass, while 4001
  // letters do not.
  const std::vector<BodyCase> cases = {
      {"surrounding white space", " \t hi there\u3000\n", "", "hi there"},
      {"only white space", " \n\t\u00a0\u2028 ", "message.empty", ""},
      {"empty", "", "message.empty", ""},
      {"4000 characters", std::string(4000, 'a'), "", std::string(4000, 'a')},
      {"4000 three-byte characters", euros, "", euros},
      {"4000 characters once trimmed", "  " + std::string(4000, 'b') + "  ", "",
       std::string(4000, 'b')},
      {"4001 characters", std::string(4001, 'a'), "message.too_long", ""},
  };
  int n = 0;
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    server.clear();
    const auto sent = send(1, n, c.body);
    if (!c.code.empty()) {
      ASSERT_FALSE(sent.ok());
      // The refusal has the form of a server error with status 400, but it is made in the client:
      // it has no request id, and nothing is posted or shown.
      const auto* refusal = sent.error().get_if<core::CoreError::Api>();
      ASSERT_NE(refusal, nullptr);
      EXPECT_EQ(refusal->code, c.code);
      EXPECT_EQ(refusal->status, 400);
      EXPECT_FALSE(refusal->request_id.has_value());
      EXPECT_TRUE(sink->take().empty());
      EXPECT_TRUE(posts(1).empty());
      continue;
    }
    ASSERT_TRUE(sent.ok());
    ASSERT_EQ(posts(1).size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(posts(1)[0].body)["body"], c.sent);
    sink->take();
  }
}

TEST_F(SendTest, a_client_message_id_in_the_outbox_is_refused_even_for_another_chat) {
  // Keeps the first entry in the outbox, where its id blocks the second send. Once an entry has
  // left, the same id is accepted again.
  messages.set_unreachable(true);
  ASSERT_TRUE(send(1, 1, "first").ok());
  sink->take();
  server.clear();
  const auto second = send(2, 1, "second");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(core::err_code(second.error()), "client.wrong_state");
  EXPECT_TRUE(sink->take().empty());
  EXPECT_TRUE(server.requests().empty());
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].body, "first");
}

TEST_F(SendTest, the_server_stores_one_copy_of_a_client_message_id_per_chat) {
  ASSERT_TRUE(send(1, 1, "hello").ok());
  ASSERT_TRUE(send(1, 1, "hello").ok()) << "accepted again once the first left the outbox";
  // Both sends reach the server, and it is the server that keeps a single copy: two posts, one
  // stored message.
  EXPECT_EQ(posts(1).size(), 2u);
  EXPECT_EQ(stored(1, 1).size(), 1u);
}

TEST_F(SendTest, mark_failed_tells_the_chat_also_when_the_entry_is_gone) {
  // No entry with this id was ever added. The chat still gets its pending event, with an empty
  // list.
  chat_outbox_mark_failed(*client, core::CoreError::timeout(), uuid(msg_id(1)), uuid(chat_id(1)));
  EXPECT_EQ(pending_of(sink->take(), 1), (std::vector<std::vector<OutboxEntry>>{{}}));
}

class ScheduledSendTest : public SendTest {
 public:
  // Records each scheduled message handed on with its client message id and send time.
  class ScheduledLists : public RecordingScheduled {
   public:
    using RecordingScheduled::RecordingScheduled;
    boost::asio::awaitable<void> reload_scheduled(CoreClient&,
                                                  core::ScheduledMessage message) override {
      // Writes one line with the id and the send time, so the test can compare the handover as
      // plain text.
      return record(
          log_, "scheduled_reload " + message.client_msg_id.to_string() + " " + message.send_at);
    }
  };

  // Replaces only the scheduled port and keeps the others of SendTest. The recorder writes into
  // hooks, which the test reads afterwards.
  ChatPorts ports() override {
    ChatPorts ports = SendTest::ports();
    ports.scheduled = std::make_shared<ScheduledLists>(hooks);
    return ports;
  }
};

TEST_F(ScheduledSendTest, a_message_with_a_send_time_goes_to_the_scheduled_list) {
  SendOptions options;
  options.send_at = "2030-01-02T03:04:05+01:00";
  options.silent = true;
  ASSERT_TRUE(send(1, 1, "later", options).ok());

  EXPECT_TRUE(posts(1).empty());
  const auto scheduled =
      server.requests_to("POST", "/v1/conversations/" + chat_id(1) + "/scheduled");
  ASSERT_EQ(scheduled.size(), 1u);
  // The body is compared as text, so the order of its keys counts as well, and the send time must
  // go out with its +01:00 offset unchanged.
  EXPECT_EQ(scheduled[0].body, R"({"client_msg_id":")" + msg_id(1) +
                                   R"(","kind":"text","body":"later","silent":true,)"
                                   R"("send_at":"2030-01-02T03:04:05+01:00"})");
  // Once the server has accepted it, a scheduled message leaves the outbox like any other, and the
  // record it answered with is handed to the scheduled list.
  EXPECT_FALSE(state_of(1).has_value());
  EXPECT_TRUE(pending_of(sink->take(), 1).back().empty());
  EXPECT_EQ(hooks->take(), (std::vector<std::string>{"scheduled_reload " + msg_id(1) +
                                                     " 2030-01-02T03:04:05+01:00"}));
}

// shape turns a plain text entry into the kind under test, and code is the error expected for it.
struct EncryptedCase {
  std::string name;
  std::function<void(OutboxEntry&)> shape;
  std::string code;
};

TEST_F(SendTest, nothing_goes_out_in_the_clear_into_an_encrypted_chat) {
  // A plain text fails because no encryption engine is there to send it, whereas the other kinds
  // are refused for what they are, each with its own code.
  const std::vector<EncryptedCase> cases = {
      {"text", [](OutboxEntry&) {}, "e2e.unavailable"},
      {"a sticker queued while the chat was plain",
       [](OutboxEntry& e) { e.sticker = core::Sticker{}; }, "sticker.resend"},
      {"a scheduled message", [](OutboxEntry& e) { e.send_at = "2030-01-01T00:00:00Z"; },
       "e2e.not_allowed"},
      {"a thread reply", [](OutboxEntry& e) { e.thread_root_id = uuid(msg_id(99)); },
       "e2e.not_allowed"},
      {"a file",
       [](OutboxEntry& e) {
         e.attachment = OutboxAttachment{OutboxAttachmentKind::file, "a.pdf", "application/pdf", 3};
       },
       "e2e.not_allowed"},
  };
  int n = 0;
  for (const EncryptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    OutboxEntry entry;
    entry.client_msg_id = uuid(msg_id(++n));
    entry.conversation_id = uuid(chat_id(3));
    entry.body = "secret";
    c.shape(entry);
    // Adding the entry straight to the outbox lets kinds reach the send that were queued by other
    // means, such as a sticker from before the chat was encrypted.
    state([&](ChatState& s) { s.outbox.add(entry); });
    const auto sent = run(chat_send_pending(*client, entry.client_msg_id));
    // chat_send_pending returns the error to its caller and also marks the entry failed. The send
    // command, used at the end of this test, succeeds and leaves the error to the entry alone.
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(core::err_code(sent.error()), c.code);
    EXPECT_EQ(state_of(n), OutboxState{OutboxFailed{c.code}});
  }
  ASSERT_TRUE(send(3, ++n, "through the command").ok());
  EXPECT_EQ(state_of(n), OutboxState{OutboxFailed{"e2e.unavailable"}});
  // Stands for the whole test: none of the entries led to a request of any kind.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SendTest, entries_the_send_has_nothing_to_do_for_are_left_as_they_are) {
  EXPECT_TRUE(run(chat_send_pending(*client, uuid(msg_id(9)))).ok()) << "an unknown id";
  OutboxEntry file;
  file.client_msg_id = uuid(msg_id(1));
  file.conversation_id = uuid(chat_id(1));
  file.attachment = OutboxAttachment{OutboxAttachmentKind::file, "a.pdf", "application/pdf", 3};
  file.state = OutboxSending{};
  state([&](ChatState& s) {
    s.outbox = {};
    s.outbox.add(file);
    // The false marks the uploads as unfinished. The send must then leave the entry alone even
    // though its state says sending.
    s.outbox.set_uploads(file.client_msg_id, MessageUploads{false});
  });
  EXPECT_TRUE(run(chat_send_pending(*client, file.client_msg_id)).ok()) << "uploads unfinished";
  // Compares the complete entry, so a changed state or a lost attachment would be noticed.
  EXPECT_EQ(outbox(), std::vector<OutboxEntry>{file});
  EXPECT_TRUE(sink->take().empty());
  EXPECT_TRUE(server.requests().empty());
}

// Account files whose stored history cannot be read.
class UnreadableHistory final : public core::AccountFiles {
 public:
  fs::path account_dir(const core::Uuid& user) const override {
    return "/nonexistent" / fs::path(user.to_string());
  }
  void close_for_user(const core::Uuid&) override {}
  void delete_account_data(const core::Uuid&) override {}
  bool has_e2e_db(const core::Uuid&) const override { return false; }
  // The failure is an error and not the answer false: false would say that the chat has no stored
  // messages, while here nothing can be said about it.
  core::StoreResult<bool> chat_has_stored_messages(const core::Uuid&, const base::SecretBytes&,
                                                   const core::Uuid&) override {
    return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::sqlite, "disk I/O error"});
  }
};

class UnreadableHistorySendTest : public SendTest {
 public:
  void SetUp() override {
    // Set before the base SetUp, so the override is in place while the base prepares the test.
    store_override = std::make_shared<UnreadableHistory>();
    SendTest::SetUp();
  }
};

TEST_F(UnreadableHistorySendTest, a_chat_whose_encryption_cannot_be_told_gets_nothing) {
  ASSERT_TRUE(send(1, 1, "hello").ok());
  // The same chat takes plain messages in the other tests. When its history cannot be read, the
  // entry fails with a storage error instead of going out unencrypted on a guess.
  EXPECT_EQ(state_of(1), OutboxState{OutboxFailed{"client.storage"}});
  EXPECT_TRUE(posts(1).empty());
}

}  // namespace
}  // namespace zelto::chat::send_testing
