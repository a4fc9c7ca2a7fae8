/*
 * Turns the person's own files, or a whole Telegram set, into stickers through three task
 * commands. A pick opens the file dialog, measures the chosen files on the blocking pool and
 * stages those the rules keep; the page is answered the staged entries as an array. An add names
 * one staged entry by its token, takes it out of the shared staging registry and uploads it, so a
 * pick comes before it. The import goes through the Bot API and touches no staging. The add and
 * the import also need a ready core, which their handlers check before any coroutine starts.
 */
#include "desktop/commands/stickers/sticker_add_commands.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/chat/stickers/sticker_pick_rules.hpp"
#include "core/chat/stickers/sticker_upload.hpp"
#include "core/chat/telegram/telegram_import.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker_pack.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dialog_answer.hpp"
#include "desktop/commands/stickers/sticker_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/files/utf8_lossy.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;
using Paths = std::vector<std::filesystem::path>;

// The Telegram Bot API that a sticker set is imported from.
constexpr std::string_view telegram_bot_api_base = "https://api.telegram.org";

FileFilter sticker_filter() {
  return {"Stickers and pictures", {"png", "webp", "jpg", "jpeg", "gif", "tgs", "webm"}};
}

asio::awaitable<Paths> chosen_sticker_files(ShellContext& context, std::string window_label) {
  std::function<void(FileDialogs&, std::function<void(Paths)>)> ask =
      [window_label = std::move(window_label)](FileDialogs& dialogs,
                                               std::function<void(Paths)> chosen) {
        dialogs.open_filtered_files(window_label, sticker_filter(), std::move(chosen));
      };
  auto waiting = dialog_answer<Paths>(context, Paths{}, std::move(ask));
  co_return co_await std::move(waiting);
}

// The name as text ("" without a last component), its size (none when it cannot be read).
struct PickedFile {
  std::filesystem::path path;
  std::string name;
  std::optional<std::uint64_t> size;
};

// Runs on the blocking pool, since asking for a size touches the disk. Paths beyond
// `sticker_pick_max_files` are dropped from the end without an error; an empty list gives an empty
// list.
std::vector<PickedFile> read_picked(Paths paths) {
  if (paths.size() > chat::sticker_pick_max_files) paths.resize(chat::sticker_pick_max_files);
  std::vector<PickedFile> picked;
  for (auto& path : paths) {
    // The path is copied into the record, not moved, because the size is still read through `path`
    // below.
    PickedFile file{path, utf8_lossy(path.filename().native()), std::nullopt};
    std::error_code error;
    // The overload with an error code does not throw, so one unreadable file leaves its own size
    // empty and the others are still measured.
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (!error) file.size = size;
    picked.push_back(std::move(file));
  }
  return picked;
}

// The dialog, the disk work and the staging run strictly in that order. With no file chosen the
// loop has nothing to do and the page is answered `[]`, a success.
asio::awaitable<CommandOutcome> sticker_pick(ShellContext& context, std::string window_label) {
  Paths paths = co_await chosen_sticker_files(context, std::move(window_label));
  // `mutable` lets the job move its captured list out; without it the capture would be const and
  // the move would copy.
  auto job = [paths = std::move(paths)]() mutable { return read_picked(std::move(paths)); };
  std::vector<PickedFile> picked = co_await context.runtime.run_blocking(std::move(job));
  auto staging = context.states.staging();
  core::json::Writer writer;
  writer.begin_array();
  for (auto& file : picked) {
    // The size is tested first, so it is there when the rule reads it. Files left out are not
    // reported: of three chosen with one unreadable, the page gets at most two entries, in the
    // order chosen.
    if (!file.size || !chat::sticker_pick_keeps(file.name, *file.size)) continue;
    auto staged = staging->add(file.path, std::move(file.name), *file.size);
    // One failure to stage ends the whole pick: the page gets that error in place of the array
    // written so far.
    if (!staged) co_return command_failure(staged.error());
    write_json(writer, *staged);
  }
  writer.end_array();
  co_return RawJson::from_writer(writer.take());
}

