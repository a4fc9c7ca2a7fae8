#pragma once
// What the chat code hands on to the end-to-end engine, which lives above the chat libraries and
// is given to the client by whoever builds it. Until the engine is built the client holds
// `NoE2e`, the one port with a stand-in.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/e2e_change.hpp"
#include "core/chat/client/e2e_text.hpp"
#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/records/call_keys.hpp"
#include "core/records/message.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::chat {

using core::Uuid;
class CoreClient;

// A call's media keys, with this device's own participant identity ("<user_id>:<device_id>").
struct OwnCallKeys {
  core::CallKeys keys;
  std::string own_identity;
};

class E2ePort {
 public:
  virtual ~E2ePort() = default;

  // The sync pass of encrypted chats; it reports its own outcome.
  virtual boost::asio::awaitable<void> sync(CoreClient& client) = 0;
  virtual boost::asio::awaitable<void> top_up_key_packages(CoreClient& client) = 0;
  virtual boost::asio::awaitable<void> put_chats_in_order(CoreClient& client) = 0;
  // Started in the background with the client's own reference; takes departed members' devices
  // out of an encrypted group. `act_now`: this device made the change, so it does not wait for
  // its turn among the members' devices.
  virtual void members_changed(std::shared_ptr<CoreClient> client, Uuid conversation_id,
                               bool act_now) = 0;
  // Takes a group just created into encryption when the engine opens and the server wants every
  // chat encrypted; succeeds doing nothing when the server does not.
  virtual boost::asio::awaitable<core::CoreResult<void>> encrypt_new_group(
      CoreClient& client, Uuid conversation_id) = 0;
  // This device's id, once the engine opens and has an identity; none otherwise.
  virtual boost::asio::awaitable<std::optional<Uuid>> this_device(CoreClient& client) = 0;
  // Whether the item was applied already; none while no record of applied items exists.
  virtual std::optional<bool> seq_seen(CoreClient& client, const Uuid& conversation_id,
                                       std::int64_t seq) = 0;
  // Sends a waiting message's files the encrypted way again, by client message id.
  virtual boost::asio::awaitable<void> retry_files(CoreClient& client, Uuid client_msg_id) = 0;
  // Sends a change of a message of an encrypted chat as an encrypted message of its own, under
  // the authorised-call rule; once it went out, a deletion is applied to the loaded timelines and
  // an edited or reacted message is shown again from the local history.
  virtual boost::asio::awaitable<core::CoreResult<void>> send_change(CoreClient& client,
                                                                     Uuid conversation_id,
                                                                     Uuid message_id,
                                                                     E2eChange change) = 0;
  // Puts the journal's encrypted texts the server has not taken yet back into the outbox as
  // waiting entries, once per sign-in; reports nothing.
  virtual boost::asio::awaitable<void> show_journaled(CoreClient& client) = 0;
  // Drops the journaled encrypted copy of a discarded message, so no replay posts it;
  // "client.wrong_state" while the engine holds no open state.
  virtual boost::asio::awaitable<core::CoreResult<void>> drop_journaled(CoreClient& client,
                                                                        Uuid client_msg_id) = 0;
  // Nobody is signed in: what the port kept of the last account's syncing goes, so the next
  // sign-in starts afresh.
  virtual void forget_account() = 0;

  // Encrypted files.
  // A message of files into an encrypted chat: pending at once, encrypted and sent in the
  // background. "e2e.not_allowed" for a send time or a thread; "client.wrong_state" when the
  // outbox holds the client message id already.
  virtual boost::asio::awaitable<core::CoreResult<void>> send_files(
      CoreClient& client, Uuid conversation_id, Uuid client_msg_id, std::string caption,
      SendOptions options, std::vector<core::CheckedFile> files) = 0;
  // The decrypted copy of a file of a message in the local encrypted history, by its position
  // in the message; downloaded and decrypted first when there is none yet.
  virtual boost::asio::awaitable<core::CoreResult<std::filesystem::path>> fetch_file(
      CoreClient& client, Uuid message_id, std::size_t file_index) = 0;
  // Encrypted link previews.
  // Called once an encrypted text of the outbox went out and was shown, as `message_id`: when
  // the entry carries a preview that goes with it, the preview follows in the background as an
  // encrypted message of its own pointing at the text, which is then shown again. Nobody waits
  // for it and a failure is only logged. Without an engine nothing is sent.
  virtual void send_link_preview(CoreClient& client, const OutboxEntry& entry, Uuid message_id);

