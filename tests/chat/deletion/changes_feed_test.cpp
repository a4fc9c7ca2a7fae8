// What reaches this client from elsewhere: the changes feed after a list refresh (its page cap,
// a chat that fails, changed messages and hidden ids), a live "messages.hidden", a cleared
// direct chat that the server keeps listing, and deleting several messages for everyone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/chat/apply/realtime_apply.hpp"
#include "core/chat/deletion/messages_delete_many.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/events/server_event.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/session_restore.hpp"
#include "tests/chat/deletion/deletion_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Both ends are included: 3001 to 3003 gives three ids.
std::vector<std::string> message_ids(int from, int to) {
  std::vector<std::string> ids;
  for (int n = from; n <= to; ++n) ids.push_back(message_id(n));
  return ids;
}

std::string changes_path(const std::string& chat) {
  return "/v1/conversations/" + chat + "/changes";
}

// The "after_rev" of each changes request of the chat, in order.
std::vector<std::string> afters(const fake::FakeServer& server, const std::string& chat) {
  // Kept as text, with "none" for a request without the parameter, so that a missing after_rev is
  // not mistaken for "0". The page size is checked along the way for every request.
  std::vector<std::string> seen;
  for (const auto& request : server.requests_to("GET", changes_path(chat))) {
    EXPECT_EQ(request.query_value("limit"), "100");
    seen.emplace_back(request.query_value("after_rev").value_or("none"));
  }
  return seen;
}

// Counts ids, not events, so the result does not depend on how many events the ids were spread
// over. It reads the sink without emptying it and can be called again while waiting.
std::size_t hidden_in(const RecordingSink& sink, const Uuid& chat) {
  std::size_t count = 0;
  for (const auto& event : events_of<events::MessagesHidden>(sink.events())) {
    if (event.conversation_id == chat) count += event.ids.size();
  }
  return count;
}

// The tests use `deletion` to change the fake server as another device of the account would, and
// `chats` to set up what the server holds. A refresh of the list then reads the changes feed of
// the chats whose revision rose.
class ChangesFeedTest : public DeletionTest {};

TEST_F(ChangesFeedTest, a_refresh_reads_20_pages_at_most_and_goes_past_a_failing_chat) {
  sign_in();
  for (int n = 1; n <= 3; ++n) chats.add_conversation(group_chat(chat_id(n)));
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
  EXPECT_EQ(server.requests().size(), 1u) << "no revision rose, so no feed";

  // 2100 ids at 100 a page would need 21 pages, one more than a refresh reads, so the last 100
  // stay unread.
  deletion.hide_elsewhere(chat_id(1), message_ids(1, 2100));
  deletion.hide_elsewhere(chat_id(2), message_ids(3001, 3003));
  deletion.hide_elsewhere(chat_id(3), message_ids(4001, 4005));
  // A single failure for chat 2, which stands between two chats that work.
  server.script("GET", changes_path(chat_id(2)), {fake::FakeResponse::problem(500, "internal")});
  server.clear();
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());

  // The feed goes on after the refresh has returned, hence the wait. Chat 3 comes last, so once
  // its five ids are in, the checks below can treat the other two chats as finished.
  ASSERT_TRUE(eventually([&] { return hidden_in(*sink, uuid(chat_id(3))) == 5; }));
  std::vector<std::string> twenty;
  // Each hidden id raises the revision by one, so every page starts 100 further on: 0, 100, up to
  // 1900.
  for (int page = 0; page < 20; ++page) twenty.push_back(std::to_string(page * 100));
  EXPECT_EQ(afters(server, chat_id(1)), twenty);
  EXPECT_EQ(hidden_in(*sink, uuid(chat_id(1))), 2000u);
  // Asked once and not tried again within this refresh; chat 3 was still read after it.
  EXPECT_EQ(afters(server, chat_id(2)), std::vector<std::string>{"0"});
  EXPECT_EQ(hidden_in(*sink, uuid(chat_id(2))), 0u);
  EXPECT_EQ(afters(server, chat_id(3)), std::vector<std::string>{"0"});
}

