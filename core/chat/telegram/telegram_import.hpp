#pragma once
// Copies a Telegram sticker set into a new pack of the person's own: the set is
// read through the Bot API with the person's bot token, each of its first 120
// stickers is downloaded and uploaded into the pack, and the page follows along
// through `sticker_import` events.

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/telegram/telegram_bot.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::chat {

inline constexpr std::uint32_t telegram_import_max_stickers = 120;

struct TelegramImportResult {
  core::StickerPack pack;
  std::uint32_t skipped = 0;  // the set's stickers not imported, those past the first 120 too
};

// The token is read once into wiped memory and the text handed in is
// overwritten at once. A pack into which nothing could be imported is deleted
// again.
boost::asio::awaitable<core::CoreResult<TelegramImportResult>> telegram_import_set(
    CoreClient& client, std::string link, std::string token, core::PackVisibility visibility,
    TelegramBase base);

}  // namespace zelto::chat
