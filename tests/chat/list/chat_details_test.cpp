// A chat's details fetched from the fake server, and forgetting a chat: what leaves the state,
// which uploads stop, which cached files go (by the loaded messages and by their ".chat" tags),
// the events the page sees and the local copy written afterwards.

#include "core/chat/list/chat_details.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/chat/list/chat_forget.hpp"
#include "core/session/session_end.hpp"
#include "tests/chat/list/chat_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// These tests run chat_refresh_details and chat_forget_conversation for alice and then look at the
// chat state, the events in the sink, the cache folder and the local copies written. Most sign in
// first, fill the state by hand, run one call to its end and compare. Where a call must reach the
// history, member or file code, the test swaps in a small port that notes what it was given.
// Forgetting is mostly checked with two chats side by side, so that removing too much shows up as
// clearly as removing too little.
const std::string team = chat_id(1);
const std::string other = chat_id(2);
const std::string file_a = "f11e0000-0000-4000-8000-00000000000a";
const std::string file_b = "f11e0000-0000-4000-8000-00000000000b";
const std::string file_c = "f11e0000-0000-4000-8000-00000000000c";
const std::string file_d = "f11e0000-0000-4000-8000-00000000000d";
const std::string file_e = "f11e0000-0000-4000-8000-00000000000e";

// The id depends on seq alone, so messages of two chats with the same seq share an id. The tests
// here tell chats apart by conversation_id and by the attached files, not by message id.
core::Message message_with(const std::string& chat, std::int64_t seq,
                           std::vector<std::string> files = {}) {
  core::Message message;
  char id[40];
  std::snprintf(id, sizeof id, "e0000000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  message.id = uuid(id);
  message.conversation_id = uuid(chat);
  message.seq = seq;
  message.sender_id = uuid(bob_id);
  message.created_at = "2025-01-01T00:00:00Z";
  for (const auto& file : files) {
    core::Attachment attachment;
    attachment.id = uuid(file);
    attachment.filename = "a.png";
    message.attachments.push_back(attachment);
  }
  return message;
}

// The entry is fully determined by its arguments, so a test can call this again to get an equal
// entry to compare with, or to name its client_msg_id.
OutboxEntry outgoing(const std::string& chat, int n) {
  OutboxEntry entry;
  char id[40];
  std::snprintf(id, sizeof id, "0b000000-0000-4000-8000-%012d", n);
  entry.client_msg_id = uuid(id);
  entry.conversation_id = uuid(chat);
  entry.body = "text " + std::to_string(n);
  return entry;
}

class ChatDetailsTest : public ChatClientTest {
 public:
  void write_cache_file(const std::string& name, const std::string& text = "bytes") {
    fs::create_directories(alice_cache());
    std::ofstream(alice_cache() / name) << text;
  }
  // A missing folder sets the error code and gives an empty range, so the result is an empty set
  // instead of an exception.
  std::set<std::string> cache_files() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(alice_cache(), ec)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

// Details

TEST_F(ChatDetailsTest, details_are_stored_and_reach_the_page) {
  sign_in();
  auto chat = group_chat(team, "Team");
  chat.cleared_seq = 4;
  chats.add_conversation(chat);
  // The chat's member list holds bob's id; his display name comes from this user record, and the
  // check for "Bob" below depends on it.
  chats.add_user({bob_id, "bob", "Bob", "active"});
  // Notes each cleared position of the team chat.
  class Clearing : public HistoryPort {
   public:
    explicit Clearing(std::vector<std::int64_t>& cleared) : cleared_(cleared) {}
    asio::awaitable<void> apply_cleared(CoreClient&, Uuid id, std::int64_t seq) override {
      EXPECT_EQ(id, uuid(team));
      cleared_.push_back(seq);
      co_return;
    }
    asio::awaitable<void> apply_hidden(CoreClient&, Uuid, std::vector<Uuid>) override { co_return; }
    asio::awaitable<void> delete_local_history(CoreClient&, Uuid) override { co_return; }
    void start_changes(std::shared_ptr<CoreClient>, std::vector<RevisionChange>) override {}

   private:
    // A reference to the test's own vector, so what the port notes can be read after the run
    // without keeping hold of the port.
    std::vector<std::int64_t>& cleared_;
  };
  std::vector<std::int64_t> cleared;
  change_ports([&](ChatPorts& ports) { ports.history = std::make_shared<Clearing>(cleared); });

  ASSERT_TRUE(run(chat_refresh_details(*client, uuid(team))).ok());

  // The position 4 set on the served chat arrives once. A refresh that did not pass it on would
  // leave this empty, and one that passed it twice would give two entries.
  EXPECT_EQ(cleared, std::vector<std::int64_t>{4});
  const auto stored = state([&](const ChatState& s) { return s.list.details.at(uuid(team)); });
  EXPECT_EQ(stored.title, "Team");
  ASSERT_EQ(stored.members.size(), 2u);
  EXPECT_EQ(stored.members[1].user.display_name, "Bob");
  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), std::vector<std::string>{"details"});
  // The page gets the same value that went into the state, so the two cannot differ in a field the
  // checks above leave out.
  EXPECT_EQ(std::get<events::Details>(events[0]).conversation, stored);
  EXPECT_EQ(requests_to("/v1/conversations/" + team), 1u);
}

