/*
 * Copies one Telegram sticker set into a newly created pack. telegram_import_set gets the set's
 * name from the link, checks the token, reads the set, creates the pack and then awaits import_one
 * for one sticker after another, sending a progress event after each. When a sticker fails,
 * stops_the_import decides whether it is skipped or the loop ends. A pack that received nothing is
 * deleted again; one with at least one sticker is kept and returned as a success, even after an
 * early stop.
 */
#include "core/chat/telegram/telegram_import.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <openssl/crypto.h>

#include "base/utf8_valid.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_packs.hpp"
#include "core/chat/stickers/sticker_upload.hpp"
#include "core/chat/telegram/telegram_links.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
namespace codes = core::codes;

constexpr std::string_view log_target = "telegram";
constexpr std::size_t title_max_chars = 64;
constexpr std::string_view fallback_emoji = "\U0001F642";

// The command's copy of the token goes as soon as the checked one is made.
struct WipedOnExit {
  // A reference, so the guard must be destroyed before the string it wipes.
  std::string& text;
  ~WipedOnExit() {
    // The overwrite has to come first: after clear() the size is 0 and nothing would be wiped.
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
    text.shrink_to_fit();
  }
};

// Counts decoded characters, not bytes, so the cut does not split one: two characters of "añb" are
// three bytes. A decoded length of 0 is taken as one byte, otherwise the loop would stand still.
std::string first_chars(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) {
    const std::size_t length = base::utf8_decode_at(text, at).length;
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at));
}

// The failures after which no further sticker can be expected to get through.
bool stops_the_import(const core::CoreError& error) {
  if (error.is<core::CoreError::Offline>() || error.is<core::CoreError::Timeout>() ||
      error.is<core::CoreError::WrongState>()) {
    return true;
  }
  const std::string_view code = core::err_code(error);
  for (std::string_view stop :
       {codes::telegram_busy, codes::telegram_unreachable, codes::telegram_token_invalid,
        codes::sticker_pack_full, codes::sticker_pack_not_found, codes::auth_unauthenticated,
        codes::auth_session_revoked}) {
    if (code == stop) return true;
  }
  // Whatever is not listed, such as sticker_too_large, costs that one sticker and the import goes
  // on.
  return false;
}

// The animated flag is tested first and wins if both are set.
std::string upload_name_of(const TgSticker& sticker) {
  if (sticker.is_animated) return "sticker.tgs";
  if (sticker.is_video) return "sticker.webm";
  return "sticker.webp";
}

void deliver_progress(CoreClient& client, std::uint32_t done, std::uint32_t total) {
  client.sink().notify_on_client_event(ClientEvent{events::StickerImport{done, total}});
}

// One sticker from the Bot API into the pack.
asio::awaitable<core::CoreResult<void>> import_one(CoreClient& client, const TelegramBot& bot,
                                                   const core::Uuid& pack_id,
                                                   const TgSticker& sticker) {
  // A missing emoji and one of white space alone both end up as the fallback.
  std::string emoji(core::trim_white_space(sticker.emoji ? *sticker.emoji : std::string_view()));
  if (emoji.empty()) emoji = fallback_emoji;
  auto asking = telegram_call<TgFile>(bot, "getFile", "file_id", sticker.file_id);
  auto file = co_await std::move(asking);
  if (!file) co_return core::fail(std::move(file).error());
  // telegram_unreachable is among the stopping codes, so a reply without a path ends the whole
  // import.
  if (!file->file_path)
    co_return core::fail(core::CoreError::api_local(codes::telegram_unreachable));
  // The announced size is optional and only saves a pointless download; telegram_download counts
  // the real bytes itself.
  if (file->file_size && *file->file_size > telegram_file_max_bytes) {
    co_return core::fail(core::CoreError::api_local(codes::sticker_too_large));
  }
  // Must come before the download, which puts the path into the address as it stands. The code
  // returned is not a stopping one, so only this sticker is left out.
  if (telegram_file_path_unsafe(*file->file_path)) {
    co_return core::fail(core::CoreError::api_local(codes::sticker_too_large));
  }
  auto downloading = telegram_download(bot, *file->file_path);
  auto bytes = co_await std::move(downloading);
  if (!bytes) co_return core::fail(std::move(bytes).error());
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes->begin(), bytes->end());
  bytes->clear();
  auto uploading =
      stickers_upload(client, client.session().clock(), pack_id, upload_name_of(sticker),
                      std::move(emoji), core::StagedSource(std::move(shared)));
  auto uploaded = co_await std::move(uploading);
  if (!uploaded) co_return core::fail(std::move(uploaded).error());
  co_return core::CoreResult<void>{};
}

}  // namespace

