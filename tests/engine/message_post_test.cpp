// Posting one encrypted message through the journal, seen from one sender and one reader: what
// is refused before any request, what the journal row holds across attempts and epochs, what
// each verdict of the service does to the row, what the post carries, the sender's own copy of
// its changes, and the sent message as the timeline takes it.

#include <nlohmann/json.hpp>

#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/message_journal.hpp"
#include "core/e2e/message_post.hpp"
#include "core/e2e/sent_message.hpp"
#include "tests/engine/conversation_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Drives sends and changes from one device of Alice against a scripted service, then compares
// three places: the requests the service received, the outbox row in the device's database and the
// stored copy of the message. A send writes its row first, and the row goes once the service
// accepts the message or refuses it for good. The fixture starts the chat and lets the other two
// devices read their inboxes before a test begins. Several tests then depend on who has read what,
// so the order of the read_inbox calls is part of what they check.
const std::string post_chat = "c0000000-0000-4000-8000-0000000000f2";

class MessagePostTest : public ConversationTest {
 protected:
  // The base set-up comes first because the devices and the chat are built on it. A1 starts the
  // group, then B1 and A2 read their inboxes to learn of it; without that B1 would have no group
  // to change in move_epoch_without_a1.
  void SetUp() override {
    ConversationTest::SetUp();
    a1_ = &registered(alice, device_a1);
    a2_ = &registered(alice, device_a2);
    b1_ = &registered(bob, device_b1);
    add_chat(post_chat, {alice, bob});
    ASSERT_TRUE(start_chat(*a1_, post_chat, {bob, alice}).ok());
    ASSERT_TRUE(read_inbox(*b1_).ok());
    ASSERT_TRUE(read_inbox(*a2_).ok());
  }