TEST_F(ChatDetailsTest, a_large_chat_without_members_gets_them_from_the_member_loader) {
  sign_in();
  auto chat = group_chat(team);
  chat.members.clear();  // shown to everyone by the fake
  // The value is raw JSON text, so this puts the boolean true into the answer and not a string.
  chat.extra_json["large"] = "true";
  chats.add_conversation(chat);
  // Fills a large chat that came without members with carol.
  class MemberLoader : public LargeChatMembersPort {
   public:
    asio::awaitable<core::Conversation> load_large_members(CoreClient&,
                                                           core::Conversation details) override {
      // Carol is added just when the flag and the empty member list both arrive here, so finding
      // her in the state also proves that the fetched details passed through the loader before
      // they were stored.
      if (details.large && details.members.empty()) {
        core::Member member;
        member.user.id = uuid(carol_id);
        member.user.username = "carol";
        details.members.push_back(member);
      }
      co_return details;
    }
  };
  change_ports(
      [](ChatPorts& ports) { ports.large_chat_members = std::make_shared<MemberLoader>(); });

  ASSERT_TRUE(run(chat_refresh_details(*client, uuid(team))).ok());

  const auto members =
      state([&](const ChatState& s) { return s.list.details.at(uuid(team)).members; });
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].user.username, "carol");
}

