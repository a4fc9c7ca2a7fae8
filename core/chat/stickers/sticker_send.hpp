#pragma once
// Sending a sticker. Into a plain chat it goes through the outbox as a message naming the
// sticker, shown as pending at once and posted right after. Into an encrypted chat only a sticker
// of one of the person's packs may go, as its file encrypted; this client has no engine to
// encrypt it yet, so such a send is refused before any file is fetched or anything is sent.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"

namespace zelto::chat {

struct StickerSend {
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  core::Uuid sticker_id;
  SendOptions options;
};

// In this order: "sticker.not_schedulable" for options with `send_at`; in an encrypted chat, or
// one whose encryption cannot be told, "sticker.add_pack_first" for a sticker in none of the
// person's packs, then "e2e.unavailable" (or the failure that hid the answer); in a plain chat
// the failure of reading a sticker that is in none of them, and "client.wrong_state" when the
// outbox holds the client message id already. The post's own outcome shows in the entry only.
boost::asio::awaitable<core::CoreResult<void>> chat_send_sticker(CoreClient& client,
                                                                 StickerSend send);

}  // namespace zelto::chat
