#pragma once
// The engine as the chat code reaches it: the one port the chat libraries hand their encrypted
// work to, with what that work keeps per core beside the engine (the sync state). The program
// builds one per core, in place of the stand-in that answers "e2e.unavailable".

#include <memory>

#include <boost/asio/any_io_executor.hpp>

#include "core/chat/client/e2e_port.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/encrypted_sends.hpp"
#include "core/e2e/sync_state.hpp"

namespace zelto::e2e {

class EnginePort final : public chat::E2ePort, public std::enable_shared_from_this<EnginePort> {
 public:
  // `executor` runs the sync lock.
  static std::shared_ptr<EnginePort> create(std::shared_ptr<E2eEngine> engine,
                                            boost::asio::any_io_executor executor);

  E2eEngine& engine() const { return *engine_; }
  const std::shared_ptr<E2eEngine>& engine_ptr() const { return engine_; }
  SyncState& sync_state() { return sync_; }

  boost::asio::awaitable<void> sync(chat::CoreClient& client) override;
  boost::asio::awaitable<void> top_up_key_packages(chat::CoreClient& client) override;
  boost::asio::awaitable<void> put_chats_in_order(chat::CoreClient& client) override;
  void members_changed(std::shared_ptr<chat::CoreClient> client, core::Uuid conversation_id,
                       bool act_now) override;
  // Encrypted at once when the opened engine says the server encrypts every chat.
  boost::asio::awaitable<core::CoreResult<void>> encrypt_new_group(
      chat::CoreClient& client, core::Uuid conversation_id) override;
  boost::asio::awaitable<std::optional<core::Uuid>> this_device(chat::CoreClient& client) override;
  std::optional<bool> seq_seen(chat::CoreClient& client, const core::Uuid& conversation_id,
                               std::int64_t seq) override;
  // A waiting or failed encrypted file message this run started is sent again.
  boost::asio::awaitable<void> retry_files(chat::CoreClient& client,
                                           core::Uuid client_msg_id) override;
  boost::asio::awaitable<void> show_journaled(chat::CoreClient& client) override;
  boost::asio::awaitable<core::CoreResult<void>> drop_journaled(chat::CoreClient& client,
                                                                core::Uuid client_msg_id) override;
  void forget_account() override { sync_.forget_account(); }
  // Sent as an encrypted change; the messages it answers are shown again from the history.
  boost::asio::awaitable<core::CoreResult<void>> send_change(chat::CoreClient& client,
                                                             core::Uuid conversation_id,
                                                             core::Uuid message_id,
                                                             chat::E2eChange change) override;

  // Encrypted files.
  boost::asio::awaitable<core::CoreResult<void>> send_files(
      chat::CoreClient& client, core::Uuid conversation_id, core::Uuid client_msg_id,
      std::string caption, chat::SendOptions options,
      std::vector<core::CheckedFile> files) override;
  boost::asio::awaitable<core::CoreResult<std::filesystem::path>> fetch_file(
      chat::CoreClient& client, core::Uuid message_id, std::size_t file_index) override;
  // Encrypted link previews: the preview's send runs detached, holding the client and this port.
  void send_link_preview(chat::CoreClient& client, const chat::OutboxEntry& entry,
                         core::Uuid message_id) override;
  // Encrypted chat routing.
  bool known_encrypted(const core::Uuid& conversation_id) override;
  std::uint64_t history_stores() const override;
  boost::asio::awaitable<core::CoreResult<void>> start_encryption(
      chat::CoreClient& client, core::Uuid conversation_id) override;
  boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> send_message(
      chat::CoreClient& client, chat::E2eText text) override;
  // Calls: the engine opened, then the keys under its lock.
  boost::asio::awaitable<core::CoreResult<std::optional<chat::OwnCallKeys>>> call_keys(
      chat::CoreClient& client, core::Uuid conversation_id, core::Uuid call_id) override;

 private:
  EnginePort(std::shared_ptr<E2eEngine> engine, boost::asio::any_io_executor executor);

  std::shared_ptr<E2eEngine> engine_;
  SyncState sync_;
  std::shared_ptr<EncryptedSends> encrypted_sends_ = std::make_shared<EncryptedSends>();
};

}  // namespace zelto::e2e
