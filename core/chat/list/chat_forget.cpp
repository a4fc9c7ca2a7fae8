/*
 * Works in two stages joined by one set of attachment ids. Under the core lock the ids are
 * gathered and the chat is erased from the state; then, with the lock released, the set goes to
 * the file port and to a blocking job that adds the ids the cache has tagged for the chat. The
 * event and the new local copy come last, when the state no longer holds the chat.
 */
#include "core/chat/list/chat_forget.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/chat/local_copy/local_copy_build.hpp"
#include "core/session/account_session.hpp"
#include "core/session/session_local_copy.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/file_cache_tags.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

void add_attachments(UuidSet& purge, const core::Message& message) {
  for (const core::Attachment& attachment : message.attachments) purge.insert(attachment.id);
}

// Takes the chat out of the state and answers the attachments its loaded messages named.
UuidSet forget_in_state(CoreClient& client, ChatState& state, const Uuid& id) {
  FilePort& files = *client.ports().files;
  UuidSet purge;
  // The ids must be read before the forget calls below drop the messages that name them. An
  // attachment found both here and among the pins is one entry in the set.
  if (const Timeline* timeline = state.timelines.find(id)) {
    for (const auto& [seq, message] : timeline->messages) add_attachments(purge, message);
  }
  if (auto it = state.history.pins.find(id); it != state.history.pins.end()) {
    for (const core::Message& message : it->second) add_attachments(purge, message);
  }
  // The root message alone decides whether the open thread belongs to this chat; its replies are
  // taken along unchecked.
  if (state.threads.open_thread && state.threads.open_thread->root.conversation_id == id) {
    add_attachments(purge, state.threads.open_thread->root);
    for (const auto& [seq, reply] : state.threads.open_thread->replies)
      add_attachments(purge, reply);
  }
  state.threads.forget(id);
  // Collected first: stopping an upload may touch the outbox.
  std::vector<Uuid> outgoing;
  for (const OutboxEntry& entry : state.outbox.entries()) {
    if (entry.conversation_id == id) outgoing.push_back(entry.client_msg_id);
  }
  for (const Uuid& client_msg_id : outgoing) files.cancel_uploads(client, state, client_msg_id);
  state.list.forget(id);
  state.timelines.forget(id);
  state.history.forget(id);
  state.outbox.forget(id);
  return purge;
}

}  // namespace

asio::awaitable<void> chat_forget_conversation(CoreClient& client, Uuid conversation_id) {
  FilePort& files = *client.ports().files;
  UuidSet purge = client.chat().with(
      [&](ChatState& state) { return forget_in_state(client, state, conversation_id); });

  const std::optional<core::Me> me = co_await core::session_current_me(client.session());
  files.drop_file_bytes(purge);

  const std::optional<core::FileCache> cache = core::file_cache_from_config(client.config());
  // With nobody signed in or no cache configured only the cache removal is skipped; the event and
  // the local copy still follow.
  if (me && cache) {
    const Uuid user = me->id;
    // The job borrows `purge` and `cache` from this coroutine's frame, so it is awaited here
    // rather than started and left.
    std::function<void()> job = [&purge, &cache, user, conversation_id] {
      for (const Uuid& tagged :
           core::cache_conversation_attachments(*cache, user, conversation_id)) {
        // The tags can name attachments of messages that were not loaded, which the state could
        // not supply.
        purge.insert(tagged);
      }
      for (const Uuid& attachment : purge) core::cache_remove_attachment(*cache, user, attachment);
    };
    co_await client.session().run_blocking(std::move(job));
  }

  chat_emit_client_event(client, events::ConversationRemoved{conversation_id});

  // Written even when the list is now empty: the copy must not bring the chat back.
  auto building = chat_snapshot_build(client);
  std::optional<core::Snapshot> copy = co_await std::move(building);
  if (copy) {
    auto writing = core::session_write_local_copy(client.session(), std::move(*copy));
    co_await std::move(writing);
  }
}

}  // namespace zelto::chat