  // B1 moves the group to its next epoch by taking A2 out; A1 has not read it yet.
  void move_epoch_without_a1() {
    // A2 is the one removed, so A1 stays a member and can still encrypt in the new epoch after its
    // next read_inbox. Until that read A1 works with the old epoch.
    auto committed = with_state(
        *b1_, [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<Accepted>> {
          const crypto::Bytes group =
              *chat_e2e::client_group_of_chat(state.client, post_chat).value();
          const auto a2_identity = chat_e2e::identity_from_ids(alice, device_a2).value();
          auto row = chat_e2e::client_remove_devices(state.client, group, {a2_identity}).value();
          auto post =
              api_e2e_post_commit(*b1_->engine, state, b1_->token, std::move(row), uuid(post_chat));
          co_return co_await std::move(post);
        });
    ASSERT_TRUE(committed.ok()) << core::err_code(committed.error());
  }

  // Counts the posts to this chat from whichever device sent them, so tests compare it with a
  // count taken earlier.
  std::size_t posts() { return server.requests_to("POST", "/" + messages_path(post_chat)).size(); }

  // Needs at least one earlier post to the chat, as back() on an empty list is undefined.
  nlohmann::json last_post_body() {
    return nlohmann::json::parse(
        server.requests_to("POST", "/" + messages_path(post_chat)).back().body);
  }

  struct Row {
    std::int64_t epoch = 0;
    crypto::Bytes plaintext;
    crypto::Bytes ciphertext;
    std::int64_t created_at = 0;
  };
  // Reads the table directly, past the journal's own functions, so a test sees what was really
  // written. No row gives nullopt, and the columns are read in the order of the SELECT.
  std::optional<Row> journal_row(const core::Uuid& id) {
    return inspect(*a1_, [&](EngineState* state) -> std::optional<Row> {
      auto query = state->client.conn.prepare(
          "SELECT epoch, plaintext, ciphertext, created_at FROM e2e_outbox_message "
          "WHERE client_msg_id = ?1");
      auto& select = query.value();
      if (!select.bind_text(1, id.to_string()).step().value()) return std::nullopt;
      return Row{select.column_int(0), select.column_blob(1), select.column_blob(2),
                 select.column_int(3)};
    });
  }

  // Dereferences the lookup without a check, which holds because SetUp has already started the
  // chat on A1.
  crypto::Bytes group_of_a1() {
    return inspect(*a1_, [](EngineState* state) {
      return *chat_e2e::client_group_of_chat(state->client, post_chat).value();
    });
  }

  TestDevice* a1_ = nullptr;
  TestDevice* a2_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(MessagePostTest, what_a_reader_would_refuse_is_refused_before_any_request) {
  auto bobs = send(*b1_, post_chat, text_body("bob's own"));
  ASSERT_TRUE(bobs.ok());
  // A1 must hold Bob's message first; otherwise the edit would be refused for an unknown target
  // and not for its author.
  ASSERT_TRUE(read_inbox(*a1_).ok());
  const std::size_t before = posts();
  struct Case {
    const char* what;
    std::optional<chat_e2e::Body> body;
    const char* code;
  };
  // The first three share one code for different reasons: wrong author, unknown target, too long.
  // The last has neither a body nor a row under its id, so there is nothing to resume.
  const std::vector<Case> cases{
      {"an edit of another person's message",
       e2e_change_body(*bobs, EncryptedEdit{"not mine to change"}), "e2e.not_allowed"},
      {"a reaction to a message this device does not hold",
       e2e_change_body(fresh_id(), EncryptedReaction{"👍", true}), "e2e.not_allowed"},
      {"a text past the limit", text_body(std::string(8001, 'x')), "e2e.not_allowed"},
      {"nothing to send and nothing journaled", std::nullopt, "client.wrong_state"},
  };
  for (const Case& c : cases) {
    auto sent = send(*a1_, post_chat, c.body);
    ASSERT_FALSE(sent.ok()) << c.what;
    EXPECT_EQ(core::err_code(sent.error()), c.code) << c.what;
  }
  EXPECT_EQ(posts(), before);
  // A refused message must leave no row either, since a restart takes up journaled work again and
  // would meet the same refusal.
  EXPECT_EQ(journaled_messages(*a1_), 0u);

  // An edit of one's own message older than half an hour, by this device's clock.
  auto own = send(*a1_, post_chat, text_body("soon too old"));
  ASSERT_TRUE(own.ok());
  // Thirty-one minutes is just past the half hour. The single extra post counted below is the
  // original message, so the late edit made none.
  clock->set_now(clock->now() + std::chrono::minutes(31));
  auto late = change(*a1_, post_chat, *own, EncryptedEdit{"too late"});
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(core::err_code(late.error()), "e2e.not_allowed");
  EXPECT_EQ(posts(), before + 1);

  // This device is added but not registered. Asking whether a message is journaled has to fail
  // here as well, because a plain "no" would be taken for a message that was never journaled.
  TestDevice& closed = add_device(alice, "dddddddd-0000-4000-8000-0000000000a9");
  auto unopened = send(closed, post_chat, text_body("no engine"));
  ASSERT_FALSE(unopened.ok());
  EXPECT_EQ(core::err_code(unopened.error()), "client.wrong_state");
  auto asked = run(e2e_message_is_journaled(*closed.engine, fresh_id()));
  ASSERT_FALSE(asked.ok());
  EXPECT_EQ(core::err_code(asked.error()), "client.wrong_state");
}

TEST_F(MessagePostTest, a_journaled_message_keeps_its_first_plaintext_across_epochs) {
  const core::Uuid id = fresh_id();
  const crypto::Bytes group = group_of_a1();
  // Two plaintexts of equal length but different bytes, so the row shows which of them was kept.
  const crypto::Bytes first(300, 0x01), second(300, 0x02);
  const auto journal = [&](const crypto::Bytes& group_id, const crypto::Bytes& plaintext) {
    return inspect(*a1_, [&](EngineState* state) {
      return e2e_journal_message(state->client, id.to_string(), group_id, plaintext);
    });
  };
  auto made = journal(group, first);
  ASSERT_TRUE(made.ok());
  const std::optional<Row> written = journal_row(id);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->epoch, 1);
  EXPECT_EQ(written->plaintext, first);
  EXPECT_EQ(written->ciphertext, *made);
  // The bound tells milliseconds from seconds: a present-day time in seconds is near 1.7 billion
  // and would fail.
  EXPECT_GT(written->created_at, 1'700'000'000'000);

  // The same epoch: the very same ciphertext, nothing written.
  clock->advance(std::chrono::seconds(5));
  auto again = journal(group, second);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *made);
  EXPECT_EQ(journal_row(id)->plaintext, first);