TEST_F(ChatDetailsTest, a_failed_fetch_keeps_the_earlier_details_and_emits_nothing) {
  struct Case {
    const char* name;
    fake::FakeResponse answer;
    std::string code;
  };
  // The first two answers fail with the server's own code. The third is a 200 whose body cannot be
  // read as a conversation, which has to surface as client.protocol and must not be stored half
  // filled.
  const std::vector<Case> cases = {
      {"gone", fake::FakeResponse::problem(404, "conversation.not_found"),
       "conversation.not_found"},
      {"server_error", fake::FakeResponse::problem(500, "server.error"), "server.error"},
      {"unreadable", fake::FakeResponse::json(200, R"({"id":"x"})"), "client.protocol"},
  };
  sign_in();
  // The server would answer with "Fresh", so a refresh that stored anything despite the failure
  // would show up in the title check, which expects "Earlier".
  chats.add_conversation(group_chat(team, "Fresh"));
  core::Conversation earlier;
  earlier.id = uuid(team);
  earlier.title = "Earlier";
  state([&](ChatState& s) { s.list.details[earlier.id] = earlier; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chats.fail_next("v1/conversations/" + team, c.answer);

    auto outcome = run(chat_refresh_details(*client, uuid(team)));

    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(core::err_code(outcome.error()), c.code);
    EXPECT_EQ(state([&](const ChatState& s) { return s.list.details.at(uuid(team)).title; }),
              "Earlier");
    EXPECT_TRUE(sink->take().empty());
  }
}

TEST_F(ChatDetailsTest, no_session_fails_without_a_request) {
  // There is no sign_in() here, so the call has to stop at the missing session, before anything is
  // sent.
  auto outcome = run(chat_refresh_details(*client, uuid(team)));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(core::err_code(outcome.error()), "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());
}

// Forgetting

TEST_F(ChatDetailsTest, forgetting_removes_every_trace_of_the_chat_and_only_of_it) {
  sign_in();
  state([&](ChatState& s) {
    for (const auto& id : {team, other}) {
      core::ConversationSummary row;
      row.id = uuid(id);
      s.list.conversations[row.id] = row;
      core::Conversation details;
      details.id = uuid(id);
      s.list.details[details.id] = details;
      s.list.scheduled[uuid(id)] = {};
      s.list.draft_generations[uuid(id)] = 3;
      s.timelines.mark_stale(uuid(id));
    }
    // The team chat's files are spread over the four places a message can be held here: file_a in
    // the timeline, file_b in a pin, file_c in the thread's root and file_d in a reply. Missing
    // one of these places would leave its file out of the dropped set.
    s.timelines.hold(uuid(team)).messages.emplace(1, message_with(team, 1, {file_a}));
    s.timelines.hold(uuid(other)).messages.emplace(1, message_with(other, 1, {file_e}));
    s.history.pins[uuid(team)] = {message_with(team, 2, {file_b})};
    s.outbox = {};
    // The two chats' entries are interleaved so that the check of what is left also proves that
    // removal keeps the order of the others: 1, 2, 3, 4 must become 1, 3.
    for (const OutboxEntry& entry :
         {outgoing(other, 1), outgoing(team, 2), outgoing(other, 3), outgoing(team, 4)}) {
      s.outbox.add(entry);
    }
    s.history.attachment_chats[uuid(file_a)] = uuid(team);
    s.history.attachment_chats[uuid(file_e)] = uuid(other);
    s.timelines.open(uuid(team));
    OpenThread thread;
    thread.root = message_with(team, 5, {file_c});
    thread.replies.emplace(6, message_with(team, 6, {file_d}));
    s.threads.open_thread = thread;
  });
  // Notes the uploads cancelled and the bytes dropped.
  class Files : public FilePort {
   public:
    Files(std::vector<Uuid>& cancelled, UuidSet& dropped)
        : cancelled_(cancelled), dropped_(dropped) {}
    void cancel_uploads(CoreClient&, ChatState&, const Uuid& id) override {
      cancelled_.push_back(id);
    }
    // Assigns and does not add, so a later call would replace an earlier one; the check of all
    // four ids needs them to arrive together.
    void drop_file_bytes(const UuidSet& ids) override { dropped_ = ids; }
    void stop_download(CoreClient&, const Uuid&) override {}
    void start_upload_task(CoreClient&, ChatState&, const Uuid&) override {}
    asio::awaitable<void> send_ready(CoreClient&, Uuid) override { co_return; }
    std::vector<Uuid> running_downloads() const override { return {}; }
    void stop_all_downloads() override {}
    void empty_file_bytes() override {}

   private:
    std::vector<Uuid>& cancelled_;
    UuidSet& dropped_;
  };
  std::vector<Uuid> cancelled;
  UuidSet dropped;
  change_ports(
      [&](ChatPorts& ports) { ports.files = std::make_shared<Files>(cancelled, dropped); });

  run(chat_forget_conversation(*client, uuid(team)));

  // Uploads are cancelled by the client_msg_id of the outbox entry, once for each of the team's
  // two entries and in queue order.
  EXPECT_EQ(cancelled,
            (std::vector<Uuid>{outgoing(team, 2).client_msg_id, outgoing(team, 4).client_msg_id}));
  EXPECT_EQ(dropped, (UuidSet{uuid(file_a), uuid(file_b), uuid(file_c), uuid(file_d)}));
  // An ASSERT inside this lambda leaves the lambda alone; the event checks after it still run.
  state([&](const ChatState& s) {
    const Uuid gone = uuid(team);
    EXPECT_FALSE(s.list.conversations.contains(gone));
    EXPECT_FALSE(s.list.details.contains(gone));
    EXPECT_FALSE(s.timelines.contains(gone));
    EXPECT_FALSE(s.history.pins.contains(gone));
    EXPECT_FALSE(s.list.scheduled.contains(gone));
    EXPECT_FALSE(s.list.draft_generations.contains(gone));
    EXPECT_FALSE(s.timelines.stale().contains(gone));
    EXPECT_FALSE(s.history.attachment_chats.contains(uuid(file_a)));
    EXPECT_FALSE(s.timelines.open_chat());
    EXPECT_FALSE(s.threads.open_thread);
    const std::vector<OutboxEntry>& left = s.outbox.entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], outgoing(other, 1));
    EXPECT_EQ(left[1], outgoing(other, 3));
    const Uuid kept = uuid(other);
    EXPECT_TRUE(s.list.conversations.contains(kept));
    EXPECT_TRUE(s.list.details.contains(kept));
    EXPECT_TRUE(s.timelines.contains(kept));
    EXPECT_TRUE(s.timelines.stale().contains(kept));
    EXPECT_TRUE(s.history.attachment_chats.contains(uuid(file_e)));
  });
  // Whatever else goes, the page is told once, by a single event that carries the chat's id.
  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), std::vector<std::string>{"conversation_removed"});
  EXPECT_EQ(std::get<events::ConversationRemoved>(events[0]).id, uuid(team));
}

