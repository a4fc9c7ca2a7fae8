/*
 * Turns the chat code's requests into engine work: a typical method builds one task from the
 * shared engine pointer, awaits it and hands its result back. Calls that need the account's state
 * right away, such as call keys, this device's id or a file download, open the engine first and
 * stop if that fails. Work that nobody awaits is spawned detached on the session's executor, with
 * shared pointers keeping client and port alive. Changes and link previews, whose sends may read
 * the inbox on the way, end with a sync pass when unshown changes are waiting.
 */
#include "core/e2e/engine_port.hpp"

#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "core/base/log.hpp"
#include "core/e2e/call_keys.hpp"
#include "core/e2e/chat_change_send.hpp"
#include "core/e2e/chat_encryption_start.hpp"
#include "core/e2e/chat_show_messages.hpp"
#include "core/e2e/chats_put_in_order.hpp"
#include "core/e2e/departed_devices.hpp"
#include "core/e2e/e2e_sync.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/file_messages.hpp"
#include "core/e2e/file_receive.hpp"
#include "core/e2e/journaled_messages_show.hpp"
#include "core/e2e/key_packages_task.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/link_preview_send.hpp"
#include "core/e2e/text_send.hpp"
#include "core/linkpreview/for_send.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<std::optional<chat::OwnCallKeys>>> EnginePort::call_keys(
    chat::CoreClient&, core::Uuid conversation_id, core::Uuid call_id) {
  auto opening = e2e_engine_open(engine_);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  // `opened` stays in this coroutine's frame and holds a share of the engine, so the reference
  // made by `**opened` remains valid while the keys are derived.
  auto deriving = client_call_keys(**opened, conversation_id, call_id);
  co_return co_await std::move(deriving);
}

namespace {

// Reads the device id from the client's own identity while the guard holds the engine lock. An
// empty slot and an identity that cannot be read both give an empty answer, so the caller cannot
// tell them apart.
boost::asio::awaitable<std::optional<core::Uuid>> identity_device(E2eEngine& engine) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return std::nullopt;
  auto identity = chat_e2e::client_own_identity(state->client);
  if (!identity.ok()) co_return std::nullopt;
  co_return core::Uuid::parse(identity.value().device_id());
}

// Marks the message done in the outbox under the engine lock. The engine is not opened for this:
// with an empty slot the call fails with wrong_state and the journal is left as it was.
boost::asio::awaitable<core::CoreResult<void>> drop_journal_row(E2eEngine& engine,
                                                                core::Uuid client_msg_id) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  auto dropped = chat_e2e::client_outbox_message_done(state->client, uuid_text(client_msg_id));
  if (!dropped.ok()) co_return core::fail(e2e_error_to_core(dropped.error()));
  co_return core::CoreResult<void>{};
}

}  // namespace

std::shared_ptr<EnginePort> EnginePort::create(std::shared_ptr<E2eEngine> engine,
                                               boost::asio::any_io_executor executor) {
  // The constructor is private, so std::make_shared could not reach it. A shared_ptr has to own
  // the port, because members_changed and send_link_preview call shared_from_this, which throws
  // std::bad_weak_ptr without one.
  return std::shared_ptr<EnginePort>(new EnginePort(std::move(engine), std::move(executor)));
}

EnginePort::EnginePort(std::shared_ptr<E2eEngine> engine, boost::asio::any_io_executor executor)
    : engine_(std::move(engine)), sync_(std::move(executor)) {}

// The port is handed down by reference, so whoever awaits this must keep it alive until the pass
// ends; link_preview_then_show does that with its own shared_ptr.
boost::asio::awaitable<void> EnginePort::sync(chat::CoreClient& client) {
  auto syncing = e2e_sync(client, *this);
  co_await std::move(syncing);
}

boost::asio::awaitable<void> EnginePort::top_up_key_packages(chat::CoreClient& client) {
  auto topping_up = e2e_key_packages_task(client, engine_);
  co_await std::move(topping_up);
}

boost::asio::awaitable<void> EnginePort::put_chats_in_order(chat::CoreClient& client) {
  auto ordering = e2e_chats_put_in_order(client, *this);
  co_await std::move(ordering);
}