// `core` is a parameter held by value, so the coroutine keeps the client and the session alive
// while the upload works with references to them.
asio::awaitable<CommandOutcome> sticker_add(std::shared_ptr<const ReadyCore> core,
                                            StagedEntry entry, core::Uuid pack_id,
                                            std::string emoji) {
  // Checked before any request, on the name and size recorded in the entry. It has to stay above
  // the upload, which moves the name and the source out.
  if (auto checked = chat::sticker_file_check(entry.name, entry.size); !checked) {
    co_return command_failure(checked.error());
  }
  auto uploading =
      chat::stickers_upload(*core->client, core->session->clock(), pack_id, std::move(entry.name),
                            std::move(emoji), std::move(entry.source));
  auto sticker = co_await std::move(uploading);
  if (!sticker) co_return command_failure(sticker.error());
  // The sticker is on the server by now, so the answer is its record whatever this reload comes
  // to. The reload is awaited first, so the page hears of the sticker only after it.
  auto reloading = chat::stickers_reload_mine(*core->client);
  co_await std::move(reloading);
  core::json::Writer writer;
  write_json(writer, *sticker);
  co_return RawJson::from_writer(writer.take());
}
// One awaited call does the whole import, so this reply comes only at its end, with the pack and
// what was skipped. The bot's token is moved into that call and not kept here.
asio::awaitable<CommandOutcome> sticker_import_telegram(std::shared_ptr<const ReadyCore> core,
                                                        std::string link, std::string token,
                                                        core::PackVisibility visibility) {
  auto importing = chat::telegram_import_set(*core->client, std::move(link), std::move(token),
                                             visibility, {std::string(telegram_bot_api_base), {}});
  auto imported = co_await std::move(importing);
  if (!imported) co_return command_failure(imported.error());
  core::json::Writer writer;
  writer.begin_object();
  writer.field("pack", imported->pack);
  writer.field("skipped", imported->skipped);
  writer.end_object();
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

// The states named in a row are those its handler uses: the pick needs staging alone and so works
// without a ready core, while the add needs both.
std::vector<CommandEntry> sticker_add_command_rows() {
  using namespace arg_rules;
  return {
      command_row<StickerAddArgs>(Runs::task, {S::core, S::staging},
                                  {uuid("packId"), uuid("token"), text("emoji")}),
      command_row<StickerPickArgs>(Runs::task, {S::staging}, {}),
      command_row<StickerImportTelegramArgs>(
          Runs::task, {S::core},
          {text("link"), text("token"), pick("visibility", {"private", "shared"})}),
  };
}

// The handlers keep a reference to `context`, so it must outlive the set returned here.
HandlerSet sticker_add_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<StickerPickArgs>(h, [&context](StickerPickArgs, CommandCall& call, Reply reply) {
    // The label is copied into the coroutine's own parameter, so the task does not depend on
    // `call` after the handler returns.
    answer_from_task(context.runtime, std::move(reply),
                     sticker_pick(context, call.invocation.window_label));
  });
  add_command<StickerAddArgs>(h, [&context](StickerAddArgs args, CommandCall&, Reply reply) {
    // The core is checked before the entry is taken, so a call that comes too early leaves the
    // staged file in place and the same token can be used again.
    auto core = ready_core(context.states);
    if (!core) return reply.fail(command_error_json(core.error()));
    // Out of the registry from here on, whatever the outcome: a failed file is picked again.
    auto entry = context.states.staging()->take(args.token);
    if (!entry) return reply.fail(command_error_json(CommandError::from(entry.error())));
    answer_from_task(
        context.runtime, std::move(reply),
        sticker_add(*core, std::move(entry).value(), args.pack_id, std::move(args.emoji)));
  });
  add_command<StickerImportTelegramArgs>(
      h, [&context](StickerImportTelegramArgs args, CommandCall&, Reply reply) {
        auto core = ready_core(context.states);
        if (!core) return reply.fail(command_error_json(core.error()));
        answer_from_task(context.runtime, std::move(reply),
                         sticker_import_telegram(*core, std::move(args.link), std::move(args.token),
                                                 args.visibility));
      });
  return h;
}

}  // namespace zelto::desktop