  // Another chat's group is refused and the row stays as it was.
  const crypto::Bytes other_group = inspect(*a1_, [](EngineState* state) {
    return chat_e2e::client_create_group(state->client, "c0000000-0000-4000-8000-0000000000f9")
        .value();
  });
  auto foreign = journal(other_group, second);
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.error().kind(), chat_e2e::E2eError::Kind::PolicyRefusal);

  // The group moves on: the first plaintext is encrypted anew, the row keeps its first time.
  move_epoch_without_a1();
  // A1 learns of B1's commit here. Without this read the journal call would still be in epoch 1
  // and hand back the old ciphertext.
  ASSERT_TRUE(read_inbox(*a1_).ok());
  auto moved = journal(group, second);
  ASSERT_TRUE(moved.ok());
  EXPECT_NE(*moved, *made);
  const std::optional<Row> rewritten = journal_row(id);
  EXPECT_EQ(rewritten->epoch, 2);
  EXPECT_EQ(rewritten->plaintext, first);
  EXPECT_EQ(rewritten->created_at, written->created_at);

  // While a rejoin waits for the server's answer nothing is encrypted.
  const core::Uuid other = fresh_id();
  inspect(*a1_, [&](EngineState* state) {
    // Writing the row by hand puts the group into the waiting state without running a rejoin.
    auto insert =
        state->client.conn.prepare("INSERT INTO e2e_rejoin(group_id, created_at) VALUES (?1, 0)");
    return insert.value().bind_blob(1, group).step().ok();
  });
  auto waiting = inspect(*a1_, [&](EngineState* state) {
    return e2e_journal_message(state->client, other.to_string(), group, first);
  });
  ASSERT_FALSE(waiting.ok());
  EXPECT_EQ(waiting.error().kind(), chat_e2e::E2eError::Kind::PolicyRefusal);
  EXPECT_FALSE(journal_row(other));
}

TEST_F(MessagePostTest, each_verdict_of_the_service_keeps_or_drops_the_journal_row) {
  struct Case {
    fake::KeyServiceScript script;
    bool kept;
  };
  // The status alone does not decide. Four of these are 403 answers, yet conversation.not_member
  // keeps the row while conversation.restricted drops it. Failures that may pass, such as 503 or
  // no connection, keep it too.
  const std::vector<Case> cases{
      {{fake::KeyServiceFault::status, 429, "conversation.slow_mode"}, false},
      {{fake::KeyServiceFault::status, 403, "conversation.admins_only"}, false},
      {{fake::KeyServiceFault::status, 403, "conversation.restricted"}, false},
      {{fake::KeyServiceFault::status, 403, "conversation.not_member"}, true},
      {{fake::KeyServiceFault::status, 503, "server.unavailable"}, true},
      {{fake::KeyServiceFault::offline}, true},
  };
  for (const Case& c : cases) {
    keys.fail_next("POST", messages_path(post_chat), c.script);
    const core::Uuid id = fresh_id();
    auto sent = send(*a1_, post_chat, text_body("judged"), id);
    ASSERT_FALSE(sent.ok()) << c.script.code;
    // The offline case carries no service code to compare with, so only its failure and its row
    // are checked.
    if (c.script.fault == fake::KeyServiceFault::status) {
      EXPECT_EQ(core::err_code(sent.error()), c.script.code);
    }
    EXPECT_EQ(journal_row(id).has_value(), c.kept) << c.script.code;
    // Kept or dropped, the message gets no stored copy until the service has accepted it.
    EXPECT_FALSE(stored(*a1_, id)) << c.script.code;
    EXPECT_EQ(run(e2e_message_is_journaled(*a1_->engine, id)).value(), c.kept) << c.script.code;
    if (c.kept) {
      // No body is passed: the send takes the plaintext from the row under the same id. The
      // scripted failure was used up by the first try, so this one goes through and clears the
      // row.
      auto later = send(*a1_, post_chat, std::nullopt, id);
      ASSERT_TRUE(later.ok()) << core::err_code(later.error());
      EXPECT_FALSE(journal_row(id));
    }
  }

  // A deletion's target already gone at the service completes the send; another failure of it
  // keeps the deletion journaled, and it completes once the service takes it.
  auto target = send(*a1_, post_chat, text_body("to be deleted"));
  ASSERT_TRUE(target.ok());
  const std::string delete_path = "v1/messages/" + target->to_string();
  keys.fail_next("DELETE", delete_path, {fake::KeyServiceFault::status, 500, "server.error"});
  auto failed = change(*a1_, post_chat, *target, EncryptedDelete{});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.error");
  // Exactly one row, because the cases above either dropped theirs or finished them. The local
  // copy stays undeleted as long as the service has not confirmed.
  EXPECT_EQ(journaled_messages(*a1_), 1u);
  EXPECT_FALSE(stored(*a1_, *target)->deleted);
  // Scripted before the restart, since the restart itself repeats the journaled deletion and meets
  // this answer.
  keys.fail_next("DELETE", delete_path, {fake::KeyServiceFault::status, 404, "message.not_found"});
  ASSERT_TRUE(restart(*a1_).ok());
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  EXPECT_TRUE(stored(*a1_, *target)->deleted);
}

