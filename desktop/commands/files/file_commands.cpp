/*
 * Tells the page which attachments are already on this device, downloads one, and cancels a
 * download. The first two run as tasks that hold the core; the cancel does its work in the handler
 * and replies at once. The cached lookup first collects its sources in the coroutine, then hands
 * them to one blocking job that owns them and builds the JSON.
 */
#include "desktop/commands/files/file_commands.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/chat/files/file_download.hpp"
#include "core/e2e/history/e2e_files.hpp"
#include "core/store/cached_files.hpp"
#include "core/store/file_cache.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

// The context is a reference that is used after a suspension, so it must outlive the task; the
// core and the ids are owned by the coroutine.
boost::asio::awaitable<CommandOutcome> files_cached(ShellContext& context,
                                                    std::shared_ptr<const ReadyCore> core,
                                                    std::vector<core::Uuid> ids) {
  core::CachedFilesSources sources;
  // An encrypted chat's attachment is cached when its decrypted copy is there.
  sources.is_e2e_attachment = [client = core->client](const core::Uuid& id) {
    return client->e2e_attachments().contains(id);
  };
  // Without an engine, decrypted_copies keeps the default that the sources struct gives it.
  if (core->e2e) {
    const e2e::E2eEngine& engine = core->e2e->engine();
    // The user id is copied out inside the callback, so nothing refers to the open account's
    // record afterwards. With no account open the result is empty, and the lookup below receives
    // it that way.
    std::optional<core::Uuid> user = engine.open_account.with(
        [](const std::optional<e2e::OpenAccountKey>& open) -> std::optional<core::Uuid> {
          return open ? std::optional<core::Uuid>(open->user) : std::nullopt;
        });
    // Root and user are captured as values, a snapshot from before the job starts; an account
    // opened later does not change this answer.
    sources.decrypted_copies =
        [root = engine.account_root(),
         user](const std::vector<core::Uuid>& asked) -> std::optional<std::vector<core::Uuid>> {
      return e2e::e2e_files_cached_ids(root, user, asked);
    };
  }
  sources.cache = core::file_cache_from_config(core->config);
  // If no current user is obtained, cache_account keeps its default and the lookup still runs; the
  // page gets an answer, not an error.
  if (auto me = co_await core::session_current_me(*core->session)) sources.cache_account = me->id;
  // Ids and sources are moved in, so they must be complete by now and are not to be read again
  // below.
  auto job = [ids = std::move(ids), sources = std::move(sources)] {
    return core::cached_files_json(core::cached_files(ids, sources));
  };
  std::string answer = co_await context.runtime.run_blocking(std::move(job));
  co_return RawJson::from_writer(std::move(answer));
}

// Null once the complete file is at hand; the page is not told where it is.
boost::asio::awaitable<CommandOutcome> file_fetch(std::shared_ptr<const ReadyCore> core,
                                                  core::Uuid attachment) {
  auto downloading = chat::files_download(*core->client, core->files, attachment);
  auto path = co_await std::move(downloading);
  if (!path) co_return command_failure(path.error());
  co_return RawJson();
}

}  // namespace

std::vector<CommandEntry> file_command_rows() {
  using namespace arg_rules;
  // The cancel is the one row that runs on main, matching its handler, which starts no task.
  return {
      command_row<FilesCachedArgs>(Runs::task, {S::core},
                                   {req("attachmentIds", ArgType::uuid_list)}),
      command_row<FileCancelDownloadArgs>(Runs::main, {S::core}, {uuid("attachmentId")}),
      command_row<FileFetchArgs>(Runs::task, {S::core}, {uuid("attachmentId")}),
  };
}

HandlerSet file_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<FilesCachedArgs>(h, [&context](FilesCachedArgs args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // Passing the shared pointer by value gives the task its own hold on the core after this
    // handler returns.
    answer_from_task(context.runtime, std::move(reply),
                     files_cached(context, *core, std::move(args.attachment_ids)));
  });
  add_command<FileFetchArgs>(h, [&context](FileFetchArgs args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) return reply.fail(command_error_json(core.error()));
    answer_from_task(context.runtime, std::move(reply), file_fetch(*core, args.attachment_id));
  });
  add_command<FileCancelDownloadArgs>(
      h, [&context](FileCancelDownloadArgs args, CommandCall&, Reply reply) {
        auto core = ready_core(context.states);
        if (!core) return reply.fail(command_error_json(core.error()));
        chat::files_cancel_download(*(*core)->files, args.attachment_id);
        // Null means only that the cancel was requested; the handler looks at no result from it.
        reply.ok(RawJson());
      });
  return h;
}

}  // namespace zelto::desktop
