/*
 * Lets the user pick sticker files in a dialog and stages the suitable ones, answering with a JSON
 * array of the staged entries. The dialog's paths are first capped and measured on a blocking
 * worker, then filtered by name and size, and only then added to the staging. An empty choice runs
 * through the same steps and answers an empty array.
 */
#include "desktop/commands/sticker_add_commands.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/stickers/sticker_pick_rules.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dialog_answer.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/files/utf8_lossy.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;
using Paths = std::vector<std::filesystem::path>;

FileFilter sticker_filter() {
  return {"Stickers and pictures", {"png", "webp", "jpg", "jpeg", "gif", "tgs", "webm"}};
}

asio::awaitable<Paths> chosen_sticker_files(ShellContext& context, std::string window_label) {
  // The label is moved into the closure, so it is still there when the dialog is opened.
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

std::vector<PickedFile> read_picked(Paths paths) {
  // Keeps the first files in the order given and drops the rest silently, before any disk access.
  if (paths.size() > chat::sticker_pick_max_files) paths.resize(chat::sticker_pick_max_files);
  std::vector<PickedFile> picked;
  for (auto& path : paths) {
    PickedFile file{path, utf8_lossy(path.filename().native()), std::nullopt};
    std::error_code error;
    // The error_code overload reports a missing or unreadable file without throwing. Its return
    // value is meaningless on error, so size is stored only after the check.
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (!error) file.size = size;
    picked.push_back(std::move(file));
  }
  return picked;
}

asio::awaitable<CommandOutcome> sticker_pick(ShellContext& context, std::string window_label) {
  Paths paths = co_await chosen_sticker_files(context, std::move(window_label));
  // The lambda is mutable because it moves the captured paths out, so it can do its work only
  // once.
  auto job = [paths = std::move(paths)]() mutable { return read_picked(std::move(paths)); };
  std::vector<PickedFile> picked = co_await context.runtime.run_blocking(std::move(job));
  auto staging = context.states.staging();
  core::json::Writer writer;
  writer.begin_array();
  for (auto& file : picked) {
    // Unsuitable files are skipped without an error, so the answer may be shorter than the choice.
    if (!file.size || !chat::sticker_pick_keeps(file.name, *file.size)) continue;
    auto staged = staging->add(file.path, std::move(file.name), *file.size);
    // A staging error, by contrast, ends the whole command and discards the array written so far.
    if (!staged) co_return command_failure(staged.error());
    write_json(writer, *staged);
  }
  writer.end_array();
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

HandlerSet sticker_add_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  // The context is captured by reference, so it must outlive the handler set.
  handlers["sticker_pick"] = [&context](CommandCall call, Reply reply) {
    answer_from_task(context.runtime, std::move(reply),
                     sticker_pick(context, call.invocation.window_label));
  };
  return handlers;
}

}  // namespace zelto::desktop