// Starts the task without waiting for it, and its outcome is not reported to the caller. The task
// is given shared pointers to the client and to this port, so neither depends on the caller's
// copies. A null client is ignored.
void EnginePort::members_changed(std::shared_ptr<chat::CoreClient> client,
                                 core::Uuid conversation_id, bool act_now) {
  if (!client) return;
  boost::asio::co_spawn(
      client->session().executor(),
      e2e_members_changed_task(client, shared_from_this(), conversation_id, act_now),
      boost::asio::detached);
}

boost::asio::awaitable<core::CoreResult<void>> EnginePort::encrypt_new_group(
    chat::CoreClient& client, core::Uuid conversation_id) {
  auto opening = e2e_engine_open(engine_);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  // Read after the open, because an account's first open is what reads the configuration. When the
  // flag is false nothing is started and the call still succeeds, so success does not tell the
  // caller that the group is encrypted.
  if (!engine_->encrypt_all) co_return core::CoreResult<void>{};
  auto starting = e2e_start_chat_encryption(client, engine_, conversation_id);
  co_return co_await std::move(starting);
}

boost::asio::awaitable<std::optional<core::Uuid>> EnginePort::this_device(chat::CoreClient&) {
  auto opening = e2e_engine_open(engine_);
  auto opened = co_await std::move(opening);
  // The reason for a failed open is dropped here; the caller just sees no device.
  if (!opened) co_return std::nullopt;
  auto asking = identity_device(*engine_);
  co_return co_await std::move(asking);
}

// Neither opens the engine nor awaits its lock, so it can be asked from plain synchronous code.
std::optional<bool> EnginePort::seq_seen(chat::CoreClient&, const core::Uuid& conversation_id,
                                         std::int64_t seq) {
  return engine_->seen_seqs.with(
      [&](const SeenSeqs& seen) { return seen.seen(conversation_id, seq); });
}

// Passes the same encrypted_sends_ object as send_files, so a retry works on the sends started
// through this port.
boost::asio::awaitable<void> EnginePort::retry_files(chat::CoreClient& client,
                                                     core::Uuid client_msg_id) {
  auto retrying = e2e_chat_retry_files(client, engine_, encrypted_sends_, client_msg_id);
  co_await std::move(retrying);
}

boost::asio::awaitable<void> EnginePort::show_journaled(chat::CoreClient& client) {
  auto showing = e2e_show_journaled_messages(client, engine_, sync_.journaled_shown);
  co_await std::move(showing);
}

boost::asio::awaitable<core::CoreResult<void>> EnginePort::drop_journaled(
    chat::CoreClient&, core::Uuid client_msg_id) {
  auto dropping = drop_journal_row(*engine_, client_msg_id);
  co_return co_await std::move(dropping);
}

boost::asio::awaitable<core::CoreResult<void>> EnginePort::send_change(chat::CoreClient& client,
                                                                       core::Uuid conversation_id,
                                                                       core::Uuid message_id,
                                                                       chat::E2eChange change) {
  auto sending =
      e2e_chat_send_change(client, engine_, conversation_id, message_id, std::move(change));
  auto shown = co_await std::move(sending);
  if (!shown) co_return core::fail(std::move(shown).error());
  // The messages the change answers are shown before any sync below, so they do not wait for a
  // whole pass.
  e2e_chat_show_messages(client, *shown);
  // A moved epoch made the send read the inbox first: a pass shows what that read stored now,
  // since its echoes pass as seen and would start none.
  const bool waiting =
      engine_->unshown.with([](const UnshownChanges& unshown) { return !unshown.empty(); });
  // Just a bool has left `with`, so the set itself is not in use while the pass runs. One unshown
  // change is enough to start a pass; with none the call ends here.
  if (waiting) {
    auto syncing = sync(client);
    co_await std::move(syncing);
  }
  co_return core::CoreResult<void>{};
}