  // Encrypted chat routing. Whether this run knows the chat as encrypted (its group bound on
  // this device, or started or joined since the engine opened), from memory and without the
  // engine lock, so a plain send never waits for encrypted work; a list that lags or says
  // otherwise never makes such a chat plain. Without an engine nothing is known.
  virtual bool known_encrypted(const Uuid& conversation_id);
  // How many writes into the engine's local store (a message or change from the inbox or this
  // device, a page of moved history, anything else that wrote a row) have ended this run,
  // counted by the store itself so that no way of writing is missed; it never goes down. The
  // chat code keeps what the history said while it stays the same.
  // Without an engine nothing is stored: always 0.
  virtual std::uint64_t history_stores() const;
  // Starts the chat's encryption; "e2e.unavailable" without an engine.
  virtual boost::asio::awaitable<core::CoreResult<void>> start_encryption(CoreClient& client,
                                                                          Uuid conversation_id);
  // Sends a new text into an encrypted chat and answers the sent message as the timeline takes
  // it, or none when the server took it but its copy does not read back (it must not go again);
  // a message journaled before goes out as journaled. "e2e.unavailable" without an engine.
  virtual boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> send_message(
      CoreClient& client, E2eText text);

  // Calls. The media keys of a call of the chat, from the chat's group on this device under the
  // engine lock; none when the chat has no group here. "e2e.unavailable" without an engine.
  virtual boost::asio::awaitable<core::CoreResult<std::optional<OwnCallKeys>>> call_keys(
      CoreClient& client, Uuid conversation_id, Uuid call_id);
};

// No engine: what can fail fails with "e2e.unavailable", never succeeds; a call that cannot fail
// is logged and does nothing. No device is known and no item counts as seen.
class NoE2e : public E2ePort {
 public:
  boost::asio::awaitable<void> sync(CoreClient& client) override;
  boost::asio::awaitable<void> top_up_key_packages(CoreClient& client) override;
  boost::asio::awaitable<void> put_chats_in_order(CoreClient& client) override;
  void members_changed(std::shared_ptr<CoreClient> client, Uuid conversation_id,
                       bool act_now) override;
  boost::asio::awaitable<core::CoreResult<void>> encrypt_new_group(CoreClient& client,
                                                                   Uuid conversation_id) override;
  boost::asio::awaitable<std::optional<Uuid>> this_device(CoreClient& client) override;
  std::optional<bool> seq_seen(CoreClient& client, const Uuid& conversation_id,
                               std::int64_t seq) override;
  boost::asio::awaitable<void> retry_files(CoreClient& client, Uuid client_msg_id) override;
  boost::asio::awaitable<core::CoreResult<void>> send_change(CoreClient& client,
                                                             Uuid conversation_id, Uuid message_id,
                                                             E2eChange change) override;
  // Nothing is journaled without an engine: nothing to show, and "e2e.unavailable" to a drop.
  boost::asio::awaitable<void> show_journaled(CoreClient& client) override;
  boost::asio::awaitable<core::CoreResult<void>> drop_journaled(CoreClient& client,
                                                                Uuid client_msg_id) override;
  void forget_account() override {}

  // Encrypted files: "e2e.unavailable".
  boost::asio::awaitable<core::CoreResult<void>> send_files(
      CoreClient& client, Uuid conversation_id, Uuid client_msg_id, std::string caption,
      SendOptions options, std::vector<core::CheckedFile> files) override;
  boost::asio::awaitable<core::CoreResult<std::filesystem::path>> fetch_file(
      CoreClient& client, Uuid message_id, std::size_t file_index) override;
};

}  // namespace zelto::chat