TEST_F(ChangesFeedTest, another_devices_change_arrives_live_and_at_the_next_refresh) {
  sign_in();
  fake::ChatConversation team = group_chat(chat_id(1));
  for (int n = 1; n <= 3; ++n) {
    fake::ChatMessage message;
    message.id = message_id(n);
    message.seq = n;
    // Gives the chat revision 3 before the first refresh, which is where the feed has to continue
    // later.
    message.rev = n;
    message.sender_id = bob_id;
    message.body = "hello " + std::to_string(n);
    team.messages.push_back(message);
  }
  chats.add_conversation(team);
  const Uuid chat = uuid(chat_id(1));
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
  // Put into the timeline by hand, so that the changes have loaded messages to act on.
  state([&](ChatState& s) {
    for (int n = 1; n <= 3; ++n)
      s.timelines.hold(chat).messages[n] = loaded(chat, message_id(n), n);
  });
  // Lists what the user still sees. A message counts as gone whether it has left the timeline or
  // is still there with deleted_at set, so hiding and deleting for everyone are checked alike.
  const auto seqs = [&] {
    return state([&](ChatState& s) {
      std::vector<std::int64_t> left;
      for (const auto& [seq, m] : s.timelines.hold(chat).messages) {
        if (!m.deleted_at) left.push_back(seq);
      }
      return left;
    });
  };

  // Live: the frame the server sends on the account's sockets.
  const std::string frame = deletion.hide_elsewhere(chat_id(1), {message_id(1)});
  auto event = core::realtime_decode_frame(frame);
  ASSERT_TRUE(event.ok());
  run(chat_apply_realtime_event(client, std::move(event).value()));
  EXPECT_EQ(seqs(), (std::vector<std::int64_t>{2, 3}));

  // Away: a hide and a delete for everyone, read by the feed after the next refresh; the
  // changed message is applied without another refresh.
  deletion.hide_elsewhere(chat_id(1), {message_id(2)});
  deletion.delete_elsewhere(chat_id(1), {message_id(3)});
  server.clear();
  ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
  ASSERT_TRUE(eventually([&] { return seqs().empty(); }));
  // Still 3 after the live hide: the live event did not move the feed's position, so the feed
  // covers that hide again together with the two new changes. Applying a change twice must
  // therefore do no harm.
  EXPECT_EQ(afters(server, chat_id(1)), std::vector<std::string>{"3"});
  // The one list request is the refresh itself; a changed message must not set off another.
  EXPECT_EQ(server.requests_to("GET", "/v1/conversations").size(), 1u);
}

TEST_F(ChangesFeedTest, a_cleared_direct_chat_stays_gone_after_a_restart_and_two_refreshes) {
  sign_in();
  fake::ChatConversation dm = group_chat(chat_id(1));
  dm.kind = "dm";
  // The newest seq equals the cleared one, so nothing has been written since the clearing and the
  // chat has no reason to come back. Chat 2 is there to show that the list itself still fills.
  dm.last_seq_floor = 3;
  dm.cleared_seq = 3;
  chats.add_conversation(dm);
  chats.add_conversation(group_chat(chat_id(2)));
  const auto listed = [&] {
    return state([](ChatState& s) {
      return std::vector<bool>{s.list.conversations.contains(uuid(chat_id(1))),
                               s.list.conversations.contains(uuid(chat_id(2)))};
    });
  };
  for (int run_of_program = 0; run_of_program < 2; ++run_of_program) {
    SCOPED_TRACE(run_of_program == 0 ? "first run" : "after a restart");
    if (run_of_program == 1) {
      // A new client starts without the old one's state, and the session comes from auth_restore
      // instead of a new sign-in.
      build_client();
      ASSERT_TRUE(run(core::auth_restore(*session)).ok());
    }
    // Twice, because a chat left out by the first refresh could still come back with the second.
    for (int refresh = 0; refresh < 2; ++refresh) {
      ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
      EXPECT_EQ(listed(), (std::vector<bool>{false, true})) << "refresh " << refresh;
    }
  }
}

