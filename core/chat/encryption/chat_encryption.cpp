/*
 * Decides whether a chat is encrypted by asking the cheapest source first: the engine's own
 * knowledge, then the loaded chat state, then the stored history on the blocking pool. The start
 * functions build on that answer, and the message lookups combine the same history reads with
 * copies taken from the loaded state. Chat state is touched only inside `client.chat().with`, and
 * what is needed is copied out, so no pointer into it is held across a `co_await`.
 * `chat_known_encrypted` and the functions that rest on it pass a failed read on as an error.
 */
#include "core/chat/encryption/chat_encryption.hpp"

#include <functional>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/e2e_port.hpp"
#include "core/chat/client/loaded_message.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::encryption";

// The fields the lookups need, held by value so that they stay usable after the `with` callback
// has returned.
struct LoadedMessage {
  Uuid conversation_id;
  Uuid sender_id;
  core::MessageKind kind = core::MessageKind::text;
};

// The pointer found is good only inside the callback, hence the copy. None means that the message
// is not loaded; it may still be in the stored history.
std::optional<LoadedMessage> loaded_message(CoreClient& client, const Uuid& message_id) {
  return client.chat().with([&](ChatState& state) -> std::optional<LoadedMessage> {
    const core::Message* found = chat_find_loaded_message(state, message_id);
    if (!found) return std::nullopt;
    return LoadedMessage{found->conversation_id, found->sender_id, found->kind};
  });
}

// One read of the store, given the files, the user id and the key. It runs on the blocking pool
// while the calling coroutine is suspended, so a lambda may capture that coroutine's locals by
// reference, as those below do.
template <class T>
using HistoryRead =
    std::function<core::StoreResult<T>(core::AccountFiles&, const Uuid&, const base::SecretBytes&)>;

// Runs one read of the open account's stored history on the blocking pool.
template <class T>
asio::awaitable<core::CoreResult<T>> read_open_history(core::AccountSession& session,
                                                       core::AccountFiles& files,
                                                       const core::OpenAccount& account,
                                                       HistoryRead<T> read) {
  // Empty until the job fills it on the pool, so it is looked at only after the await.
  std::optional<core::StoreResult<T>> outcome;
  // Captures by reference: the frame stays suspended, and its locals alive, until the job is done.
  auto job = [&] { outcome.emplace(read(files, account.user, account.key)); };
  co_await session.run_blocking(std::move(job));
  // The first star opens the optional, and the test is then on the store's own result. The store's
  // reason is dropped here: callers see one storage error whatever failed.
  if (!*outcome) {
    core::log::warn(log_target, "could not read the stored history",
                    {{"code", core::codes::client_storage}});
    co_return core::fail(core::CoreError::storage("could not read the stored history"));
  }
  co_return std::move(*outcome).value();
}

// The store and the account open now, whose stored history a read takes. No store, or no open
// account, cannot tell.
struct HistorySource {
  // Borrowed from the session, not owned. A source answered by `history_source` has it set.
  core::AccountFiles* files = nullptr;
  core::OpenAccount account;
};
// The store is checked before the account, so with neither present the answer is the storage error
// and not the wrong state.
asio::awaitable<core::CoreResult<HistorySource>> history_source(CoreClient& client) {
  core::AccountSession& session = client.session();
  core::AccountFiles* files = session.store();
  if (files == nullptr) co_return core::fail(core::CoreError::storage("no local store"));
  auto opening = core::session_open_account(session);
  std::optional<core::OpenAccount> account = co_await std::move(opening);
  if (!account) co_return core::fail(core::CoreError::wrong_state());
  co_return HistorySource{files, std::move(*account)};
}

// The same for the account open now.
template <class T>
asio::awaitable<core::CoreResult<T>> read_history(CoreClient& client, HistoryRead<T> read) {
  // `source` has to live in this frame until the read is over, because `read_open_history` takes
  // the files and the account by reference.
  auto finding = history_source(client);
  core::CoreResult<HistorySource> source = co_await std::move(finding);
  if (!source) co_return core::fail(std::move(source).error());
  auto reading =
      read_open_history<T>(client.session(), *source->files, source->account, std::move(read));
  co_return co_await std::move(reading);
}

}  // namespace

