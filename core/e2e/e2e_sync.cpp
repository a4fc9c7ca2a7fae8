/*
 * Turns sync requests into passes that run one at a time, and shows in the chat layer what each
 * pass brought. A request takes a ticket, waits for the sync lock and returns if a finished pass
 * already covers its ticket; otherwise it runs a pass for every ticket given out so far. The pass
 * opens the engine, does the inbox and journal work under the engine lock, and applies the results
 * to the client after that lock is released. SyncState shares the ticket counters, the failure
 * count and the flags that stop new passes.
 */
#include "core/e2e/e2e_sync.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat-e2e/client/device_signer.hpp"
#include "core/base/log.hpp"
#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/calls/call_media_keys.hpp"
#include "core/e2e/chat_show_messages.hpp"
#include "core/e2e/chats_put_in_order.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "core/e2e/journal_replay.hpp"
#include "core/e2e/local_history.hpp"
#include "core/e2e/sent_message.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";
constexpr std::string_view code_device_not_registered = "e2e.device_not_registered";
constexpr std::string_view code_device_revoked = "e2e.device_revoked";
constexpr std::string_view code_slow_mode = "conversation.slow_mode";

// What the authorised step of a pass hands to the rest of it.
struct SyncSummary {
  InboxSyncResult inbox;
  std::vector<ReplayedMessage> replayed;
};

// Under the engine lock: the inbox read into the account's history, then the journal posted
// again when the device has an identity. A failing replay only logs.
boost::asio::awaitable<core::CoreResult<SyncSummary>> read_and_replay(E2eEngine& engine,
                                                                      base::SecretString token) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  // A sign-out after the engine was opened can have emptied the slot; the pass takes this
  // wrong_state as nothing to do.
  if (!state) co_return core::fail(core::CoreError::wrong_state());

  LocalHistory history = e2e_local_history(engine, *state);

  SyncSummary summary;
  auto reading = e2e_inbox_sync(engine, *state, token.view(), history);
  auto read = co_await std::move(reading);
  if (!read) co_return core::fail(std::move(read).error());
  summary.inbox = std::move(read).value();

  if (chat_e2e::client_own_identity(state->client).ok()) {
    auto replay = e2e_journal_replay(engine, *state, token.view(), history);
    auto replayed = co_await std::move(replay);
    if (replayed) {
      summary.replayed = std::move(replayed).value();
    } else {
      // The summary is still returned, so messages already read from the inbox are shown although
      // the repost failed.
      core::log::info(log_target, "journaled work not posted yet",
                      {{"error", core::err_code(replayed.error())}});
    }
  }
  co_return summary;
}

// What the opening's replay and the sends posted or read outside a pass, shown before the
// pass's own.
void take_unshown(E2eEngine& engine, SyncSummary& summary) {
  // Taking the list and emptying it happen in one locked step, so a change added meanwhile waits
  // for the next pass and is not lost.
  UnshownChanges unshown =
      engine.unshown.with([](UnshownChanges& held) { return std::exchange(held, {}); });
  if (unshown.empty()) return;
  // Older changes go first: held [A] and the pass's [B] become [A, B].
  unshown.replayed.insert(unshown.replayed.end(), summary.replayed.begin(), summary.replayed.end());
  summary.replayed = std::move(unshown.replayed);
  unshown.changed_messages.insert(unshown.changed_messages.end(),
                                  summary.inbox.changed_messages.begin(),
                                  summary.inbox.changed_messages.end());
  summary.inbox.changed_messages = std::move(unshown.changed_messages);
}

boost::asio::awaitable<void> show_replayed(chat::CoreClient& client, EnginePort& e2e,
                                           const std::vector<ReplayedMessage>& replayed) {
  for (const ReplayedMessage& message : replayed) {
    switch (message.kind) {
      case ReplayedMessage::Kind::new_message: {
        auto sent = e2e_read_sent_message(e2e.engine(), message.message_id, message.client_msg_id);
        if (!sent) {
          core::log::info(log_target, "resent message not shown",
                          {{"code", core::err_code(sent.error())}});
          // Leaves the switch alone, so the remaining messages are still shown.
          break;
        }
        auto applying = chat::chat_apply_new_message(client, std::move(sent).value(), false);
        co_await std::move(applying);
        break;
      }
      case ReplayedMessage::Kind::changed:
        e2e_chat_show_messages(client, {{message.chat_id, message.message_id}});
        break;
      case ReplayedMessage::Kind::deleted: {
        std::vector<core::Uuid> ids{message.message_id};
        auto deleting = chat::chat_apply_deleted_messages(client, std::move(ids));
        co_await std::move(deleting);
        break;
      }
    }
  }
}

bool list_holds_a_chat(chat::CoreClient& client) {
  return client.chat().with(
      [](const chat::ChatState& state) { return !state.list.conversations.empty(); });
}

