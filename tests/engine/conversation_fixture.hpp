#pragma once
// Encrypted conversations as the engine holds them: messages and changes sent through the
// engine's own road (policy check, group sync, journal, post), the inbox read into each device's
// real local history in its "state.db", and what each history, journal and the service then
// hold.

#include <optional>
#include <string>
#include <vector>

#include "chat-e2e/client/commit_journal.hpp"
#include "core/e2e/change_send.hpp"
#include "core/e2e/local_history.hpp"
#include "core/e2e/payload_send.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/stored_content.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"

namespace zelto::e2e::testing_support {

class ConversationTest : public EncryptedChatTest {
 protected:
  void SetUp() override {
    EncryptedChatTest::SetUp();
    // The service's times are the devices' own, so the edit window holds as it would.
    keys.change([](fake::KeyServiceState& state) {
      state.now = "2024-01-01T00:00:00Z";
      return 0;
    });
  }

  core::Uuid fresh_id() {
    core::Uuid::Bytes seed{};
    random->fill(seed);
    return core::Uuid::v4_from_random(seed);
  }

  // The device's inbox read into its local history.
  core::CoreResult<InboxSyncResult> read_inbox(TestDevice& device) {
    return with_state(
        device,
        [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<InboxSyncResult>> {
          LocalHistory history = e2e_local_history(*device.engine, state);
          auto sync = e2e_inbox_sync(*device.engine, state, device.token, history);
          co_return co_await std::move(sync);
        });
  }

  core::CoreResult<core::Uuid> send(TestDevice& device, const std::string& chat,
                                    std::optional<chat_e2e::Body> body,
                                    std::optional<core::Uuid> client_msg_id = std::nullopt) {
    const core::Uuid id = client_msg_id ? *client_msg_id : fresh_id();
    return run(e2e_send_payload(*device.engine, std::move(body), uuid(chat), id, device.token));
  }

  core::CoreResult<void> change(TestDevice& device, const std::string& chat,
                                const core::Uuid& target, EncryptedChange what) {
    return run(e2e_send_change(device.engine, uuid(chat), target, std::move(what)));
  }

  // The device's stored row of the message, none when it has none.
  std::optional<core::StoredMessage> stored(TestDevice& device, const core::Uuid& id) {
    const auto account = run(core::session_open_account(*device.session));
    if (!account) return std::nullopt;
    core::LocalStore store = device.engine->local_store();
    auto row = core::store_get_message(store, account->user, account->key.view(), id);
    if (!row) return std::nullopt;
    return *row;
  }

  // The stored body as read back; none for a missing or deleted row.
  std::optional<core::Content> content(TestDevice& device, const core::Uuid& id) {
    const auto row = stored(device, id);
    if (!row || !row->body) return std::nullopt;
    auto read = core::content_read(*row->body);
    if (!read) return std::nullopt;
    return std::move(read).value();
  }

  std::size_t journaled_messages(TestDevice& device) {
    return inspect(device, [](EngineState* state) {
      return chat_e2e::client_outbox_messages(state->client).value().size();
    });
  }

  std::string messages_path(const std::string& chat) const {
    return "v1/conversations/" + chat + "/e2e/messages";
  }

  // How many times the service took a message of this client message id.
  std::size_t taken(const std::string& chat, const core::Uuid& client_msg_id) {
    return keys.change([&](fake::KeyServiceState& state) {
      const auto& messages = state.groups[chat].messages;
      return static_cast<std::size_t>(
          std::count(messages.begin(), messages.end(), client_msg_id.to_string()));
    });
  }

  static chat_e2e::Body text_body(std::string text, std::vector<chat_e2e::Mention> mentions = {},
                                  std::optional<core::Uuid> reply = std::nullopt) {
    chat_e2e::TextBody body{std::move(text), std::nullopt, std::move(mentions)};
    if (reply) body.reply = reply->bytes();
    return body;
  }
};

}  // namespace zelto::e2e::testing_support