// Encrypted files.
boost::asio::awaitable<core::CoreResult<void>> EnginePort::send_files(
    chat::CoreClient& client, core::Uuid conversation_id, core::Uuid client_msg_id,
    std::string caption, chat::SendOptions options, std::vector<core::CheckedFile> files) {
  auto sending =
      e2e_chat_send_files(client, engine_, encrypted_sends_, conversation_id, client_msg_id,
                          std::move(caption), std::move(options), std::move(files));
  co_return co_await std::move(sending);
}

boost::asio::awaitable<core::CoreResult<std::filesystem::path>> EnginePort::fetch_file(
    chat::CoreClient& client, core::Uuid message_id, std::size_t file_index) {
  core::AccountSession& session = client.session();
  // The token stays in this frame to the end: the receive works from a view into it, and the
  // outcome is reported against this same token.
  std::optional<base::SecretString> token = co_await core::session_token(session);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto opening = e2e_engine_open(engine_);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  auto receiving = e2e_file_receive(engine_, token->view(), client.upload_limits().get(),
                                    message_id, file_index);
  core::CoreResult<std::filesystem::path> copy = co_await std::move(receiving);
  // The session hears how the call with this token went: null for success, otherwise a pointer to
  // the error. That pointer leads into `copy`, which must therefore stay in place until the await
  // is over. The caller gets the download's own result either way.
  auto authorising =
      core::detail::authorized_outcome(session, *token, copy ? nullptr : &copy.error());
  co_await std::move(authorising);
  co_return copy;
}

bool EnginePort::known_encrypted(const core::Uuid& conversation_id) {
  return e2e_known_encrypted_chat(*engine_, conversation_id);
}

std::uint64_t EnginePort::history_stores() const { return engine_->local_store().writes(); }

boost::asio::awaitable<core::CoreResult<void>> EnginePort::start_encryption(
    chat::CoreClient& client, core::Uuid conversation_id) {
  // encrypt_all is not consulted here, unlike in encrypt_new_group: an explicit request starts
  // encryption whatever the flag says.
  auto starting = e2e_start_chat_encryption(client, engine_, conversation_id);
  co_return co_await std::move(starting);
}

boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> EnginePort::send_message(
    chat::CoreClient&, chat::E2eText text) {
  auto sending = e2e_send_text(engine_, std::move(text));
  co_return co_await std::move(sending);
}

namespace {

// A moved epoch made the send read the inbox first: a pass shows what that read stored.
boost::asio::awaitable<void> link_preview_then_show(std::shared_ptr<chat::CoreClient> client,
                                                    std::shared_ptr<EnginePort> port,
                                                    core::Uuid conversation_id,
                                                    core::Uuid message_id,
                                                    chat::LinkPreviewDraft draft) {
  // Client and port are by-value parameters, so this coroutine's frame owns both until the last
  // await is over. The check for waiting changes runs however the preview ended.
  auto previewing = e2e_link_preview_task(client, port->engine_ptr(), conversation_id, message_id,
                                          std::move(draft));
  co_await std::move(previewing);
  const bool waiting =
      port->engine().unshown.with([](const UnshownChanges& unshown) { return !unshown.empty(); });
  if (waiting) {
    auto syncing = port->sync(*client);
    co_await std::move(syncing);
  }
}

}  // namespace

void EnginePort::send_link_preview(chat::CoreClient& client, const chat::OutboxEntry& entry,
                                   core::Uuid message_id) {
  std::optional<chat::LinkPreviewDraft> draft = linkpreview::linkpreview_for_send(entry);
  if (!draft) return;
  // The caller lends a mere reference, which detached work cannot rely on, so a share is taken
  // from the client's weak pointer. If no owner is left, the preview is dropped silently.
  std::shared_ptr<chat::CoreClient> owner = client.weak_self().lock();
  if (!owner) return;
  // The executor is reached through `client` and not `owner`, because `owner` is moved from in the
  // same argument list and the order of evaluating arguments is unspecified. The chat id is copied
  // into the task, as `entry` is borrowed too.
  boost::asio::co_spawn(
      client.session().executor(),
      link_preview_then_show(std::move(owner), shared_from_this(), entry.conversation_id,
                             message_id, std::move(*draft)),
      boost::asio::detached);
}

}  // namespace zelto::e2e
