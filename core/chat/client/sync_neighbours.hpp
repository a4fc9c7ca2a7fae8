#pragma once
// The work that the application of server events and the load after hello hand on to features
// that live elsewhere: the encryption engine, file transfers, the outbox's send, scheduled
// messages, hidden history and the account's sticker, contact and block lists. Each is a hook,
// plugged in where the core client is built and replaced in tests; an empty hook does nothing
// (a list hook that is empty counts as a load that changed nothing).
//
// Hooks returning a coroutine are awaited at once. The set lives in the client and does not
// change once the background work runs, so a coroutine lambda may capture what it needs.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/chat_neighbours.hpp"
#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

class CoreClient;

struct SyncNeighbours {
  template <class... A>
  using Task = std::function<boost::asio::awaitable<void>(CoreClient&, A...)>;
  using Load = std::function<boost::asio::awaitable<core::CoreResult<void>>(CoreClient&)>;

  // What the list refresh, the details fetch and forgetting a chat hand on.
  ChatNeighbours chat;

  // Encrypted chats. The sync pass reports its own outcome.
  Task<> e2e_sync;
  Task<> e2e_key_packages_task;
  Task<> e2e_chats_put_in_order;
  // Started in the background with the client's own reference; takes departed members' devices
  // out of an encrypted group.
  std::function<void(std::shared_ptr<CoreClient>, Uuid conversation_id)> e2e_members_changed_task;
  // This device's id, once the engine opens and has an identity; none otherwise.
  std::function<boost::asio::awaitable<std::optional<Uuid>>(CoreClient&)> e2e_this_device;
  // Whether the item was applied already; none while no record of applied items exists.
  std::function<std::optional<bool>(CoreClient&, const Uuid& conversation_id, std::int64_t seq)>
      chat_seq_seen;
  Task<Uuid> e2e_chat_retry_files;  // by client message id
  Task<Uuid> chat_delete_local_history;

  // The outbox's send of one entry, by client message id; it records the outcome in the entry.
  Task<Uuid> chat_send_pending;
  Task<Uuid, std::vector<Uuid>> chat_apply_hidden;  // chat id, message ids
  // Applies one scheduled message to its chat's list (or loads the list); logs its own failure.
  Task<core::ScheduledMessage> scheduled_reload;

  // File transfers. `files_stop_download` and `files_start_upload_task` may be called under the
  // core lock and must not block.
  std::function<void(CoreClient&, const Uuid& attachment_id)> files_stop_download;
  std::function<void(CoreClient&, const Uuid& client_msg_id)> files_start_upload_task;
  Task<Uuid> files_send_ready;  // by chat id

  // The account's lists; each stores its list and emits its own event.
  Load stickers_fetch_mine;
  Load safety_refresh_contacts;
  Load safety_refresh_blocks;
};

}  // namespace zelto::chat