TEST_F(ChatDetailsTest, forgetting_leaves_nothing_of_the_chats_sends_or_positions) {
  sign_in();
  const OutboxEntry sent = outgoing(team, 2);
  const OutboxEntry kept = outgoing(other, 3);
  // Both entries are marked ready and then taken, so each is in the middle of a send when the chat
  // is forgotten. This leaves per-message marks in the outbox besides the queue entry, and those
  // must go with it.
  state([&](ChatState& s) {
    for (const OutboxEntry& entry : {sent, kept}) {
      s.outbox.add(entry);
      MessageUploads uploads;
      uploads.ready = true;
      s.outbox.set_uploads(entry.client_msg_id, std::move(uploads));
      ASSERT_TRUE(s.outbox.take_for_sending(entry.client_msg_id));
    }
    // These two positions are kept per chat outside the timelines, so dropping the timeline would
    // not remove them. If they stayed, they would apply to the chat again should it come back.
    for (const std::string& chat : {team, other}) {
      s.history.cleared_applied[uuid(chat)] = 40;
      s.history.live_max_seq[uuid(chat)] = 50;
    }
  });

  run(chat_forget_conversation(*client, uuid(team)));

  state([&](ChatState& s) {
    EXPECT_EQ(s.outbox.uploads_of(sent.client_msg_id), nullptr);
    EXPECT_FALSE(s.history.cleared_applied.contains(uuid(team)));
    EXPECT_FALSE(s.history.live_max_seq.contains(uuid(team)));
    // The same message queued again (the chat came back) can be sent: no old mark holds it.
    ASSERT_TRUE(s.outbox.add(sent));
    EXPECT_TRUE(s.outbox.take_for_sending(sent.client_msg_id));
    // The other chat's entry went through the same steps, so its uploads and its mark show that
    // the clean-up goes by chat and does not empty the outbox's side tables.
    EXPECT_NE(s.outbox.uploads_of(kept.client_msg_id), nullptr);
    EXPECT_FALSE(s.outbox.take_for_sending(kept.client_msg_id)) << "its send is still under way";
    EXPECT_EQ(s.history.cleared_applied.at(uuid(other)), 40);
    EXPECT_EQ(s.history.live_max_seq.at(uuid(other)), 50);
  });
}

