#include "core/chat/stickers/sticker_send.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/outbox/queued_entry.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/chat/stickers/sticker_changes.hpp"

namespace zelto::chat {
namespace {

namespace codes = core::codes;

// The sticker as the person's packs hold it, with its pack's stickers in order.
struct CollectedSticker {
  core::Sticker sticker;
  std::vector<core::Sticker> pack;
};

std::optional<CollectedSticker> collected_sticker(const ChatState& state, const Uuid& id) {
  if (!state.account_lists.stickers) return std::nullopt;
  for (const core::StickerPack& pack : state.account_lists.stickers->packs) {
    for (const core::Sticker& sticker : pack.stickers) {
      if (sticker.id == id) return CollectedSticker{sticker, pack.stickers};
    }
  }
  return std::nullopt;
}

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

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> chat_send_sticker(CoreClient& client,
                                                                 StickerSend send) {
  send.options = send_options_normalise(std::move(send.options));
  if (send.options.send_at)
    co_return core::fail(core::CoreError::api_local(codes::sticker_not_schedulable));
  std::optional<CollectedSticker> collected = client.chat().with(
      [&](const ChatState& state) { return collected_sticker(state, send.sticker_id); });

  // A direct chat is encrypted before its first sticker; nothing goes out when that fails.
  auto starting = e2e_chat_ensure_started(client, send.conversation_id);
  core::CoreResult<void> started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());

  auto checking = chat_known_encrypted(client, send.conversation_id);
  core::CoreResult<bool> encrypted = co_await std::move(checking);
  if (!encrypted || *encrypted) {
    // Only a sticker of the person's own packs may go into an encrypted chat, as its file, which
    // this client cannot encrypt yet: nothing is fetched or sent.
    if (!collected) co_return core::fail(core::CoreError::api_local(codes::sticker_add_pack_first));
    if (!encrypted) co_return core::fail(std::move(encrypted).error());
    co_return core::fail(core::err_from_code(codes::e2e_unavailable));
  }

  core::Sticker sticker;
  if (collected) {
    sticker = std::move(collected->sticker);
  } else {
    auto reading = api_sticker_info(client, send.sticker_id);
    core::CoreResult<core::StickerInfo> info = co_await std::move(reading);
    if (!info) co_return core::fail(std::move(info).error());
    sticker = std::move(info->sticker);
  }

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
