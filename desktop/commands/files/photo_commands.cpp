/*
 * Lets a person pick a picture and make it the photo of their account, a conversation or a space,
 * or remove that photo. Picking only checks and stages the file; setting takes the staged entry,
 * uploads it, waits for the server's scan and then attaches it to the target. Setting and removing
 * go through the same request function and, once the server has agreed, the same refresh. For the
 * account's own photo the server's answer is also written into the session's auth state.
 */
#include "desktop/commands/files/photo_commands.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/files/scan_wait.hpp"
#include "core/chat/files/upload_whole.hpp"
#include "core/chat/list/chat_details.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/spaces/space_refresh.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"
#include "core/session/auth_state_replace_me.hpp"
#include "core/session/authorized_call.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dialog_answer.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/files/utf8_lossy.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;
using MaybePath = std::optional<std::filesystem::path>;

// Five tries leave room for four waits, each double the one before: 400, 800, 1600 and 3200 ms, so
// 6 seconds of waiting at most, besides the requests themselves.
constexpr int photo_put_attempts = 5;
constexpr std::chrono::milliseconds photo_put_first_wait{400};

// The signed-in person's record as the server answered it replaces the one in the auth state
// only while the same person is signed in.
asio::awaitable<void> replace_me(core::AccountSession& session, core::Me me) {
  // The lock is held from the comparison of ids to the replacement, so the signed-in person cannot
  // change in between.
  auto guard = co_await core::session_lock(session);
  const core::AuthState& auth = guard->auth;
  // Points into the auth state under the lock and must not be used once that state has been
  // replaced. It stays null when neither of the two states below, the ones looked at for a
  // person's record, is current, and the new record is then dropped.
  const core::Me* held = nullptr;
  if (auto* in = std::get_if<core::AuthState::SignedIn>(&auth.value)) held = &in->me;
  if (auto* must = std::get_if<core::AuthState::MustChangePassword>(&auth.value)) held = &must->me;
  if (held != nullptr && held->id == me.id) {
    (void)core::auth_state_replace_me(guard.state(), std::move(me));
  }
  // Reached whether or not the record was replaced, so the lock is given back on both ways
  // through.
  core::session_unlock_and_publish(std::move(guard));
}

// The lists and details that show the changed photo. The server already took the change, so
// a failed refresh is logged, not answered: the person would otherwise make it a second time.
asio::awaitable<void> photos_after_change(const ReadyCore& core, const PhotoTarget& target) {
  // Starts out as success. For the account's own photo neither branch below runs, so it stays that
  // way and nothing is logged; `replace_me` has already dealt with the new record.
  core::CoreResult<void> refreshed;
  if (target.kind == PhotoTarget::Kind::conversation) {
    auto listing = chat::chat_refresh_list(*core.client);
    refreshed = co_await std::move(listing);
    bool held = false;
    if (refreshed) {
      // Details are refreshed only where the state already holds them, and only after the list
      // refresh succeeded. The flag is copied out so that the request below starts after `with`
      // has returned.
      core.client->chat().with(
          [&](chat::ChatState& state) { held = state.list.details.contains(target.id); });
    }
    if (held) {
      auto details = chat::chat_refresh_details(*core.client, target.id);
      refreshed = co_await std::move(details);
    }
  } else if (target.kind == PhotoTarget::Kind::space) {
    auto refreshing = chat::spaces_refresh_all(*core.client);
    refreshed = co_await std::move(refreshing);
  }
  if (!refreshed) {
    core::log::info("files", "could not refresh after the photo change",
                    {{"code", core::err_code(refreshed.error())}});
  }
}

// One photo request; the answer matters only for the account's own photo, where it is the
// person's new record.
asio::awaitable<core::CoreResult<void>> photo_request(const ReadyCore& core,
                                                      const PhotoTarget& target,
                                                      std::string_view method,
                                                      std::optional<std::string> body) {
  // The core and target are references, so the calling coroutine has to keep both alive until this
  // one ends. The path is a local that lives in this frame during the request.
  const std::string path = photo_request_path(target);
  if (target.kind != PhotoTarget::Kind::me) {
    auto sending = core::chat_authorized_call<void>(*core.session, method, path, std::move(body));
    co_return co_await std::move(sending);
  }
  auto sending = core::chat_authorized_call<core::Me>(*core.session, method, path, std::move(body));
  auto me = co_await std::move(sending);
  if (!me) co_return core::fail(std::move(me).error());
  // The request counts as done even when `replace_me` leaves the auth state alone because someone
  // else has signed in meanwhile: the server has taken the change.
  auto replacing = replace_me(*core.session, std::move(me).value());
  co_await std::move(replacing);
  co_return core::CoreResult<void>{};
}