// Runs detached, so the shared pointers in its frame keep the client and the port alive through
// the wait.
boost::asio::awaitable<void> retry_task(std::shared_ptr<chat::CoreClient> client,
                                        std::shared_ptr<EnginePort> e2e,
                                        std::chrono::seconds delay) {
  auto waiting = e2e->engine().clock().sleep_for(delay);
  co_await std::move(waiting);
  // Cleared before the call, since e2e_sync returns at once while it is set.
  e2e->sync_state().retry_pending = false;
  auto syncing = e2e_sync(*client, *e2e);
  co_await std::move(syncing);
}

}  // namespace

bool e2e_sync_retryable(const core::CoreError& error) {
  if (error.is<core::CoreError::Offline>() || error.is<core::CoreError::Timeout>()) return true;
  const auto* api = error.get_if<core::CoreError::Api>();
  // Slow mode is ruled out before the status is looked at, so it is not retried even when it comes
  // as a 429.
  if (!api || api->code == code_slow_mode) return false;
  return api->status == 429 || api->status >= 500;
}

std::chrono::seconds e2e_sync_retry_delay(std::uint32_t failures) {
  // The cap keeps the shift in range and the wait at 8 s: 0 gives 1 s, 2 gives 4 s, 5 gives 8 s.
  return std::chrono::seconds(1u << std::min<std::uint32_t>(failures, 3));
}

boost::asio::awaitable<core::CoreResult<void>> e2e_sync_pass(chat::CoreClient& client,
                                                             EnginePort& e2e) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());

  auto showing = e2e.show_journaled(client);
  co_await std::move(showing);

  E2eEngine& engine = e2e.engine();
  auto start = [&engine](const base::SecretString& token) {
    return read_and_replay(engine, token.clone());
  };
  auto stepping = e2e_authorised(client.session(), std::move(start));
  auto step = co_await std::move(stepping);
  if (!step) {
    const std::string_view code = core::err_code(step.error());
    // Signed out or not registered: there is nothing to read, and success here keeps e2e_sync from
    // starting a retry.
    if (step.error().is<core::CoreError::WrongState>() || code == code_device_not_registered) {
      co_return core::CoreResult<void>{};
    }
    if (code == code_device_revoked) {
      // Later e2e_sync calls see this flag at their start and return; the pass itself reports
      // success, so no retry follows.
      e2e.sync_state().halted = true;
      chat::chat_emit_client_event(client, chat::events::EncryptionLost{std::string(code)});
      co_return core::CoreResult<void>{};
    }
    core::log::info(log_target, "encrypted inbox not read", {{"code", code}});
    co_return core::fail(std::move(step).error());
  }
  SyncSummary summary = std::move(step).value();
  // Taken after the step succeeded, so a failed pass leaves the held changes for a later one.
  take_unshown(engine, summary);

  auto replaying = show_replayed(client, e2e, summary.replayed);
  co_await std::move(replaying);
  e2e_chat_show_messages(client, summary.inbox.changed_messages);

  if (!e2e.sync_state().chats_in_order && list_holds_a_chat(client)) {
    e2e_start_put_in_order_task(client, e2e);
  }

  auto refreshing = chat::calls_refresh_keys(client);
  co_await std::move(refreshing);

  for (const auto& [chat_id, code] : summary.inbox.chats_needing_keys) {
    chat::chat_emit_client_event(client, chat::events::EncryptionHeld{chat_id, code});
  }
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<void> e2e_sync(chat::CoreClient& client, EnginePort& e2e) {
  SyncState& sync = e2e.sync_state();
  // A pending retry will run the pass; a halted device runs none.
  if (sync.halted || sync.retry_pending) co_return;
  const std::uint64_t ticket = sync.requested.fetch_add(1) + 1;

  std::optional<core::AsyncMutex::Guard> held(co_await sync.lock.lock());
  if (sync.done >= ticket) co_return;
  // Read before the pass starts, so a request made while it runs needs another pass. With tickets
  // 5, 6 and 7 given out, the holder of 5 stores 7 in done, 6 and 7 return without a pass, and 8,
  // taken during the pass, runs its own.
  const std::uint64_t snapshot = sync.requested.load();
  auto passing = e2e_sync_pass(client, e2e);
  const core::CoreResult<void> outcome = co_await std::move(passing);
  // Callers covered by a failed pass return too; they do not wait for the retry.
  sync.done = snapshot;
  // A failure that is not retryable also resets the count, so the next retryable one waits 1 s
  // again.
  if (outcome || !e2e_sync_retryable(outcome.error())) {
    sync.failures = 0;
    co_return;
  }
  held.reset();

  if (sync.retry_pending.exchange(true)) co_return;
  // The value before the increment, so the first failure in a row passes 0 and waits 1 s.
  const std::uint32_t failures = sync.failures.fetch_add(1);
  std::shared_ptr<chat::CoreClient> strong = client.weak_self().lock();
  if (!strong) {
    // With the client gone no task will clear the flag, so it is cleared here.
    sync.retry_pending = false;
    co_return;
  }
  boost::asio::co_spawn(
      client.session().executor(),
      retry_task(std::move(strong), e2e.shared_from_this(), e2e_sync_retry_delay(failures)),
      boost::asio::detached);
}

}  // namespace zelto::e2e
