/*
 * Answers the page's commands about local files: reading the upload limits, staging bytes or
 * picked files, unstaging one, saving a received attachment and showing it in the file manager.
 * The rows declare the arguments and shared states a command needs, and the handlers bind the same
 * argument types to the code that answers. Short commands reply inside the handler; those that
 * wait on a dialog, a download or the disk run as coroutines whose outcome goes to the reply. A
 * save records its path in the staging and a reveal looks it up there, so the save has to come
 * first. Window drags send events to the page instead of answering a command.
 */
#include "desktop/commands/files/file_local_commands.hpp"

#include <charconv>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

#include "core/base/error_codes.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dialog_answer.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/files/file_checks.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/file_reveal.hpp"
#include "desktop/files/percent_decode_lossy.hpp"
#include "desktop/files/save_copy.hpp"
#include "desktop/files/save_name.hpp"
#include "desktop/files/stage_paths.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

// 50 MiB (50 * 1,048,576 bytes), the ceiling for bytes sent by the page itself. It holds for voice
// notes too, which skip the limits of the core. A body of exactly this size still passes.
constexpr std::uint64_t stage_bytes_cap = 52'428'800;
constexpr std::string_view drag_event = "qz://drag";

using Paths = std::vector<std::filesystem::path>;

RawJson written_bool(bool value) { return RawJson::from_writer(value ? "true" : "false"); }

// Works for a type that has a `write_json` overload; a new kind of answer needs that overload and
// no change here.
template <class T>
RawJson written(const T& value) {
  core::json::Writer writer;
  write_json(writer, value);
  return RawJson::from_writer(writer.take());
}

// A header value the page may send as it stands: visible ASCII and tabs only.
bool plain_header_text(std::string_view value) {
  for (const char c : value) {
    // Taken as unsigned, a byte of a UTF-8 sequence such as 0xC3 counts as 195 and fails the upper
    // bound. DEL (0x7F) fails it too.
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return false;
  }
  // An empty value gets here as well, since it has no byte to refuse.
  return true;
}

// Runs wholly inside the handler and replies once on each path. The size tests come first, so an
// empty or oversized body is refused before its name is decoded or the limits are read.
void files_stage_bytes(ShellContext& context, RawRequest request, Reply reply) {
  // A JSON argument object carries no bytes to stage.
  if (!request.bytes_payload) {
    reply.fail(command_error_json(CommandError::from_code(core::codes::file_unreadable)));
    return;
  }
  const std::uint64_t size = request.body.size();
  if (size == 0)
    return reply.fail(command_error_json(CommandError::from_code(core::codes::file_empty)));
  if (size > stage_bytes_cap)
    return reply.fail(command_error_json(CommandError::from_code(core::codes::file_too_large)));
  // The name arrives percent-encoded: "a%20b.txt" becomes "a b.txt". A missing name, or one with
  // bytes outside plain header text, is not decoded at all and becomes "file", which has no
  // extension.
  std::string name = request.name && plain_header_text(*request.name)
                         ? percent_decode_lossy(*request.name)
                         : std::string("file");
  // A voice recording skips the core's size limit and the blocked extensions; here only the fixed
  // cap above applies to it. Any other kind gets both checks.
  if (request.kind != "voice") {
    const core::UploadLimits limits = files_current_limits(context.states);
    if (size > limits.max_file_bytes)
      return reply.fail(command_error_json(CommandError::from_code(core::codes::file_too_large)));
    if (file_ext_in_list(limits.blocked_extensions, name)) {
      return reply.fail(
          command_error_json(CommandError::from_code(core::codes::file_type_blocked)));
    }
  }
  // The body is moved into a shared, read-only buffer without copying the bytes. `request.body`
  // must not be read after this, which is why the size was taken beforehand.
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(request.body));
  auto staged = context.states.staging()->add(StagedBytes(std::move(bytes)), std::move(name), size);
  // The staging can still refuse the entry after all the checks here, and its own error is what
  // the page then gets.
  if (!staged) return reply.fail(command_error_json(CommandError::from(staged.error())));
  reply.ok(written(*staged));
}

boost::asio::awaitable<Paths> chosen_files(ShellContext& context, std::string window_label) {
  // The dialog reports through a callback; `dialog_answer` gives this coroutine something to await
  // instead. The empty list passed along with it stands for no choice.
  std::function<void(FileDialogs&, std::function<void(Paths)>)> ask =
      [window_label = std::move(window_label)](FileDialogs& dialogs,
                                               std::function<void(Paths)> chosen) {
        dialogs.open_files(window_label, std::move(chosen));
      };
  Paths none;
  auto waiting = dialog_answer<Paths>(context, std::move(none), std::move(ask));
  co_return co_await std::move(waiting);
}

using MaybePath = std::optional<std::filesystem::path>;

