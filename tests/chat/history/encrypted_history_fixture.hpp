#pragma once
// alice signed in against the fake server with her real "state.db" as the session's account
// store, and rows put into its encrypted history as the engine stores them.

#include <string>
#include <vector>

#include "chat-e2e/formats/search_key.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_content.hpp"
#include "tests/chat/search/search_fixture.hpp"

namespace zelto::chat::testing {

inline std::string device_of(const std::string& user) {
  return "chat:" + user + ":dddddddd-0000-4000-8000-0000000000d1";
}

inline std::string stored_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "e55a6e00-0000-4000-8000-%012d", n);
  return text;
}

class EncryptedHistoryTest : public SearchTest {
 public:
  EncryptedHistoryTest() { store_override = std::make_shared<core::LocalStoreAccountFiles>(store); }

  // Stores a decrypted message of `sender` with `text` as its body and search key.
  void put(int n, const std::string& conversation, const std::string& sender, std::string text,
           std::int64_t created_ms, core::Content content = {}) {
    const std::optional<core::OpenAccount> account = session->open_account_now();
    ASSERT_TRUE(account) << "sign in first";
    content.text = text;
    const std::string body = core::content_write(content);
    core::NewStoredMessage row{uuid(stored_id(n)),
                               uuid(conversation),
                               n,
                               device_of(sender),
                               created_ms,
                               std::vector<std::uint8_t>(body.begin(), body.end()),
                               chat_e2e::search_key_normalise(text),
                               n};
    auto stored = core::store_insert_message(store, account->user, account->key.view(), row);
    ASSERT_TRUE(stored.ok() && *stored);
  }

  // The server's record of a stored message: kind encrypted, no content.
  static core::Message listed(int n, const std::string& conversation, const std::string& sender) {
    core::Message m;
    m.id = uuid(stored_id(n));
    m.conversation_id = uuid(conversation);
    m.seq = n;
    m.sender_id = uuid(sender);
    m.kind = core::MessageKind::encrypted;
    m.created_at = "2025-03-01T10:00:00Z";
    return m;
  }

  std::size_t searches_sent() const {
    return server.requests_to("GET", "/v1/search/messages").size();
  }

  core::LocalStore store{accounts_root()};
};

}  // namespace zelto::chat::testing
