/*
 * Describes each sticker command as a type that carries the command's name and its arguments, so
 * that the command's row and its handler meet through that type. `fields()` pairs the key the page
 * uses with the member that receives it and says whether it must be given. Commands that take
 * nothing, or just an id, use the shared `NoArgs` and `OnId` forms. The keys are written again in
 * the command rows, so a key changed here has to change there too.
 */
#pragma once
// The arguments of the sticker commands: one's own stickers, packs, sending a sticker, and
// picking, adding and importing sticker files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/records/sticker_pack.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// One's own stickers.

using StickersRefreshArgs = NoArgs<"stickers_refresh">;
using StickerInfoArgs = OnId<"sticker_info">;
using StickerDeleteArgs = OnId<"sticker_delete">;

struct StickerSetEmojiArgs {
  static constexpr std::string_view command = "sticker_set_emoji";
  core::Uuid id;
  std::string emoji;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("emoji", emoji)); }
};

// The order of `ids` is the message itself; nothing here sorts the list or looks for duplicates.
struct StickersReorderArgs {
  static constexpr std::string_view command = "stickers_reorder";
  std::vector<core::Uuid> ids;
  auto fields() { return arg::fields(arg::required("ids", ids)); }
};

// Packs.

using StickerPackArgs = OnId<"sticker_pack">;
using StickerPackDeleteArgs = OnId<"sticker_pack_delete">;

// One command for both directions: true adds the pack and false takes it out. The default only
// gives the member a definite value, as `on` is required.
struct StickerPackAddedArgs {
  static constexpr std::string_view command = "sticker_pack_added";
  core::Uuid id;
  bool on = false;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("on", on)); }
};

// `id` is the pack and `ids` the stickers in it, in the wanted order.
struct StickerPackOrderArgs {
  static constexpr std::string_view command = "sticker_pack_order";
  core::Uuid id;
  std::vector<core::Uuid> ids;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("ids", ids)); }
};

// Only what is given changes.
struct StickerPackUpdateArgs {
  static constexpr std::string_view command = "sticker_pack_update";
  core::Uuid id;
  // An argument not given stays empty, which differs from an empty text. A call with an id and the
  // visibility `shared` sets `visibility` and leaves `title` without a value, while a title of ""
  // is a value.
  std::optional<std::string> title;
  std::optional<core::PackVisibility> visibility;
  auto fields() {
    return arg::fields(arg::required("id", id), arg::optional("title", title),
                       arg::optional("visibility", visibility));
  }
};

struct StickerPackCreateArgs {
  static constexpr std::string_view command = "sticker_pack_create";
  std::string title;
  // The page must still give the visibility: the field is required, and this is only the value
  // before reading.
  core::PackVisibility visibility = core::PackVisibility::private_;
  auto fields() {
    return arg::fields(arg::required("title", title), arg::required("visibility", visibility));
  }
};

struct StickerPacksBrowseArgs {
  static constexpr std::string_view command = "sticker_packs_browse";
  // Without a query the member has no value, and it is passed on that way.
  std::optional<std::string> query;
  auto fields() { return arg::fields(arg::optional("query", query)); }
};

// Sending a sticker.

struct ChatSendStickerArgs {
  static constexpr std::string_view command = "chat_send_sticker";
  core::Uuid conversation_id;
  // The page supplies this id together with the conversation and the sticker; it is not made here.
  core::Uuid client_msg_id;
  core::Uuid sticker_id;
  // A record, not a plain value, so `fields()` names the function that reads it.
  chat::SendOptions options;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("clientMsgId", client_msg_id),
                       arg::required("stickerId", sticker_id),
                       arg::required("options", options, chat::send_options_read));
  }
};

// Picking, adding and importing sticker files.

using StickerPickArgs = NoArgs<"sticker_pick">;

struct StickerAddArgs {
  static constexpr std::string_view command = "sticker_add";
  core::Uuid pack_id;
  // Names the staged file that the add takes out of staging. It is a uuid, unlike the import's
  // argument of the same key, which is text.
  core::Uuid token;
  std::string emoji;
  auto fields() {
    return arg::fields(arg::required("packId", pack_id), arg::required("token", token),
                       arg::required("emoji", emoji));
  }
};

// `token` is the Telegram bot's token the person gives for the import.
struct StickerImportTelegramArgs {
  static constexpr std::string_view command = "sticker_import_telegram";
  std::string link;
  std::string token;
  core::PackVisibility visibility = core::PackVisibility::private_;
  auto fields() {
    return arg::fields(arg::required("link", link), arg::required("token", token),
                       arg::required("visibility", visibility));
  }
};

}  // namespace zelto::desktop
