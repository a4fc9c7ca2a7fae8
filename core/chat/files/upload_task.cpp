/*
 * Runs a message's upload in the background and carries its outcome into the outbox.
 * files_start_upload_task spawns the task, which shows the typing state, runs the upload loop and
 * settles the outcome on the record and the entry under one lock. What needs requests or disk work
 * is returned as follow-ups and done after the lock is released: new limits, kept copies, then
 * posting. Cancelling takes the record out first and then deletes its created uploads on the
 * server in detached tasks.
 */
#include "core/chat/files/upload_task.hpp"

#include <chrono>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/api/api_upload_limits.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/client_event.hpp"
#include "core/chat/files/send_kept_copies.hpp"
#include "core/chat/files/send_ready.hpp"
#include "core/chat/files/upload_loop.hpp"
#include "core/chat/realtime/typing_signals.hpp"
#include "core/runtime/task.hpp"
#include "core/session/account_session.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;

constexpr std::string_view log_target = "zelto::chat::files";
constexpr std::chrono::seconds typing_repeat{4};

// The chat sees "uploading" while the files go out.
asio::awaitable<void> typing_while_uploading(std::shared_ptr<CoreClient> client, Uuid chat) {
  for (;;) {
    auto notifying = chat_typing_notify(*client, chat, core::TypingAction::uploading);
    co_await std::move(notifying);
    co_await client->session().clock().sleep_for(typing_repeat);
  }
}

// Takes its arguments by value because it runs detached, after the caller's own variables may be
// gone.
asio::awaitable<void> delete_upload(std::shared_ptr<CoreClient> client, core::Url upload_url) {
  // settle_outcome spawns this while the chat state is locked; the post moves the work to a later
  // turn of the executor.
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  auto taking = core::session_token(client->session());
  std::optional<base::SecretString> token = co_await std::move(taking);
  // The request needs a token, so without one the upload is left to the server.
  if (!token) co_return;
  auto deleting =
      core::transfer_delete(client->session().api().transfer, upload_url, token->view());
  auto deleted = co_await std::move(deleting);
  if (!deleted) {
    const core::CoreError error = core::transfer_error_to_core(std::move(deleted).error());
    core::log::warn(log_target, "could not cancel an upload; the server drops it within a day",
                    {{"code", core::err_code(error)}});
  }
}

// What the task does once the lock is let go: post for the chat, keep copies of the sent files.
struct FollowUps {
  std::optional<Uuid> post_for;
  std::vector<SentSource> keep;
};

// Under the core lock, after the loop: the record and the entry take the outcome.
FollowUps settle_outcome(CoreClient& client, ChatState& s, const Uuid& id,
                         const UploadOutcome& outcome) {
  FollowUps follow_ups;
  MessageUploads* record = s.outbox.uploads_of(id);
  if (record == nullptr) return follow_ups;
  record->task.reset();
  if (std::holds_alternative<UploadDone>(outcome)) {
    // files_send_ready picks an entry by this flag together with the OutboxSending state. Both are
    // set within the same lock, so it can't see one without the other.
    record->ready = true;
    follow_ups.keep = files_created_sources(*record);
  } else if (std::holds_alternative<UploadFailed>(outcome)) {
    for (auto& upload : record->uploads) {
      // Finished files keep their uploads; only those begun and not completed are deleted.
      if (upload.done || !upload.created) continue;
      files_upload_delete_task(client, std::move(upload.created->upload_url));
      // Cleared so that no later run tries to resume an upload that is being deleted.
      upload.created.reset();
    }
  }
  OutboxEntry* entry = s.outbox.find(id);
  // Without its entry the message is gone: nothing is posted or kept for it.
  if (entry == nullptr || std::holds_alternative<UploadGone>(outcome)) return {};
  if (std::holds_alternative<UploadDone>(outcome)) {
    entry->state = OutboxSending{};
    // Fills the progress up to the full size, in the single attachment as well as in the list.
    if (entry->attachment) entry->attachment->sent_bytes = entry->attachment->size_bytes;
    for (auto& a : entry->attachments) a.sent_bytes = a.size_bytes;
  } else if (std::holds_alternative<UploadWait>(outcome)) {
    entry->state = OutboxWaiting{};
  } else {
    entry->state = OutboxFailed{std::string(core::err_code(std::get<UploadFailed>(outcome).error))};
  }
  chat_emit_messages_of_chat(client, s.outbox, entry->conversation_id);
  // A failure asks for posting too: the failed entry no longer holds back later messages whose
  // files are ready. A waiting upload asks for nothing.
  if (!std::holds_alternative<UploadWait>(outcome)) follow_ups.post_for = entry->conversation_id;
  return follow_ups;
}