// Owns its share of the core and its own target, while the helpers it awaits only borrow them. The
// refresh runs only after the server accepted the removal.
asio::awaitable<CommandOutcome> photo_remove(std::shared_ptr<const ReadyCore> core,
                                             PhotoTarget target) {
  auto removing = photo_request(*core, target, "DELETE", std::nullopt);
  auto removed = co_await std::move(removing);
  if (!removed) co_return command_failure(removed.error());
  auto refreshing = photos_after_change(*core, target);
  co_await std::move(refreshing);
  co_return RawJson();
}

// The staged picture, checked again at its size now, uploaded whole, waited for until the
// server has scanned it, then made the target's photo.
asio::awaitable<core::CoreResult<void>> photos_set(std::shared_ptr<const ReadyCore> core,
                                                   StagedEntry entry, PhotoTarget target) {
  core::AccountSession& session = *core->session;
  std::optional<core::CoreResult<std::uint64_t>> size;
  // Runs on the blocking pool and writes into locals of this coroutine, which waits until the job
  // has ended. The same holds for `read` below.
  auto stat = [&] { size.emplace(core::transfer_stat_file(entry.source)); };
  co_await session.run_blocking(std::move(stat));
  if (!*size) co_return core::fail(std::move(*size).error());
  // Yields the content type the upload will carry. It uses the size just measured, since the file
  // may have changed after it was staged.
  auto type = photo_check(entry.name, **size);
  if (!type) co_return core::fail(std::move(type).error());

  std::optional<core::CoreResult<std::string>> bytes;
  // Reads the file in one piece from offset 0. This has to follow the check, or a file that the
  // check refuses would first be loaded into memory.
  auto read = [&] { bytes.emplace(core::transfer_read_chunk(entry.source, 0, **size)); };
  co_await session.run_blocking(std::move(read));
  if (!*bytes) co_return core::fail(std::move(*bytes).error());

  core::NewUpload upload;
  upload.name = entry.name;
  upload.content_type = std::move(type).value();
  upload.size = **size;
  auto uploading =
      chat::files_upload_whole(*core->client, std::move(upload), std::move(*bytes).value());
  auto attachment = co_await std::move(uploading);
  if (!attachment) co_return core::fail(std::move(attachment).error());
  auto waiting = chat::photos_wait_ready(*core->client, *attachment);
  // A failed wait or scan ends the work here, before the target's photo is touched.
  if (auto scanned = co_await std::move(waiting); !scanned) co_return scanned;
  auto applying = photos_apply(*core, session.clock(), target, *attachment);
  co_return co_await std::move(applying);
}

asio::awaitable<CommandOutcome> photo_set(std::shared_ptr<const ReadyCore> core, StagedEntry entry,
                                          PhotoTarget target) {
  auto setting = photos_set(std::move(core), std::move(entry), target);
  auto set = co_await std::move(setting);
  if (!set) co_return command_failure(set.error());
  co_return RawJson();
}

asio::awaitable<MaybePath> chosen_picture(ShellContext& context, std::string window_label) {
  std::function<void(FileDialogs&, std::function<void(MaybePath)>)> ask =
      [window_label = std::move(window_label)](FileDialogs& dialogs,
                                               std::function<void(MaybePath)> chosen) {
        dialogs.open_picture(window_label, std::move(chosen));
      };
  MaybePath none;
  auto waiting = dialog_answer<MaybePath>(context, std::move(none), std::move(ask));
  co_return co_await std::move(waiting);
}

