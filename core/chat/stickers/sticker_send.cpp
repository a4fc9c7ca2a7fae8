/*
 * Sends one sticker along one of two paths, chosen by whether the chat is encrypted. First the
 * sticker is looked up in the person's packs and the chat's encryption is started where needed;
 * only then is the chat asked whether it is encrypted. The encrypted path gets the file's bytes
 * and gives them to the encryption port, without touching the outbox here. The plain path adds an
 * entry to the outbox, announces it and then tries to post it.
 */
#include "core/chat/stickers/sticker_send.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"

#include "core/base/error_codes.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/outbox/queued_entry.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/chat/stickers/sticker_changes.hpp"
#include "core/chat/stickers/sticker_encrypted_file.hpp"
#include "core/chat/stickers/sticker_fetch_list.hpp"
#include "core/chat/stickers/sticker_file_fetch.hpp"

namespace zelto::chat {
namespace {

namespace codes = core::codes;

// The sticker as the person's packs hold it, with its pack's stickers in order.
struct CollectedSticker {
  core::Sticker sticker;
  std::vector<core::Sticker> pack;
};

// Returns copies, so the result stays usable through the awaits that follow, after the access to
// the chat state has ended. Sticker state that is not loaded yet gives the same answer as a
// sticker in none of the packs. When several packs hold the id, the first one wins and supplies
// the decoys.
std::optional<CollectedSticker> collected_sticker(const ChatState& state, const Uuid& id) {
  if (!state.account_lists.stickers) return std::nullopt;
  for (const core::StickerPack& pack : state.account_lists.stickers->packs) {
    for (const core::Sticker& sticker : pack.stickers) {
      if (sticker.id == id) return CollectedSticker{sticker, pack.stickers};
    }
  }
  return std::nullopt;
}

// Starts from the ordinary queued entry with an empty text, then clears the reply quote, send time
// and link preview, whatever the options put there, so the entry carries the sticker alone.
OutboxEntry sticker_entry(const StickerSend& send, core::Sticker sticker) {
  OutboxEntry entry = outbox_queued_entry(send.conversation_id, send.client_msg_id, std::string(),
                                          send.options, OutboxSending{});
  entry.reply_quote.reset();
  entry.no_preview = true;
  entry.send_at.reset();
  entry.link_preview.reset();
  entry.sticker = std::move(sticker);
  return entry;
}

// The sticker's own file, from the image cache or fetched among decoys of its pack, so the server
// cannot tell which of them is sent. A decoy's failure is of no matter.
boost::asio::awaitable<core::CoreResult<std::string>> sticker_file_among_decoys(
    CoreClient& client, FileMemory& memory, const CollectedSticker& collected) {
  // Stays valid across the awaits only because the caller keeps `collected` alive until this
  // coroutine has finished.
  const Uuid& id = collected.sticker.id;
  if (std::optional<MediaBytes> kept = memory.image_cache.get(id))
    co_return std::string(*kept->bytes);

  base::SystemRandom random;
  std::optional<std::string> own;
  // The files are fetched one after another, and the loop goes on after the wanted one has
  // arrived. Leaving at that point would make the wanted file the last one asked for, which would
  // give it away.
  for (const Uuid& fetched : sticker_fetch_list(id, collected.pack, random)) {
    auto fetching = stickers_fetch_file(client, memory, fetched);
    core::CoreResult<MediaBytes> file = co_await std::move(fetching);
    // Results of decoys, good or bad, end here; only the wanted file's failure stops the send.
    if (fetched != id) continue;
    if (!file) co_return core::fail(std::move(file).error());
    own = *file->bytes;
  }
  // Reached without a file only if the fetch list did not contain the wanted id.
  if (!own) co_return core::fail(core::CoreError::api_local(codes::sticker_not_found));
  co_return std::move(*own);
}

// Takes `send` and `collected` by value, so they live in this coroutine's frame while the fetch
// below works through a reference to one of them.
boost::asio::awaitable<core::CoreResult<void>> send_encrypted(CoreClient& client,
                                                              FileMemory& memory, StickerSend send,
                                                              CollectedSticker collected) {
  auto reading = sticker_file_among_decoys(client, memory, collected);
  core::CoreResult<std::string> bytes = co_await std::move(reading);
  if (!bytes) co_return core::fail(std::move(bytes).error());
  std::vector<core::CheckedFile> files;
  files.push_back(sticker_encrypted_file(collected.sticker, std::move(bytes).value()));
  auto sending =
      client.ports().e2e->send_files(client, send.conversation_id, send.client_msg_id,
                                     std::string(), std::move(send.options), std::move(files));
  co_return co_await std::move(sending);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> chat_send_sticker(CoreClient& client,
                                                                 FileMemory& memory,
                                                                 StickerSend send) {
  // Done before the `send_at` test, so that the test and both sending paths see the same
  // normalised options.
  send.options = send_options_normalise(std::move(send.options));
  if (send.options.send_at)
    co_return core::fail(core::CoreError::api_local(codes::sticker_not_schedulable));
  // The packs are read once, before the first await. A change to them while the encryption steps
  // run does not alter which sticker is sent.
  std::optional<CollectedSticker> collected = client.chat().with(
      [&](const ChatState& state) { return collected_sticker(state, send.sticker_id); });

  // A direct chat is encrypted before its first sticker; nothing goes out when that fails.
  auto starting = e2e_chat_ensure_started(client, send.conversation_id);
  core::CoreResult<void> started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());

  // Asked after the start above, so a chat that has just become encrypted takes the encrypted path
  // and not the plain one.
  auto checking = chat_known_encrypted(client, send.conversation_id);
  core::CoreResult<bool> encrypted = co_await std::move(checking);
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  if (*encrypted) {
    // Only a sticker of the person's own packs may go into an encrypted chat, as its file.
    if (!collected) co_return core::fail(core::CoreError::api_local(codes::sticker_add_pack_first));
    auto sending = send_encrypted(client, memory, std::move(send), std::move(*collected));
    co_return co_await std::move(sending);
  }

  core::Sticker sticker;
  // A sticker from the person's packs needs no request; only an unknown one is read from the
  // server, and a failure there leaves the outbox untouched.
  if (collected) {
    sticker = std::move(collected->sticker);
  } else {
    auto reading = api_sticker_info(client, send.sticker_id);
    core::CoreResult<core::StickerInfo> info = co_await std::move(reading);
    if (!info) co_return core::fail(std::move(info).error());
    sticker = std::move(info->sticker);
  }

  // Adding the entry and announcing it happen within one access to the state. A client message id
  // that is already queued adds nothing and announces nothing.
  const bool queued = client.chat().with([&](ChatState& state) {
    if (!state.outbox.add(sticker_entry(send, std::move(sticker)))) return false;
    chat_emit_messages_of_chat(client, state.outbox, send.conversation_id);
    return true;
  });
  if (!queued) co_return core::fail(core::CoreError::api_local(codes::client_wrong_state));

  // A refused post leaves the entry waiting or failed; the command has done its part.
  auto posting = chat_send_pending(client, send.client_msg_id);
  co_await std::move(posting);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