TEST_F(ChangesFeedTest, deleting_several_goes_in_batches_and_fails_closed_when_unsure) {
  sign_in();
  fake::ChatConversation team = group_chat(chat_id(1));
  // One message fewer than the ids sent below, so that the last id, 250, is unknown to the server
  // and must come back as a failure of its own without spoiling the others.
  for (int n = 1; n <= 249; ++n) {
    fake::ChatMessage message;
    message.id = message_id(n);
    message.seq = n;
    message.sender_id = alice_id;
    team.messages.push_back(message);
  }
  chats.add_conversation(team);
  const Uuid chat = uuid(chat_id(1));
  // The row lets the client see that this chat is not encrypted. One loaded message is enough to
  // show later that a successful deletion is also applied to the timeline.
  state([&](ChatState& s) {
    s.list.conversations[chat].id = chat;
    s.timelines.hold(chat).messages[1] = loaded(chat, message_id(1), 1);
  });
  std::vector<Uuid> ids;
  for (int n = 1; n <= 250; ++n) ids.push_back(uuid(message_id(n)));

  const auto outcomes = run(chat_delete_many_send(*client, chat, ids));
  ASSERT_TRUE(outcomes.ok());
  const std::string path = "/v1/conversations/" + chat_id(1) + "/messages/delete";
  std::vector<std::size_t> sizes;
  for (const auto& request : server.requests_to("POST", path)) {
    sizes.push_back(nlohmann::json::parse(request.body)["ids"].size());
  }
  // 250 ids at no more than 100 a request. The outcomes are joined again in the order of the ids,
  // which is why front() is message 1 and back() is message 250.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
  ASSERT_EQ(outcomes->size(), 250u);
  const auto written = [](const DeleteOutcome& outcome) {
    core::json::Writer writer;
    write_json(writer, outcome);
    return writer.take();
  };
  EXPECT_EQ(written(outcomes->front()), R"({"id":")" + message_id(1) + R"(","deleted":true})");
  EXPECT_EQ(written(outcomes->back()),
            R"({"id":")" + message_id(250) + R"(","deleted":false,"code":"message.not_found"})");
  EXPECT_TRUE(state(
      [&](ChatState& s) { return s.timelines.hold(chat).messages[1].deleted_at.has_value(); }));

  // Whether a chat is encrypted cannot be told while its stored history does not open: nothing
  // goes out for it. (The deletions raised the first chat's revision, so a changes fetch of that
  // chat may still be on its way; it is no part of this.)
  store.close_for_user(uuid(alice_id));
  // Replacing the folder with a plain file of the same name makes every attempt to open a store
  // below it fail. The store is closed first, since one that is already open would not have to be
  // opened again.
  fs::remove_all(root);
  std::ofstream(root) << "not a folder";
  const Uuid unknown = uuid(chat_id(9));
  // Chat 9 has no row in the state, so its encryption could only be learned from the stored
  // history. The whole call fails, with no outcome for the single id.
  const auto unsure = run(chat_delete_many_send(*client, unknown, {ids[0]}));
  ASSERT_FALSE(unsure.ok());
  EXPECT_EQ(core::err_code(unsure.error()), "client.storage");
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.path.find(chat_id(9)), std::string::npos)
        << request.method << " " << request.path;
  }
}

TEST_F(ChangesFeedTest,
       in_an_encrypted_chat_own_messages_go_as_changes_and_the_rest_to_the_server) {
  sign_in();
  fake::ChatConversation secret = group_chat(chat_id(1));
  secret.encrypted = true;
  fake::ChatMessage theirs;
  theirs.id = message_id(2);
  theirs.seq = 2;
  theirs.sender_id = bob_id;
  secret.messages.push_back(theirs);
  chats.add_conversation(secret);
  const Uuid chat = uuid(chat_id(1));
  state([&](ChatState& s) {
    // The row must say that the chat is encrypted, as this decides that the ids are split by
    // sender instead of all going to the server.
    s.list.conversations[chat].id = chat;
    s.list.conversations[chat].encrypted = true;
    s.me_id = uuid(alice_id);
    // The sender equal to me_id makes this one's own message; message 2 is bob's on the server.
    core::Message own = loaded(chat, message_id(1), 1);
    own.sender_id = uuid(alice_id);
    s.timelines.hold(chat).messages[1] = own;
    s.timelines.hold(chat).messages[2] = loaded(chat, message_id(2), 2);
  });

  // Asked in the order 2, 1 but answered 1, 2: own messages come first, then those sent to the
  // server. A caller must match outcomes by id and not by position.
  const auto outcomes =
      run(chat_delete_many_send(*client, chat, {uuid(message_id(2)), uuid(message_id(1))}));
  ASSERT_TRUE(outcomes.ok());
  // No engine is built in yet: one's own message cannot be deleted by an encrypted change.
  EXPECT_EQ(*outcomes, (std::vector<DeleteOutcome>{{uuid(message_id(1)), false, "e2e.unavailable"},
                                                   {uuid(message_id(2)), true, std::nullopt}}));
  const auto sent =
      server.requests_to("POST", "/v1/conversations/" + chat_id(1) + "/messages/delete");
  // The failure of the own message does not hold back the other one, and its id does not appear in
  // the request, so the server is never asked to delete it.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"ids":[")" + message_id(2) + R"("]})");
}

}  // namespace
}  // namespace zelto::chat::testing