TEST_F(MessagePostTest, the_post_names_reply_control_and_attachments_and_marks_its_seq_seen) {
  auto first = send(*a1_, post_chat, text_body("first"));
  ASSERT_TRUE(first.ok());
  nlohmann::json body = last_post_body();
  EXPECT_EQ(body["client_msg_id"], first->to_string());
  EXPECT_FALSE(body.contains("control"));
  EXPECT_FALSE(body.contains("reply_to_id"));
  // next_seq is the number the next message will get, so the one just posted has the number below
  // it: with next_seq at 8, the message is 7.
  const std::int64_t first_seq = keys.change(
      [&](fake::KeyServiceState& state) { return state.groups[post_chat].next_seq - 1; });
  EXPECT_TRUE(a1_->engine->seen_seqs.with(
      [&](SeenSeqs& seen) { return seen.seen(uuid(post_chat), first_seq); }));

  ASSERT_TRUE(send(*a1_, post_chat, text_body("a reply", {}, *first)).ok());
  body = last_post_body();
  EXPECT_EQ(body["reply_to_id"], first->to_string());
  EXPECT_FALSE(body.contains("control"));

  // An edit points at its target inside the encrypted body, so the readable part of the post says
  // only that it is a control message.
  ASSERT_TRUE(change(*a1_, post_chat, *first, EncryptedEdit{"first, edited"}).ok());
  body = last_post_body();
  EXPECT_EQ(body["control"], true);
  EXPECT_FALSE(body.contains("reply_to_id"));
  EXPECT_FALSE(body.contains("attachment_ids"));

  chat_e2e::FileRef one, thumb, two;
  one.upload = fresh_id().bytes();
  thumb.upload = fresh_id().bytes();
  two.upload = fresh_id().bytes();
  for (chat_e2e::FileRef* file : {&one, &thumb, &two}) {
    file->name = "f.png";
    file->mime = "image/png";
    file->size = 10;
  }
  // Copies the thumbnail, so it has to follow the loop that fills in name, type and size; a copy
  // made earlier would lack them.
  one.thumb = std::make_shared<chat_e2e::FileRef>(thumb);
  ASSERT_TRUE(
      send(*a1_, post_chat, chat_e2e::FilesBody{{one, two}, std::nullopt, std::nullopt, false})
          .ok());
  body = last_post_body();
  // The order matters in this comparison: a file, then its thumbnail, then the next file. The
  // thumbnail needs its own entry because it is a separate upload.
  EXPECT_EQ(body["attachment_ids"],
            (nlohmann::json{core::Uuid::from_bytes(one.upload).to_string(),
                            core::Uuid::from_bytes(thumb.upload).to_string(),
                            core::Uuid::from_bytes(two.upload).to_string()}));
  EXPECT_FALSE(body.contains("control"));
}

// A change of one's own sent while another person's change of the same message, numbered
// before it, is not read yet: the own copy keeps the row's seq, so the other change still
// applies when it is read.
TEST_F(MessagePostTest, an_own_change_leaves_room_for_an_earlier_one_not_read_yet) {
  auto hello = send(*a1_, post_chat, text_body("react to this"));
  ASSERT_TRUE(hello.ok());
  ASSERT_TRUE(read_inbox(*b1_).ok());
  ASSERT_TRUE(change(*b1_, post_chat, *hello, EncryptedReaction{"🎉", true}).ok());
  // A1 reacts before reading Bob's reaction. Say the message is 10, Bob's change 11 and this one
  // 12: if the own copy moved on to 12, change 11 would look old on the next read and be lost.
  ASSERT_TRUE(change(*a1_, post_chat, *hello, EncryptedReaction{"👍", true}).ok());
  ASSERT_TRUE(read_inbox(*a1_).ok());
  ASSERT_TRUE(read_inbox(*b1_).ok());
  const std::vector<core::ReactionEntry> both{{"🎉", {uuid(bob)}}, {"👍", {uuid(alice)}}};
  const std::vector<core::ReactionEntry> reversed{{"👍", {uuid(alice)}}, {"🎉", {uuid(bob)}}};
  const auto on_a1 = content(*a1_, *hello);
  const auto on_b1 = content(*b1_, *hello);
  ASSERT_TRUE(on_a1 && on_b1);
  // A1 applied its own reaction first and Bob's later, so either order is accepted here. B1 has
  // them in the order of the service, so its list is fixed.
  EXPECT_TRUE(on_a1->reactions == both || on_a1->reactions == reversed);
  EXPECT_EQ(on_b1->reactions, both);
}

