#pragma once
// The chat client of the list tests: alice against the fake server's sign-in and chat models,
// with an account store that keeps every local copy it is asked to write.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat::testing {

inline const std::string carol_id = "ca401000-0000-4000-8000-000000000003";

// Keeps every local copy written, in order.
class CopyKeepingFiles final : public core::AccountFiles {
 public:
  explicit CopyKeepingFiles(fs::path root) : root_(std::move(root)) {}
  fs::path account_dir(const core::Uuid& user) const override { return root_ / user.to_string(); }
  void close_for_user(const core::Uuid&) override {}
  void delete_account_data(const core::Uuid&) override {}
  bool has_e2e_db(const core::Uuid&) const override { return false; }
  core::StoreResult<void> write_local_copy(core::ClearCount, std::uint64_t,
                                           const base::SecretBytes&,
                                           const core::Snapshot& copy) override {
    std::lock_guard lock(mutex);
    written.push_back(copy);
    return {};
  }
  std::vector<core::Snapshot> copies() {
    std::lock_guard lock(mutex);
    return written;
  }

  std::mutex mutex;
  std::vector<core::Snapshot> written;

 private:
  fs::path root_;
};

class ChatClientTest : public ChatClientFixture {
 public:
  fs::path alice_cache() const { return cache_root() / alice_id; }

  std::size_t requests_to(std::string_view path) const {
    return server.requests_to("GET", path).size();
  }

  std::shared_ptr<CopyKeepingFiles> files;
  // Set before SetUp to give the session another account store (a real one, say).
  std::shared_ptr<core::AccountFiles> store_override;

 protected:
  std::shared_ptr<core::AccountFiles> make_store() override {
    fs::create_directories(accounts_root());
    files = std::make_shared<CopyKeepingFiles>(accounts_root());
    if (store_override) return store_override;
    return files;
  }
};

// A fake chat with alice (and bob) as members.
inline fake::ChatConversation group_chat(const std::string& id, std::string title = "Team") {
  fake::ChatConversation chat;
  chat.id = id;
  chat.kind = "group";
  chat.title = std::move(title);
  chat.created_by = alice_id;
  chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
  return chat;
}

// Ids that read as UUIDs: "c0000000-0000-4000-8000-<n as 12 digits>".
inline std::string chat_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", n);
  return text;
}

}  // namespace zelto::chat::testing
