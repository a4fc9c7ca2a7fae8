/*
 * Sends files the page staged earlier: a single file, a voice note or an album. The handlers read
 * the options first, then take the staged files by token, then build the coroutine that sends, so
 * unreadable options end the call before any file is taken. Refusals such as a token that is not
 * staged travel as an already failed result through the same answer_null path as a real send. An
 * album has its caption and all its files checked before anything is queued, so one bad file stops
 * the whole album.
 */
#include "desktop/commands/file_send_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error_codes.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/files/queue_send.hpp"
#include "core/session/account_session.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/shared_states.hpp"
#include "desktop/commands/staged_files_take.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;

// Both bounds are inclusive: 2 and 10 files pass, 1 and 11 are refused.
constexpr std::size_t min_album_files = 2;
constexpr std::size_t max_album_files = 10;

core::CoreError refusal(std::string_view code) {
  return core::CoreError::api_local(std::string(code));
}

// Gives a refusal known in advance the same awaitable type as a send, so answer_null can deliver
// either. The error is taken by value because the coroutine may run after the caller's copy is
// gone.
boost::asio::awaitable<core::CoreResult<void>> refused(core::CoreError error) {
  co_return core::fail(std::move(error));
}

boost::asio::awaitable<core::CoreResult<void>> send_album(ChatClient client, Uuid conversation_id,
                                                          Uuid client_msg_id,
                                                          std::vector<chat::FileToSend> files,
                                                          std::optional<std::string> caption,
                                                          chat::SendOptions options) {
  auto checked_caption = chat::caption_check(caption);
  if (!checked_caption) co_return core::fail(std::move(checked_caption).error());
  // Copied once before the blocking work, so all files of the album are measured against the same
  // limits.
  const core::UploadLimits limits = client->upload_limits().get();
  // Filled by the blocking job and read after the await. Every way out of the job must set it,
  // because it is dereferenced below without a test.
  std::optional<core::CoreResult<std::vector<core::CheckedFile>>> checked;
  // The job refers to locals of this frame, which stay alive because the coroutine is suspended
  // until the job has finished.
  auto check = [&] {
    std::vector<core::CheckedFile> out;
    for (auto& file : files) {
      auto one =
          chat::files_check_for_send(limits, std::move(file), core::UploadKind::file, std::nullopt);
      if (!one) {
        // The first file that fails decides the album's error; the files checked before it are
        // dropped with the local list.
        checked.emplace(core::fail(std::move(one).error()));
        return;
      }
      out.push_back(std::move(one).value());
    }
    checked.emplace(std::move(out));
  };
  co_await client->session().run_blocking(std::move(check));
  if (!*checked) co_return core::fail(std::move(*checked).error());
  chat::FilesMessage message{conversation_id, client_msg_id, std::move(checked_caption).value(),
                             std::move(options), std::move(**checked)};
  auto queueing = chat::files_queue_send(*client, std::move(message));
  co_return co_await std::move(queueing);
}

// The staging shared state; the dispatcher has checked it is registered.
Staging& staging_of(ShellContext& context) { return *context.states.staging(); }

// An id that cannot be read from the call becomes a default Uuid; no error is raised here.
Uuid uuid_arg(const CommandCall& call, std::string_view key) {
  return call.args.uuid(key).value_or(Uuid{});
}

}  // namespace

HandlerSet file_send_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  const auto one_file = [&context](core::UploadKind kind) {
    // The kind is captured by value, since this lambda outlives the one_file call that made it.
    return with_client_call(context, [&context, kind](ChatClient client, const CommandCall& call) {
      auto options = read_record_arg<chat::SendOptions>(call, "options", chat::send_options_read);
      if (!options) return ClientWork(core::fail(std::move(options).error()));
      const Uuid chat = uuid_arg(call, "conversationId");
      const Uuid message = uuid_arg(call, "clientMsgId");
      std::optional<std::uint32_t> duration;
      if (kind == core::UploadKind::voice) {
        // Only a voice note carries a duration; a plain file leaves it empty. A missing, negative
        // or too large value becomes 0 instead of an error: -5 and 4294967296 both give 0, while
        // 4294967295 is kept.
        const std::int64_t ms = call.args.integer("durationMs").value_or(-1);
        duration = ms < 0 || ms > UINT32_MAX ? 0u : static_cast<std::uint32_t>(ms);
      }
      auto file = staging_take(staging_of(context), uuid_arg(call, "token"));
      if (!file) {
        return ClientWork(
            answer_null(refused(refusal(core::codes::file_not_staged)), std::move(client)));
      }
      auto sending = chat::files_send_one(*client, chat, message, std::move(*file), kind, duration,
                                          call.args.text("caption"), std::move(options).value());
      return ClientWork(answer_null(std::move(sending), std::move(client)));
    });
  };
  handlers["chat_send_file"] = one_file(core::UploadKind::file);
  handlers["chat_send_voice"] = one_file(core::UploadKind::voice);
  handlers["chat_send_album"] = with_client_call(context, [&context](ChatClient client,
                                                                     const CommandCall& call) {
    auto options = read_record_arg<chat::SendOptions>(call, "options", chat::send_options_read);
    if (!options) return ClientWork(core::fail(std::move(options).error()));
    const std::vector<Uuid> tokens = call.args.uuids("tokens");
    // Both checks before any take, so these refusals leave every staged file in place.
    if (tokens.size() < min_album_files || tokens.size() > max_album_files) {
      return ClientWork(answer_null(refused(refusal(core::codes::album_size)), std::move(client)));
    }
    auto files = staging_take_all(staging_of(context), tokens);
    if (!files) {
      return ClientWork(
          answer_null(refused(refusal(core::codes::file_not_staged)), std::move(client)));
    }
    // Counted again on what the take returned, without assuming one file for each token: three
    // tokens that yield one file get the same refusal as a single token.
    if (files->size() < min_album_files) {
      return ClientWork(answer_null(refused(refusal(core::codes::album_size)), std::move(client)));
    }
    // The send and the answer each need a client handle, so one is copied before the other is
    // moved away.
    ChatClient owner = client;
    auto sending = send_album(std::move(client), uuid_arg(call, "conversationId"),
                              uuid_arg(call, "clientMsgId"), std::move(*files),
                              call.args.text("caption"), std::move(options).value());
    return ClientWork(answer_null(std::move(sending), std::move(owner)));
  });
  return handlers;
}

}  // namespace zelto::desktop
