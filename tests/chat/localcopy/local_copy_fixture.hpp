#pragma once
// The chat client over the fake server's sign-in model alone, with the account's real
// encrypted database in a temp folder and its blocking jobs counted. restart() builds a new
// session, store handle and client over the same secret store and folder, as a new run of the
// program would find them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/session/session_restore.hpp"
#include "core/store/local_store.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat::localcopy_testing {

using namespace zelto::chat::testing;

inline core::ConversationSummary row(const std::string& id,
                                     std::optional<std::string> last_message_at) {
  core::ConversationSummary summary;
  summary.id = uuid(id);
  summary.title = "chat " + id.substr(0, 4);
  summary.last_message_at = std::move(last_message_at);
  return summary;
}

inline core::Message message(const core::Uuid& chat, std::int64_t seq) {
  core::Message m;
  m.id = core::Uuid::from_bytes(
      {0x10, 0, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, static_cast<std::uint8_t>(chat.bytes()[15]),
       static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)});
  m.conversation_id = chat;
  m.seq = seq;
  m.sender_id = uuid(alice_id);
  m.body = "message " + std::to_string(seq);
  m.created_at = "2026-12-01T10:00:00Z";
  return m;
}

inline Timeline timeline_of(const core::Uuid& chat, std::int64_t first, std::int64_t last,
                            bool more_before = false, bool more_after = false) {
  Timeline timeline;
  for (std::int64_t seq = first; seq <= last; ++seq) timeline.messages[seq] = message(chat, seq);
  timeline.newest_seq = last;
  timeline.has_more_before = more_before;
  timeline.has_more_after = more_after;
  return timeline;
}

class LocalCopyFixture : public ChatClientFixture {
 public:
  LocalCopyFixture() : ChatClientFixture({.chat_model = false, .file_cache = false}) {}

  // A new run of the program: session, store handle, sink and client made anew.
  void build() {
    sink = std::make_shared<RecordingSink>();
    build_client();
  }

  // The restart: a new core restores the session (from the copy, without the server, when it
  // is usable) and then the chat state.
  void restart() {
    build();
    auto restored = run(core::auth_restore(*session));
    ASSERT_TRUE(restored.ok());
  }

  std::span<const std::uint8_t> alice_key() const { return keychain->item->key->view(); }

  // Runs SQL on Alice's database through the store's connection.
  std::int64_t count(const std::string& sql) {
    auto answer =
        store->with_connection(uuid(alice_id), alice_key(),
                               [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::int64_t> {
                                 auto query = db.prepare(sql);
                                 if (!query) return core::fail(std::move(query).error());
                                 auto step = query->step();
                                 if (!step) return core::fail(std::move(step).error());
                                 return query->column_int(0);
                               });
    EXPECT_TRUE(answer.ok());
    return answer ? *answer : -1;
  }

  std::unique_ptr<core::LocalStore> store;
  std::atomic<int> blocking_jobs{0};

 protected:
  std::shared_ptr<core::AccountFiles> make_store() override {
    store = std::make_unique<core::LocalStore>(accounts_root());
    return std::make_shared<core::LocalStoreAccountFiles>(*store);
  }
  core::BlockingRunner blocking_runner() override {
    return [this](std::function<void()> job) -> asio::awaitable<void> {
      ++blocking_jobs;
      auto waiting = runtime.run_blocking(std::move(job));
      co_await std::move(waiting);
    };
  }
};

}  // namespace zelto::chat::localcopy_testing