// The save dialog, starting in the desktop's download folder when it has one.
boost::asio::awaitable<MaybePath> chosen_save_path(ShellContext& context, std::string window_label,
                                                   std::string proposed_name) {
  std::function<void(FileDialogs&, std::function<void(MaybePath)>)> ask =
      [window_label = std::move(window_label), proposed_name = std::move(proposed_name)](
          FileDialogs& dialogs, std::function<void(MaybePath)> chosen) {
        SaveDialogRequest request{proposed_name, std::nullopt};
        // GLib returns null when the desktop has no download folder configured, and the request
        // then keeps its empty start folder. The string belongs to GLib, so it is copied into a
        // path and must not be freed.
        if (const gchar* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
          request.start_folder = std::filesystem::path(downloads);
        }
        dialogs.save_file(window_label, request, std::move(chosen));
      };
  MaybePath none;
  auto waiting = dialog_answer<MaybePath>(context, std::move(none), std::move(ask));
  co_return co_await std::move(waiting);
}

// Asks for the target before downloading, so a cancelled dialog starts no transfer; it answers
// false, which is not a failure. The shared pointer keeps the core alive while the dialog is open
// and the download runs.
boost::asio::awaitable<CommandOutcome> file_save(ShellContext& context,
                                                 std::shared_ptr<const ReadyCore> core,
                                                 std::string window_label, core::Uuid attachment,
                                                 std::string filename) {
  std::string proposed = file_save_clean_name(filename);
  MaybePath chosen =
      co_await chosen_save_path(context, std::move(window_label), std::move(proposed));
  if (!chosen) co_return written_bool(false);
  auto downloading = chat::files_download(*core->client, core->files, attachment);
  auto source = co_await std::move(downloading);
  if (!source) co_return command_failure(source.error());
  // The paths are copied into the job because `chosen` is needed again after it, for the record of
  // the save. The copy itself is disk work and so goes to the blocking pool.
  auto job = [source = *source, target = *chosen]() -> core::Result<void, core::CoreError> {
    return save_copy(source, target);
  };
  auto saved = co_await context.runtime.run_blocking(std::move(job));
  if (!saved) co_return command_failure(saved.error());
  // Recorded only once the copy has succeeded, so a failed save leaves no new path here.
  // `file_reveal` finds the file by this attachment id.
  context.states.staging()->record_saved(attachment, *chosen);
  co_return written_bool(true);
}

// A slow file manager holds the bus call for seconds: it waits on the blocking pool, never on the
// main thread or a runtime thread.
boost::asio::awaitable<CommandOutcome> file_reveal(ShellContext& context, core::Uuid attachment) {
  auto saved = context.states.staging()->saved_path(attachment);
  if (!saved) co_return core::fail(CommandError::from_code(core::codes::file_not_saved));
  auto job = [path = *saved] { return reveal_file(path); };
  const bool shown = co_await context.runtime.run_blocking(std::move(job));
  // When the file manager could not show the path, the page gets the same code as for an
  // attachment with no saved path, so it has one case to handle.
  if (!shown) co_return core::fail(CommandError::from_code(core::codes::file_not_saved));
  co_return RawJson();
}

// The limits are read after the dialog closes, so the files are held to those in force at that
// moment and not to those from when it opened. An empty choice takes the same way through
// `stage_paths`.
boost::asio::awaitable<CommandOutcome> files_pick(ShellContext& context, std::string window_label) {
  Paths paths = co_await chosen_files(context, std::move(window_label));
  auto staging = context.states.staging();
  core::UploadLimits limits = files_current_limits(context.states);
  // The job keeps its own handle on the staging and owns the limits and paths, so it leans on no
  // local of this coroutine. `paths` is empty after the move.
  auto job = [staging, limits = std::move(limits), paths = std::move(paths)] {
    return stage_paths(*staging, limits, paths);
  };
  PickResult result = co_await context.runtime.run_blocking(std::move(job));
  co_return written(result);
}

// JSON's number for a pointer position.
void write_position(core::json::Writer& writer, double x, double y) {
  for (auto [key, value] : {std::pair{"x", x}, std::pair{"y", y}}) {
    // The shortest form of a double that reads back unchanged takes at most 24 characters, so 32
    // are enough and the error code is not looked at. 12.5 is written as 12.5 and 3.0 as 3,
    // whatever the locale. The value has to be finite, as JSON has no infinity or NaN.
    char text[32];
    auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    writer.key(key);
    writer.raw(std::string_view(text, static_cast<std::size_t>(end - text)));
  }
}

// Calls `fields` before returning, so callers may capture their locals by reference. The braces
// are written here; a callback adds fields only.
void emit_drag(ShellContext& context, const std::function<void(core::json::Writer&)>& fields) {
  core::json::Writer writer;
  writer.begin_object();
  fields(writer);
  writer.end_object();
  context.emit(std::string(drag_event), RawJson::from_writer(writer.take()));
}