// A yes from the engine or the chat state needs no store and no open account. A no from them
// settles nothing, since the chat may simply not be loaded, so the history has the last word.
asio::awaitable<core::CoreResult<bool>> chat_known_encrypted(CoreClient& client,
                                                             Uuid conversation_id) {
  // A chat encrypted on this device stays so whatever the list says.
  E2ePort& e2e = *client.ports().e2e;
  if (e2e.known_encrypted(conversation_id)) co_return true;
  // Either flag is enough. A row that says plain falls through to the details: row false and
  // details true gives true, and a chat missing from both gives false.
  const bool said = client.chat().with([&](ChatState& state) {
    if (const auto row = state.list.conversations.find(conversation_id);
        row != state.list.conversations.end() && row->second.encrypted) {
      return true;
    }
    const auto details = state.list.details.find(conversation_id);
    return details != state.list.details.end() && details->second.encrypted;
  });
  if (said) co_return true;

  auto finding = history_source(client);
  core::CoreResult<HistorySource> source = co_await std::move(finding);
  if (!source) co_return core::fail(std::move(source).error());
  const core::OpenAccount& account = source->account;

  // Taken before the history is read: a message the engine stores meanwhile drops the answer.
  const std::uint64_t stores = e2e.history_stores();
  // A remembered no spares the store read. It is asked for with the account and the store count,
  // so it is not taken for another account's answer.
  const bool known_plain = client.chat().with([&](const ChatState& state) {
    return state.history.stored_answers.known_without(account.user, stores, conversation_id);
  });
  if (known_plain) co_return false;

  auto reading = read_open_history<bool>(
      client.session(), *source->files, account,
      [&](core::AccountFiles& store, const Uuid& user, const base::SecretBytes& key) {
        return store.chat_has_stored_messages(user, key, conversation_id);
      });
  core::CoreResult<bool> stored = co_await std::move(reading);
  if (!stored) co_return stored;
  // Only a no is noted. It goes in under the count taken before the read: a count taken now could
  // cover a message stored during the read, which the read may have missed.
  if (!*stored) {
    client.chat().with([&](ChatState& state) {
      state.history.stored_answers.note_without(account.user, stores, conversation_id);
    });
  }
  co_return stored;
}

// Works in two steps, kind first and encryption second, and turns the second answer round: known
// encrypted means no start is needed.
asio::awaitable<core::CoreResult<bool>> e2e_chat_needs_start(CoreClient& client,
                                                             Uuid conversation_id) {
  // The kind comes from memory, so a group or an unknown chat is answered without touching the
  // history and cannot fail on it.
  const bool dm = client.chat().with([&](ChatState& state) {
    const auto row = state.list.conversations.find(conversation_id);
    if (row != state.list.conversations.end() && row->second.kind == core::ConversationKind::dm) {
      return true;
    }
    const auto details = state.list.details.find(conversation_id);
    return details != state.list.details.end() &&
           details->second.kind == core::ConversationKind::dm;
  });
  if (!dm) co_return false;
  auto knowing = chat_known_encrypted(client, conversation_id);
  auto known = co_await std::move(knowing);
  if (!known) co_return core::fail(std::move(known).error());
  co_return !*known;
}

// Success means that the caller may go on, either because nothing had to be started or because the
// start or the joining worked. Every error has to stop the send.
asio::awaitable<core::CoreResult<void>> e2e_chat_ensure_started(CoreClient& client,
                                                                Uuid conversation_id) {
  auto asking = e2e_chat_needs_start(client, conversation_id);
  auto needs = co_await std::move(asking);
  if (!needs) co_return core::fail(std::move(needs).error());
  if (!*needs) co_return core::CoreResult<void>{};

  auto starting = client.ports().e2e->start_encryption(client, conversation_id);
  core::CoreResult<void> started = co_await std::move(starting);
  if (started) co_return started;
  // This one code means that the chat is encrypted after all, only by the other side. Other codes
  // leave it unstarted as far as this client knows, so they go back unchanged.
  if (core::err_code(started.error()) != core::codes::e2e_already_started) co_return started;

  core::log::info(log_target,
                  "the other person encrypted this chat at the same moment; joining theirs",
                  {{"conversation_id", conversation_id.to_string()}});
  // The sync comes before the refresh, and the caller gets the refresh's result: if the refresh
  // fails, the send is held back even though the other person's start stands.
  auto syncing = client.ports().e2e->sync(client);
  co_await std::move(syncing);
  auto refreshing = chat_refresh_list(client);
  co_return co_await std::move(refreshing);
}

