#pragma once
// The chat client over the account's real encrypted database (its local copy's writes
// counted), with bob's account beside alice's and blocking work run on the runtime's pool.

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/session/session_end.hpp"
#include "core/store/local_copy.hpp"
#include "core/store/local_store.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat::background_testing {

using namespace zelto::chat::testing;

// The real account files, counting the writes of the local copy.
class CountingFiles final : public core::AccountFiles {
 public:
  explicit CountingFiles(core::LocalStore store) : inner_(std::move(store)) {}
  fs::path account_dir(const core::Uuid& user) const override { return inner_.account_dir(user); }
  void close_for_user(const core::Uuid& user) override { inner_.close_for_user(user); }
  void delete_account_data(const core::Uuid& user) override { inner_.delete_account_data(user); }
  bool has_e2e_db(const core::Uuid& user) const override { return inner_.has_e2e_db(user); }
  std::optional<core::Snapshot> load_local_copy(const core::Uuid& user,
                                                const base::SecretBytes& key) override {
    return inner_.load_local_copy(user, key);
  }
  core::StoreResult<void> write_local_copy(core::ClearCount clear, std::uint64_t noted,
                                           const base::SecretBytes& key,
                                           const core::Snapshot& copy) override {
    if (before_write) before_write();
    auto written = inner_.write_local_copy(clear, noted, key, copy);
    ++writes;  // once the write has ended, so a test that sees the count can read the copy
    return written;
  }
  void delete_account_dir(const core::Uuid& user) override { inner_.delete_account_dir(user); }

  std::atomic<int> writes{0};
  // Runs on the blocking pool as a write starts, before it touches the database.
  std::function<void()> before_write;

 private:
  core::LocalStoreAccountFiles inner_;
};

inline core::ConversationSummary row(const core::Uuid& id,
                                     std::optional<std::string> last_message_at) {
  core::ConversationSummary summary;
  summary.id = id;
  summary.title = "chat " + id.to_string().substr(0, 8);
  summary.last_message_at = std::move(last_message_at);
  return summary;
}

// Ids that read as UUIDs: "c0000000-0000-4000-8000-<n as 12 digits>".
inline core::Uuid chat_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", n);
  return uuid(text);
}

inline core::Message message(const core::Uuid& chat, std::int64_t seq,
                             const std::string& sender = alice_id) {
  core::Message m;
  m.id = core::Uuid::from_bytes(
      {0x10, 0, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, static_cast<std::uint8_t>(chat.bytes()[14]),
       static_cast<std::uint8_t>(chat.bytes()[15]), static_cast<std::uint8_t>(seq >> 16),
       static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)});
  m.conversation_id = chat;
  m.seq = seq;
  m.sender_id = uuid(sender);
  m.body = "message " + std::to_string(seq);
  m.created_at = "2026-12-01T10:00:00Z";
  return m;
}

// Bob has an account too; the core runs blocking work on the runtime's pool.
class BackgroundFixture : public ChatClientFixture {
 public:
  void SetUp() override {
    ChatClientFixture::SetUp();
    auth.add_account({bob_id, "bob", "bob@example.com", "pw", std::nullopt, false});
  }

  void sign_out(bool erase = false) {
    auto signed_out = run(core::session_sign_out(*session, erase));
    ASSERT_TRUE(signed_out.ok());
  }

  // Alice's local copy as the database holds it.
  std::optional<core::Snapshot> stored_copy() {
    return core::store_load_snapshot(*store, uuid(alice_id), keychain->item->key->view());
  }

  std::unique_ptr<core::LocalStore> store;
  std::shared_ptr<CountingFiles> files;

 protected:
  std::shared_ptr<core::AccountFiles> make_store() override {
    store = std::make_unique<core::LocalStore>(accounts_root());
    files = std::make_shared<CountingFiles>(*store);
    return files;
  }
  core::BlockingRunner blocking_runner() override { return core::runtime_blocking_runner(runtime); }
};

}  // namespace zelto::chat::background_testing