TEST_F(MessagePostTest, an_answer_without_a_message_id_keeps_the_copy_under_the_client_one) {
  // Takes over the answer to posts in any conversation and leaves out the id, while seq and
  // created_at are still there.
  server.route_pattern("POST", "v1/conversations/*/e2e/messages", [](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(200, R"({"seq":40,"created_at":"2024-01-01T00:00:00Z"})");
  });
  const core::Uuid id = fresh_id();
  auto sent = send(*a1_, post_chat, text_body("no id in the answer"), id);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  // With no id from the service the client's own id is returned and names the stored copy. The
  // send counts as complete, so its row is gone.
  EXPECT_EQ(*sent, id);
  EXPECT_FALSE(journal_row(id));
  EXPECT_EQ(content(*a1_, id)->text, "no id in the answer");
}

TEST_F(MessagePostTest, the_sent_copy_is_shown_as_an_encrypted_message_of_its_outbox_entry) {
  const core::Uuid client_msg_id = fresh_id();
  auto first = send(*a1_, post_chat, text_body("shown"));
  ASSERT_TRUE(first.ok());
  // Sent as a reply and under a chosen client id, so that both fields have a known value to
  // compare in the message read back.
  auto sent = send(*a1_, post_chat, text_body("a reply shown", {}, *first), client_msg_id);
  ASSERT_TRUE(sent.ok());
  auto message = e2e_read_sent_message(*a1_->engine, *sent, client_msg_id);
  ASSERT_TRUE(message.ok()) << core::err_code(message.error());
  EXPECT_EQ(message->id, *sent);
  EXPECT_EQ(message->client_msg_id, client_msg_id);
  EXPECT_EQ(message->conversation_id, uuid(post_chat));
  EXPECT_EQ(message->sender_id, uuid(alice));
  EXPECT_EQ(message->kind, core::MessageKind::encrypted);
  // The timeline entry carries the encrypted kind and no text; the readable text stays in the
  // stored copy.
  EXPECT_FALSE(message->body);
  EXPECT_EQ(message->reply_to_id, *first);
  EXPECT_GT(message->seq, 0);
  EXPECT_EQ(message->created_at, "2024-01-01T00:00:00Z");

  // An id with no stored copy is an error, not an empty message, even though the client id belongs
  // to a real send.
  auto missing = e2e_read_sent_message(*a1_->engine, fresh_id(), client_msg_id);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(core::err_code(missing.error()), "client.protocol");
}

TEST_F(MessagePostTest, a_change_answered_that_the_session_was_revoked_ends_the_session) {
  auto own = send(*a1_, post_chat, text_body("to react to"));
  ASSERT_TRUE(own.ok());
  // Reads the token anew on each call, so the same check works before and after the session ends.
  const auto signed_in = [&] { return run(core::session_token(*a1_->session)).has_value(); };

  // A 401 of another kind is the change's failure and nothing more.
  keys.fail_next("POST", messages_path(post_chat),
                 {fake::KeyServiceFault::status, 401, "auth.step_up_required"});
  auto other = change(*a1_, post_chat, *own, EncryptedReaction{"👍", true});
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(core::err_code(other.error()), "auth.step_up_required");
  EXPECT_TRUE(signed_in());

  // The same status as before with another code. Only this code may clear the token, so a handler
  // that looked at 401 alone would fail the check above.
  keys.fail_next("POST", messages_path(post_chat),
                 {fake::KeyServiceFault::status, 401, "auth.session_revoked"});
  auto revoked = change(*a1_, post_chat, *own, EncryptedReaction{"👍", true});
  ASSERT_FALSE(revoked.ok());
  EXPECT_EQ(core::err_code(revoked.error()), "auth.session_revoked");
  EXPECT_FALSE(signed_in());
}

}  // namespace
}  // namespace zelto::e2e
