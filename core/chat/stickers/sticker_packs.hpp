#pragma once
// Sticker packs on the server: making, reading, changing and deleting one, adding it to the
// picker or taking it out, ordering its stickers and searching the shared packs. Every request is
// an authorised call; `{id}` is the lower-case hyphenated UUID.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::chat {

// POST v1/sticker-packs {"title","visibility","source"} with the checked title; a refused title
// fails before anything else, also when nobody is signed in. Does not reload the sticker state:
// the callers decide that.
boost::asio::awaitable<core::CoreResult<core::StickerPack>> stickers_create_pack(
    CoreClient& client, std::string title, std::string source, core::PackVisibility visibility);

// GET v1/sticker-packs/{id}; changes nothing here.
boost::asio::awaitable<core::CoreResult<core::StickerPack>> stickers_fetch_pack(CoreClient& client,
                                                                                core::Uuid pack_id);

// DELETE v1/sticker-packs/{id}, then, after a success only, reloads the sticker state before it
// returns.
boost::asio::awaitable<core::CoreResult<void>> stickers_delete_pack(CoreClient& client,
                                                                    core::Uuid pack_id);

// PATCH v1/sticker-packs/{id} with the given fields only ({} with neither); a given title is
// checked first and a refused one sends nothing. Reloads after a success.
boost::asio::awaitable<core::CoreResult<core::StickerPack>> stickers_update_pack(
    CoreClient& client, core::Uuid pack_id, std::optional<std::string> title,
    std::optional<core::PackVisibility> visibility);

// PUT (on) or DELETE (off) v1/sticker-packs/{id}/added, no body. Reloads after a success.
boost::asio::awaitable<core::CoreResult<void>> stickers_set_pack_added(CoreClient& client,
                                                                       core::Uuid pack_id, bool on);

// PUT v1/sticker-packs/{id}/order {"ids"} with the ids as given, repeats and all. Reloads after
// a success and answers the server's pack.
boost::asio::awaitable<core::CoreResult<core::StickerPack>> stickers_order_pack(
    CoreClient& client, core::Uuid pack_id, std::vector<core::Uuid> sticker_ids);

// GET v1/sticker-packs, with `q` (trimmed) only for a query that is not blank. Stores nothing.
boost::asio::awaitable<core::CoreResult<std::vector<core::StickerPack>>> stickers_browse_packs(
    CoreClient& client, std::optional<std::string> query);

}  // namespace zelto::chat
