#pragma once
// A core client signed in as alice against the fake server's chat model and message-action
// routes, with chat A (alice and bob) listed in the chat state, and an account store whose
// stored history the test controls: which chats and messages it holds as encrypted, or that it
// cannot be read at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/chat/timeline/timeline_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/message_action_routes.hpp"

namespace zelto::chat::actions_testing {

using namespace timeline_testing;

inline const std::string chat_b_text = "c0000000-0000-4000-8000-000000000002";
inline const Uuid chat_b = uuid(chat_b_text);

// The account's stored history as the test sets it.
class StoredHistoryFiles final : public core::AccountFiles {
 public:
  explicit StoredHistoryFiles(fs::path root) : root_(std::move(root)) {}

  fs::path account_dir(const Uuid& user) const override { return root_ / user.to_string(); }
  void close_for_user(const Uuid&) override {}
  void delete_account_data(const Uuid&) override {}
  bool has_e2e_db(const Uuid&) const override { return false; }

  core::StoreResult<bool> chat_has_stored_messages(const Uuid&, const base::SecretBytes&,
                                                   const Uuid& conversation_id) override {
    std::lock_guard lock(mutex_);
    if (failing_)
      return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::io, "unreadable"});
    return encrypted_chats_.count(conversation_id.to_string()) > 0;
  }
  core::StoreResult<std::optional<core::StoredMessageRef>> stored_message(
      const Uuid&, const base::SecretBytes&, const Uuid& message_id) override {
    std::lock_guard lock(mutex_);
    if (failing_)
      return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::io, "unreadable"});
    const auto found = messages_.find(message_id.to_string());
    if (found == messages_.end()) return std::optional<core::StoredMessageRef>{};
    return std::optional<core::StoredMessageRef>{
        core::StoredMessageRef{uuid(found->second), "chat:" + bob_id + ":d1"}};
  }

  // The chat has a stored encrypted message.
  void store_chat(const std::string& conversation_id) {
    std::lock_guard lock(mutex_);
    encrypted_chats_.insert(conversation_id);
  }
  // The message is stored as one of that encrypted chat.
  void store_message(const Uuid& message_id, const std::string& conversation_id) {
    std::lock_guard lock(mutex_);
    messages_[message_id.to_string()] = conversation_id;
    encrypted_chats_.insert(conversation_id);
  }
  // Nothing stored, every read answering.
  void forget() {
    std::lock_guard lock(mutex_);
    failing_ = false;
    encrypted_chats_.clear();
    messages_.clear();
  }
  // Every read of the stored history fails.
  void fail_reads() {
    std::lock_guard lock(mutex_);
    failing_ = true;
  }

 private:
  fs::path root_;
  std::mutex mutex_;
  bool failing_ = false;
  std::set<std::string> encrypted_chats_;
  std::map<std::string, std::string> messages_;
};

class ActionTest : public testing::ChatClientTest {
 public:
  void SetUp() override {
    store_override = history;
    fake::install_message_action_routes(server, routes);
    ChatClientTest::SetUp();
    for (const std::string& id : {chat_text, chat_b_text}) {
      fake::ChatConversation chat;
      chat.id = id;
      chat.title = "Team";
      chat.created_by = alice_id;
      chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
      chats.add_conversation(std::move(chat));
    }
    sign_in();
    if (HasFatalFailure()) return;
    client->chat().with([](ChatState& s) {
      s.me_id = alice;
      s.list.conversations[chat_a] = row();
      core::ConversationSummary other = row();
      other.id = chat_b;
      s.list.conversations[chat_b] = other;
    });
  }

  // The routes go before the server stops: a held answer is let go first.
  void TearDown() override {
    ChatClientTest::TearDown();
    server.stop();
  }

  // Message `seq` of chat A on the server (sent by `sender`) and in the loaded timeline.
  core::Message serve_and_load(std::int64_t seq, const Uuid& sender = bob) {
    serve(seq, sender);
    const core::Message loaded = message(seq, sender);
    client->chat().with([&](ChatState& s) {
      Timeline& timeline = s.timelines.hold(chat_a);
      timeline.messages[seq] = loaded;
      timeline.newest_seq = std::max(timeline.newest_seq, seq);
    });
    return loaded;
  }

  // Message `seq` of chat A on the server only.
  void serve(std::int64_t seq, const Uuid& sender = bob) {
    fake::ChatMessage m;
    m.id = message_id(seq).to_string();
    m.seq = seq;
    m.sender_id = sender.to_string();
    m.client_msg_id = client_id(seq).to_string();
    m.body = "message " + std::to_string(seq);
    chats.put_message(chat_text, std::move(m));
  }

  // Starts the operation without waiting; the future gives its result.
  template <class T>
  std::future<T> start(asio::awaitable<T> operation) {
    return asio::co_spawn(runtime.executor(), std::move(operation), asio::use_future);
  }

  std::optional<core::Message> loaded(std::int64_t seq) {
    return state([&](ChatState& s) -> std::optional<core::Message> {
      const Timeline* timeline = s.timelines.find(chat_a);
      if (timeline == nullptr) return std::nullopt;
      const auto found = timeline->messages.find(seq);
      if (found == timeline->messages.end()) return std::nullopt;
      return found->second;
    });
  }

  std::vector<fake::CapturedRequest> sent(std::string_view method, std::string_view path) const {
    return server.requests_to(method, path);
  }

  // The copies of message `seq` that `messages` events showed, in order.
  std::vector<core::Message> shown(std::int64_t seq) {
    std::vector<core::Message> copies;
    for (const auto& event : events_of<events::Messages>(sink->take())) {
      for (const auto& m : event.messages) {
        if (m.id == message_id(seq)) copies.push_back(m);
      }
    }
    return copies;
  }

  // Waits (bounded) until `count` requests were recorded.
  void await_requests(std::size_t count) {
    ASSERT_TRUE(server.wait_for_requests(count, std::chrono::seconds(10)));
  }

  fake::MessageActionRoutes routes{chats};
  std::shared_ptr<StoredHistoryFiles> history =
      std::make_shared<StoredHistoryFiles>(fs::temp_directory_path());
};

inline std::string code_of(const core::CoreResult<void>& result) {
  return result ? std::string("ok") : std::string(core::err_code(result.error()));
}

}  // namespace zelto::chat::actions_testing