// Looks at the row's flag alone. A chat known as encrypted only from its details, the engine or
// the history is not in the result.
std::vector<Uuid> e2e_chat_encrypted_ids(CoreClient& client) {
  return client.chat().with([](const ChatState& state) {
    std::vector<Uuid> ids;
    for (const auto& [id, row] : state.list.conversations) {
      if (row.encrypted) ids.push_back(id);
    }
    return ids;
  });
}

asio::awaitable<core::CoreResult<std::optional<Uuid>>> e2e_chat_message_lookup(CoreClient& client,
                                                                               Uuid message_id) {
  // Copied before the history is read, so the fallback below uses the state as it was at the time
  // of the question.
  const std::optional<LoadedMessage> loaded = loaded_message(client, message_id);

  auto reading = read_history<std::optional<core::StoredMessageRef>>(
      client, [&](core::AccountFiles& files, const Uuid& user, const base::SecretBytes& key) {
        return files.stored_message(user, key, message_id);
      });
  auto stored = co_await std::move(reading);
  if (!stored) co_return core::fail(std::move(stored).error());
  // A stored copy wins over a loaded one, and its chat is answered without a further check.
  if (*stored) co_return std::optional<Uuid>{(*stored)->conversation_id};

  if (!loaded) co_return std::optional<Uuid>{};
  // The message's own kind settles it, so the chat need not be asked about.
  if (loaded->kind == core::MessageKind::encrypted) {
    co_return std::optional<Uuid>{loaded->conversation_id};
  }
  // The message is loaded but not stored. This asks about the whole chat: a loaded text message in
  // a chat known as plain gives none, in an encrypted chat that chat's id.
  auto knowing = chat_known_encrypted(client, loaded->conversation_id);
  auto known = co_await std::move(knowing);
  if (!known) co_return core::fail(std::move(known).error());
  co_return *known ? std::optional<Uuid>{loaded->conversation_id} : std::optional<Uuid>{};
}

// The loaded copy is tried first and answers without a store read, even when no account store is
// open.
asio::awaitable<bool> e2e_chat_message_sender(CoreClient& client, Uuid message_id) {
  const std::optional<Uuid> me = client.chat().with([](ChatState& state) { return state.me_id; });
  if (!me) co_return false;
  if (const std::optional<LoadedMessage> loaded = loaded_message(client, message_id)) {
    co_return loaded->sender_id != *me;
  }
  auto reading = read_history<std::optional<core::StoredMessageRef>>(
      client, [&](core::AccountFiles& files, const Uuid& user, const base::SecretBytes& key) {
        return files.stored_message(user, key, message_id);
      });
  auto stored = co_await std::move(reading);
  // A failed read and a message that is not stored end in the same no, so a no here does not prove
  // that the message is one's own.
  if (!stored || !*stored) co_return false;
  const std::optional<Uuid> sender = core::stored_sender_user((*stored)->sender);
  // Two conditions: the stored sender names a user, and that user is someone else. A sender
  // without a user is a no.
  co_return sender&&* sender != *me;
}

// Does not check that the chat is encrypted or holds the message; the caller settles that first,
// for instance with `e2e_chat_message_lookup`.
asio::awaitable<core::CoreResult<void>> e2e_send_change(CoreClient& client, Uuid conversation_id,
                                                        Uuid message_id, E2eChange change) {
  auto sending =
      client.ports().e2e->send_change(client, conversation_id, message_id, std::move(change));
  co_return co_await std::move(sending);
}

}  // namespace zelto::chat