asio::awaitable<CommandOutcome> photo_pick(ShellContext& context, std::string window_label) {
  MaybePath path = co_await chosen_picture(context, std::move(window_label));
  // Closing the dialog without a choice is an empty answer, not a failure, and nothing is staged.
  if (!path) co_return RawJson();
  auto job = [path = *path]() -> core::Result<std::uint64_t, core::CoreError> {
    std::error_code error;
    // With an error code passed in, `file_size` does not throw, so a file that vanished after the
    // choice becomes a normal failure for the page.
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error) return core::fail(core::CoreError::api_local(core::codes::photo_unreadable));
    return size;
  };
  auto size = co_await context.runtime.run_blocking(std::move(job));
  if (!size) co_return command_failure(size.error());
  // A Linux file name is just bytes and need not be valid UTF-8, but the name goes into JSON. Only
  // the name is converted; the path is staged unchanged so the file can still be opened.
  std::string name = utf8_lossy(path->filename().native());
  // Checked before the file is added, so a refused picture leaves no entry behind.
  if (auto checked = photo_check(name, *size); !checked) co_return command_failure(checked.error());
  auto staged = context.states.staging()->add(*path, std::move(name), *size);
  if (!staged) co_return command_failure(staged.error());
  core::json::Writer writer;
  write_json(writer, *staged);
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

asio::awaitable<core::CoreResult<void>> photos_apply(const ReadyCore& core, core::Clock& clock,
                                                     PhotoTarget target, core::Uuid attachment) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("attachment_id", attachment);
  writer.end_object();
  // Built once and copied into each try, because `photo_request` consumes the body it is given.
  const std::string body = writer.take();
  auto wait = std::chrono::duration_cast<core::Clock::duration>(photo_put_first_wait);
  // Leaves in one of three ways: a success, a fifth failure, or an error other than
  // `file_not_ready`, which is returned at once without a wait. With two such failures and then a
  // success, it waits 400 and 800 ms.
  for (int attempt = 1;; ++attempt) {
    auto putting = photo_request(core, target, "PUT", body);
    auto put = co_await std::move(putting);
    if (put) break;
    if (attempt == photo_put_attempts ||
        core::err_code(put.error()) != core::codes::file_not_ready) {
      co_return put;
    }
    co_await clock.sleep_for(wait);
    wait *= 2;
  }
  // Reached only through the `break` after a success. The outcome stays a success even if the
  // refresh fails.
  auto refreshing = photos_after_change(core, target);
  co_await std::move(refreshing);
  co_return core::CoreResult<void>{};
}

// Picking needs no core and removing needs no staging; setting is the one that joins the two.
std::vector<CommandEntry> photo_command_rows() {
  using namespace arg_rules;
  return {
      command_row<PhotoPickArgs>(Runs::task, {S::staging}, {}),
      command_row<PhotoSetArgs>(Runs::task, {S::core, S::staging},
                                {text("kind"), uuid("id"), uuid("token")}),
      command_row<PhotoRemoveArgs>(Runs::task, {S::core}, {text("kind"), uuid("id")}),
  };
}

HandlerSet photo_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<PhotoPickArgs>(h, [&context](PhotoPickArgs, CommandCall& call, Reply reply) {
    answer_from_task(context.runtime, std::move(reply),
                     photo_pick(context, call.invocation.window_label));
  });
  add_command<PhotoSetArgs>(h, [&context](PhotoSetArgs args, CommandCall&, Reply reply) {
    // The target and the core are checked before the take, so an unknown kind or a core that is
    // not ready leaves the picture staged for another try.
    auto target = photo_target_parse(args.kind, args.id);
    if (!target) return reply.fail(command_error_json(CommandError::from(target.error())));
    auto core = ready_core(context.states);
    if (!core) return reply.fail(command_error_json(core.error()));
    // Out of the registry from here on, whatever the outcome: a failed upload is picked again.
    auto entry = context.states.staging()->take(args.token);
    if (!entry) return reply.fail(command_error_json(CommandError::from(entry.error())));
    answer_from_task(context.runtime, std::move(reply),
                     photo_set(*core, std::move(entry).value(), *target));
  });
  add_command<PhotoRemoveArgs>(h, [&context](PhotoRemoveArgs args, CommandCall&, Reply reply) {
    auto target = photo_target_parse(args.kind, args.id);
    if (!target) return reply.fail(command_error_json(CommandError::from(target.error())));
    auto core = ready_core(context.states);
    if (!core) return reply.fail(command_error_json(core.error()));
    // The task receives its own share of the core, so it does not depend on the local handle here,
    // which is gone when the handler returns.
    answer_from_task(context.runtime, std::move(reply), photo_remove(*core, *target));
  });
  return h;
}

}  // namespace zelto::desktop