boost::asio::awaitable<void> files_drop_task(ShellContext& context, Paths paths, double x,
                                             double y) {
  auto staging = context.states.staging();
  // A drop is not a command, so no dispatcher has checked the shared states for it. Without a
  // staging the task ends and the page gets no "dropped" event.
  if (!staging) co_return;
  core::UploadLimits limits = files_current_limits(context.states);
  auto job = [staging, limits = std::move(limits), paths = std::move(paths)] {
    return stage_paths(*staging, limits, paths);
  };
  PickResult result = co_await context.runtime.run_blocking(std::move(job));
  // Sent after the staging work is done, so the event can carry its result. The position is the
  // one from the moment of the drop, kept in the coroutine's own parameters.
  emit_drag(context, [&](core::json::Writer& writer) {
    writer.field("kind", std::string_view("dropped"));
    write_pick_fields(writer, result);
    write_position(writer, x, y);
  });
}

}  // namespace

core::UploadLimits files_current_limits(const SharedStates& states) {
  auto core = states.core();
  // A core that exists but is not ready falls through to the built-in limits, the same as no core
  // at all.
  if (core && core->ready()) return core->ready()->client->upload_limits().get();
  return core::upload_limits_default();
}

// The callbacks hold the context by reference, so it must outlive the sink and also any drop task
// still running.
FileDragSink file_drag_sink(ShellContext& context) {
  FileDragSink sink;
  sink.enter = [&context](Paths paths, double x, double y) {
    // While files hover, the page learns their number and position only; nothing is staged before
    // the drop.
    emit_drag(context, [&](core::json::Writer& writer) {
      writer.field("kind", std::string_view("over"));
      writer.field("count", static_cast<std::uint64_t>(paths.size()));
      write_position(writer, x, y);
    });
  };
  sink.move = [&context](double x, double y) {
    emit_drag(context, [&](core::json::Writer& writer) {
      writer.field("kind", std::string_view("move"));
      write_position(writer, x, y);
    });
  };
  sink.leave = [&context] {
    emit_drag(context,
              [](core::json::Writer& writer) { writer.field("kind", std::string_view("leave")); });
  };
  sink.drop = [&context](Paths paths, double x, double y) {
    // The callback only starts the task and returns; the "dropped" event follows later.
    context.runtime.spawn(files_drop_task(context, std::move(paths), x, y));
  };
  return sink;
}

// Rows marked `Runs::main` belong to handlers that reply directly, those marked `Runs::task` to
// handlers that use `answer_from_task`. Naming `S::staging` matters: the handlers use the staging
// without a null test.
std::vector<CommandEntry> file_local_command_rows() {
  using namespace arg_rules;
  return {
      // `files_limits` reaches the core through the shared state itself: without a working core
      // it answers the built-in limits.
      command_row<FilesLimitsArgs>(Runs::main, {}, {}),
      command_row<FilesStageBytesArgs>(Runs::main, {S::staging},
                                       {req("request", ArgType::raw_request)}),
      command_row<FilesUnstageArgs>(Runs::main, {S::staging}, {uuid("token")}),
      command_row<FileRevealArgs>(Runs::task, {S::staging}, {uuid("attachmentId")}),
      command_row<FileSaveArgs>(Runs::task, {S::core, S::staging},
                                {uuid("attachmentId"), text("filename")}),
      command_row<FilesPickArgs>(Runs::task, {S::staging}, {}),
  };
}

HandlerSet file_local_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<FilesLimitsArgs>(h, [&context](FilesLimitsArgs, CommandCall&, Reply reply) {
    reply.ok(written(files_current_limits(context.states)));
  });
  add_command<FilesStageBytesArgs>(
      h, [&context](FilesStageBytesArgs args, CommandCall&, Reply reply) {
        files_stage_bytes(context, std::move(args.request), std::move(reply));
      });
  add_command<FilesUnstageArgs>(h, [&context](FilesUnstageArgs args, CommandCall&, Reply reply) {
    // Whether or not it was staged, it is not any more.
    (void)context.states.staging()->take(args.token);
    reply.ok(RawJson());
  });
  add_command<FilesPickArgs>(h, [&context](FilesPickArgs, CommandCall& call, Reply reply) {
    answer_from_task(context.runtime, std::move(reply),
                     files_pick(context, call.invocation.window_label));
  });
  add_command<FileSaveArgs>(h, [&context](FileSaveArgs args, CommandCall& call, Reply reply) {
    // A registered core may still not be ready, so that is settled here, before a dialog opens.
    // The task then gets its own share of the core.
    auto core = ready_core(context.states);
    if (!core) return reply.fail(command_error_json(core.error()));
    answer_from_task(context.runtime, std::move(reply),
                     file_save(context, *core, call.invocation.window_label, args.attachment_id,
                               std::move(args.filename)));
  });
  add_command<FileRevealArgs>(h, [&context](FileRevealArgs args, CommandCall&, Reply reply) {
    answer_from_task(context.runtime, std::move(reply), file_reveal(context, args.attachment_id));
  });
  return h;
}

}  // namespace zelto::desktop