asio::awaitable<core::CoreResult<TelegramImportResult>> telegram_import_set(
    CoreClient& client, std::string link, std::string token, core::PackVisibility visibility,
    TelegramBase base) {
  auto set_name = telegram_set_name_from_link(link);
  // An optional, so that the result can be made inside the block below and still be there after
  // the token's plain copy is wiped.
  std::optional<core::CoreResult<base::SecretString>> checked;
  {
    const WipedOnExit wiping{token};
    // Returned from inside the block, so the token is wiped for a bad link too; a bad link is also
    // reported ahead of a bad token.
    if (!set_name) co_return core::fail(std::move(set_name).error());
    checked.emplace(telegram_check_token(token));
  }
  if (!*checked) co_return core::fail(std::move(*checked).error());
  auto made = telegram_bot_make(client.session().executor(), base, std::move(*checked).value());
  if (!made) co_return core::fail(std::move(made).error());
  const TelegramBot bot = std::move(made).value();

  auto reading = telegram_call<TgSet>(bot, "getStickerSet", "name", *set_name);
  auto set = co_await std::move(reading);
  if (!set) co_return core::fail(std::move(set).error());
  // A set that states no type is let through.
  if (set->sticker_type && *set->sticker_type != "regular") {
    co_return core::fail(core::CoreError::api_local(codes::telegram_not_stickers));
  }
  if (set->stickers.empty())
    co_return core::fail(core::CoreError::api_local(codes::telegram_pack_not_found));
  // Trimmed before it is cut, so leading blanks do not use up the 64 characters.
  std::string title = first_chars(core::trim_white_space(set->title), title_max_chars);

  // Created only once the set has been read and found usable, so the refusals above leave no pack
  // behind.
  auto creating = stickers_create_pack(client, std::move(title), "telegram", visibility);
  auto created = co_await std::move(creating);
  if (!created) co_return core::fail(std::move(created).error());
  const core::StickerPack pack = std::move(created).value();

  // The cap is applied in size_t, before the value is narrowed.
  const std::uint32_t total = static_cast<std::uint32_t>(
      std::min<std::size_t>(set->stickers.size(), telegram_import_max_stickers));
  std::uint32_t done = 0;
  std::uint32_t imported = 0;
  std::optional<core::CoreError> stopped;
  deliver_progress(client, done, total);
  for (std::uint32_t i = 0; i < total; ++i) {
    auto importing = import_one(client, bot, pack.id, set->stickers[i]);
    auto outcome = co_await std::move(importing);
    if (outcome) {
      ++imported;
    } else if (stops_the_import(outcome.error())) {
      core::log::info(log_target, "telegram import stopped",
                      {{"code", core::err_code(outcome.error())}});
      // Leaves the loop before `done` is raised, so the sticker that caused the stop is not
      // reported as dealt with.
      stopped = std::move(outcome).error();
      break;
    } else {
      core::log::info(log_target, "a telegram sticker was not taken",
                      {{"code", core::err_code(outcome.error())}});
    }
    // Counts stickers tried, taken or not, so the progress reaches `total` even when some were
    // skipped.
    ++done;
    deliver_progress(client, done, total);
  }

  if (imported == 0) {
    // The outcome of the deletion is ignored: the caller gets the reason for the failed import
    // instead.
    auto deleting = stickers_delete_pack(client, pack.id);
    (void)co_await std::move(deleting);
    if (stopped) co_return core::fail(std::move(*stopped));
    co_return core::fail(core::CoreError::api_local(codes::telegram_nothing_imported));
  }
  auto reloading = stickers_reload_mine(client);
  co_await std::move(reloading);
  auto fetching = stickers_fetch_pack(client, pack.id);
  auto fetched = co_await std::move(fetching);
  // If the fresh copy cannot be fetched, the pack as it was at creation is returned rather than
  // failing an import that worked.
  TelegramImportResult result{fetched ? std::move(fetched).value() : pack, 0};
  // Taken from the whole set, not from `total`, so stickers beyond the cap and those not reached
  // after a stop count as well: 10 imported from a set of 30 gives 20.
  result.skipped = static_cast<std::uint32_t>(set->stickers.size() - imported);
  co_return result;
}

}  // namespace zelto::chat
