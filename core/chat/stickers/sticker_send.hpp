#pragma once
// Sending a sticker. Into a plain chat it goes through the outbox as a message naming the
// sticker, shown as pending at once and posted right after. Into an encrypted chat only a sticker
// of one of the person's packs may go, as its file: padded, encrypted and sent through the
// engine's file send, fetched among decoys of its pack when the image cache lacks it.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/files/file_memory.hpp"

namespace zelto::chat {

struct StickerSend {
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  core::Uuid sticker_id;
  SendOptions options;
};

// In this order: "sticker.not_schedulable" for options with `send_at`; the failure of starting
// or telling the chat's encryption; in an encrypted chat "sticker.add_pack_first" for a sticker in
// none of the person's packs, the failure of fetching its file ("sticker.not_found" when none
// came) and that of the encrypted file send; in a plain chat the failure of reading a sticker
// that is in none of them, and "client.wrong_state" when the outbox holds the client message id
// already. The post's own outcome shows in the entry only. `memory` keeps the sticker files.
boost::asio::awaitable<core::CoreResult<void>> chat_send_sticker(CoreClient& client,
                                                                 FileMemory& memory,
                                                                 StickerSend send);

}  // namespace zelto::chat