TEST_F(ChatDetailsTest, forgetting_another_chat_leaves_the_open_chat_and_thread) {
  sign_in();
  state([&](ChatState& s) {
    // Both the open chat and the open thread belong to the other chat; forgetting must compare
    // their ids before closing them and not close whatever is open.
    s.timelines.open(uuid(other));
    OpenThread thread;
    thread.root = message_with(other, 5);
    s.threads.open_thread = thread;
  });

  run(chat_forget_conversation(*client, uuid(team)));

  state([&](const ChatState& s) {
    EXPECT_EQ(s.timelines.open_chat(), uuid(other));
    EXPECT_TRUE(s.threads.open_thread);
  });
}

TEST_F(ChatDetailsTest, forgetting_removes_cached_files_of_the_chat_by_message_and_by_tag) {
  sign_in();
  state([&](ChatState& s) {
    s.timelines.hold(uuid(team)).messages.emplace(1, message_with(team, 1, {file_a}));
  });
  write_cache_file(file_a);  // named by a loaded message, no tag
  write_cache_file(file_b);
  write_cache_file(file_b + ".chat", team + "\n");  // tag with a line end still matches
  write_cache_file(file_b + ".part");
  write_cache_file(file_c);
  write_cache_file(file_c + ".chat", other);  // another chat's file stays
  write_cache_file("not-a-uuid.chat", team);  // no attachment id: left alone
  write_cache_file(file_d);
  write_cache_file(file_d + ".chat", "  " + team + "  ");

  run(chat_forget_conversation(*client, uuid(team)));

  // Nine files were written and six go: file_a through the loaded message, file_b with its tag and
  // its ".part", and file_d with its tag, whose surrounding spaces are ignored. For file_c the tag
  // decides, and it names the other chat.
  EXPECT_EQ(cache_files(), (std::set<std::string>{file_c, file_c + ".chat", "not-a-uuid.chat"}));
}

TEST_F(ChatDetailsTest, forgetting_writes_the_local_copy_without_the_chat_even_when_empty) {
  sign_in();
  state([&](ChatState& s) {
    core::ConversationSummary row;
    row.id = uuid(team);
    s.list.conversations[row.id] = row;
  });

  run(chat_forget_conversation(*client, uuid(team)));

  // The table is empty once the chat is gone, and that must not be taken as nothing to save: the
  // copy is still written, once, under alice's account.
  const auto copies = files->copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].me.id, uuid(alice_id));
  EXPECT_TRUE(copies[0].conversations.empty());
}

TEST_F(ChatDetailsTest, forgetting_an_unknown_chat_still_tells_the_page_and_writes_the_copy) {
  sign_in();

  // Neither the state nor the server knows the chat, so the event and the copy cannot depend on
  // having found something to remove.
  run(chat_forget_conversation(*client, uuid(team)));

  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation_removed"});
  EXPECT_EQ(files->copies().size(), 1u);
}

TEST_F(ChatDetailsTest, forgetting_while_signed_out_clears_the_state_but_leaves_files) {
  sign_in();
  // Tagged for the chat, these would be removed if alice were still signed in, as the test of
  // cached files shows. They are written before signing out so that they are in place when the
  // chat is forgotten.
  write_cache_file(file_b);
  write_cache_file(file_b + ".chat", team);
  ASSERT_TRUE(run(core::session_sign_out(*session, false)).ok());
  // The row is added after the sign-out, so its absence below is the work of forgetting and not of
  // signing out.
  state([&](ChatState& s) {
    core::ConversationSummary row;
    row.id = uuid(team);
    s.list.conversations[row.id] = row;
  });

  run(chat_forget_conversation(*client, uuid(team)));

  EXPECT_FALSE(
      state([&](const ChatState& s) { return s.list.conversations.contains(uuid(team)); }));
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"conversation_removed"});
  EXPECT_EQ(cache_files(), (std::set<std::string>{file_b, file_b + ".chat"}));
  // No copy at all: neither the sign-out nor the forgetting wrote one.
  EXPECT_TRUE(files->copies().empty());
}

}  // namespace
}  // namespace zelto::chat::testing