// The server refused a file as too large for its limits, so the ones the page holds are old:
// they are read again, and the page is told to ask for them.
asio::awaitable<void> refresh_limits(CoreClient& client) {
  auto taking = core::session_token(client.session());
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (token) {
    auto fetching =
        core::api_upload_limits(client.session().api(), token->view(), client.upload_limits());
    co_await std::move(fetching);
  }
  // The event carries the edit window as well, so the current value is read and passed along
  // unchanged. It is sent even when there was no token to fetch limits with.
  const std::optional<std::int64_t> window =
      client.chat().with([](const ChatState& s) { return s.edit_window_seconds; });
  chat_emit_client_event(client, events::Limits{window});
}

bool failed_too_large(const UploadOutcome& outcome) {
  const auto* failed = std::get_if<UploadFailed>(&outcome);
  return failed != nullptr && core::err_code(failed->error) == core::codes::file_too_large;
}

asio::awaitable<void> files_upload_task(std::shared_ptr<CoreClient> client, Uuid id) {
  // Spawned under the core lock: the first look at the chat state waits until the spawner has
  // let go of it, since a spawn from the runtime's own thread may start running at once.
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  const auto chat = client->chat().with([&](ChatState& s) -> std::optional<Uuid> {
    const OutboxEntry* entry = s.outbox.find(id);
    return entry ? std::optional(entry->conversation_id) : std::nullopt;
  });
  std::optional<core::ScopedTask<void>> typing;
  // Without an entry there is no chat to notify, but the loop still runs and finds out for itself
  // that the message is gone.
  if (chat) {
    typing.emplace(
        core::spawn_on(client->session().executor(), typing_while_uploading(client, *chat)));
  }
  auto looping = files_upload_loop(*client, id);
  const UploadOutcome outcome = co_await std::move(looping);
  // Ended before the outcome is settled, so no further notices are sent during the follow-up work.
  typing.reset();

  FollowUps follow_ups =
      client->chat().with([&](ChatState& s) { return settle_outcome(*client, s, id, outcome); });
  // post_for is empty after UploadGone or without an entry, so this condition also leaves out
  // messages that no longer exist.
  if (failed_too_large(outcome) && follow_ups.post_for) {
    auto refreshing = refresh_limits(*client);
    co_await std::move(refreshing);
  }
  if (!follow_ups.keep.empty() && follow_ups.post_for) {
    auto keeping = files_keep_sent(*client, *follow_ups.post_for, std::move(follow_ups.keep));
    co_await std::move(keeping);
  }
  // The entry is already marked as waiting; posting is left to the run that completes the upload.
  if (std::holds_alternative<UploadWait>(outcome)) {
    core::log::info(log_target, "upload stopped", {});
    co_return;
  }
  if (follow_ups.post_for) {
    auto posting = files_send_ready(*client, *follow_ups.post_for);
    co_await std::move(posting);
  }
}

}  // namespace

// The caller must already hold the chat state, which is passed in. Nothing happens when the client
// is going away or the message has no uploads record.
void files_start_upload_task(CoreClient& client, ChatState& state, const Uuid& client_msg_id) {
  auto owner = client.weak_self().lock();
  if (!owner) return;
  MessageUploads* record = state.outbox.uploads_of(client_msg_id);
  if (record == nullptr) return;
  // A restart first stops the earlier task, so that two runs do not send the same files.
  if (record->task) record->task->abort();
  record->task.reset();
  record->task.emplace(
      core::spawn_on(client.session().executor(), files_upload_task(owner, client_msg_id)));
  // Set after the spawn, yet before the task looks at the entry, because the task begins by
  // posting itself and then needs the lock held here.
  if (OutboxEntry* entry = state.outbox.find(client_msg_id)) entry->state = OutboxUploading{};
}

void files_cancel_uploads(CoreClient& client, ChatState& state, const Uuid& client_msg_id) {
  MessageUploads* record = state.outbox.uploads_of(client_msg_id);
  if (record == nullptr) return;
  // Moved out before the drop, which leaves the pointer unusable. From then on a loop still
  // running finds no record and stops at its next look.
  MessageUploads taken = std::move(*record);
  state.outbox.drop_uploads(client_msg_id);
  if (taken.task) taken.task->abort();
  for (auto& upload : taken.uploads) {
    // Finished files are included here, unlike after a failure in settle_outcome.
    if (upload.created) files_upload_delete_task(client, std::move(upload.created->upload_url));
  }
}

void files_upload_delete_task(CoreClient& client, core::Url upload_url) {
  auto owner = client.weak_self().lock();
  if (!owner) return;
  // The coroutine owns a shared pointer to the client and the address, so nothing has to wait for
  // it or keep a handle.
  asio::co_spawn(client.session().executor(), delete_upload(owner, std::move(upload_url)),
                 asio::detached);
}

}  // namespace zelto::chat
