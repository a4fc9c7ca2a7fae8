/*
 * Turns staged files into queued chat messages: a single file, a voice note or an album. Each
 * handler is wrapped by `with_client`, which supplies the chat client, and takes its files out of
 * the staging by token before a sending coroutine gets them. Single files and voice notes share
 * one path and differ in kind, duration and caption. An album has its own path, which checks the
 * count, the caption and the files before one message is queued. Early refusals are wrapped as
 * coroutines too, so they reach the page through `answer_null` like a real send.
 */
#include "desktop/commands/files/file_send_commands.hpp"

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
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/files/staged_files_take.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;

constexpr std::size_t min_album_files = 2;
constexpr std::size_t max_album_files = 10;

// Gives an early refusal the same type as a real send, so both can be handed to `answer_null`.
boost::asio::awaitable<core::CoreResult<void>> refused(core::CoreError error) {
  co_return core::fail(std::move(error));
}

// Takes its arguments by value because `send_album_staged` returns before this coroutine has
// finished; references to that function's locals would dangle.
boost::asio::awaitable<core::CoreResult<void>> send_album(ChatClient client, Uuid conversation_id,
                                                          Uuid client_msg_id,
                                                          std::vector<chat::FileToSend> files,
                                                          std::optional<std::string> caption,
                                                          chat::SendOptions options) {
  // Checked first because it needs no disk work. The checked form, not the raw caption, goes into
  // the message.
  auto checked_caption = chat::caption_check(caption);
  if (!checked_caption) co_return core::fail(std::move(checked_caption).error());
  const core::UploadLimits limits = client->upload_limits().get();
  // Empty until the job on the blocking pool fills it, and read only after the await. The outer
  // optional is needed because there is no result to hold before that.
  std::optional<core::CoreResult<std::vector<core::CheckedFile>>> checked;
  // Capturing by reference works because the locals live in the coroutine frame, which stays
  // suspended at the `co_await` until the job is done.
  auto check = [&] {
    std::vector<core::CheckedFile> out;
    for (auto& file : files) {
      auto one =
          chat::files_check_for_send(limits, std::move(file), core::UploadKind::file, std::nullopt);
      if (!one) {
        // The first file that fails refuses the whole album, and the files after it are not
        // checked.
        checked.emplace(core::fail(std::move(one).error()));
        return;
      }
      out.push_back(std::move(one).value());
    }
    checked.emplace(std::move(out));
  };
  co_await client->session().run_blocking(std::move(check));
  if (!*checked) co_return core::fail(std::move(*checked).error());
  // The first star opens the optional, the second the result inside it. The album is one message
  // with one client message id, however many files it holds.
  chat::FilesMessage message{conversation_id, client_msg_id, std::move(checked_caption).value(),
                             std::move(options), std::move(**checked)};
  auto queueing = chat::files_queue_send(*client, std::move(message));
  co_return co_await std::move(queueing);
}

// The staging shared state; the dispatcher has checked it is registered.
Staging& staging_of(ShellContext& context) { return *context.states.staging(); }

// A voice note's length as the server takes it; one out of its range counts as unknown (0).
std::uint32_t voice_duration(std::int64_t ms) {
  // 3500 stays 3500 and 4,294,967,295 is the largest length kept; -1 and 4,294,967,296 both become
  // 0. Without the test the cast would wrap the latter kinds of value into a false length.
  return ms < 0 || ms > UINT32_MAX ? 0u : static_cast<std::uint32_t>(ms);
}

// One staged file sent as a message of its own; the file leaves the staging before the work
// starts.
boost::asio::awaitable<CommandOutcome> send_one(ShellContext& context, ChatClient client,
                                                Uuid conversation_id, Uuid client_msg_id,
                                                Uuid token, core::UploadKind kind,
                                                std::optional<std::uint32_t> duration,
                                                std::optional<std::string> caption,
                                                chat::SendOptions options) {
  // This is an ordinary function that returns an awaitable, so the take happens at the call and
  // not when the work is first awaited.
  auto file = staging_take(staging_of(context), token);
  if (!file)
    return answer_null(refused(core::CoreError::api_local(core::codes::file_not_staged)),
                       std::move(client));
  // The sending work is given the client itself and not its owner, so the owning handle travels
  // with it into `answer_null`.
  auto sending = chat::files_send_one(*client, conversation_id, client_msg_id, std::move(*file),
                                      kind, duration, std::move(caption), std::move(options));
  return answer_null(std::move(sending), std::move(client));
}

// Both checks before any take, so these refusals leave every staged file in place.
boost::asio::awaitable<CommandOutcome> send_album_staged(ShellContext& context, ChatClient client,
                                                         ChatSendAlbumArgs args) {
  // Both bounds are allowed: 2 and 10 tokens pass, 1 and 11 are refused.
  if (args.tokens.size() < min_album_files || args.tokens.size() > max_album_files) {
    return answer_null(refused(core::CoreError::api_local(core::codes::album_size)),
                       std::move(client));
  }
  auto files = staging_take_all(staging_of(context), args.tokens);
  if (!files)
    return answer_null(refused(core::CoreError::api_local(core::codes::file_not_staged)),
                       std::move(client));
  // Counts the files, where the first test saw only tokens: should two tokens yield a single file,
  // there is no album to send.
  if (files->size() < min_album_files) {
    return answer_null(refused(core::CoreError::api_local(core::codes::album_size)),
                       std::move(client));
  }
  // A second owner, copied before `client` is moved away: one goes into `send_album`, the other to
  // `answer_null`.
  ChatClient owner = client;
  auto sending = send_album(std::move(client), args.conversation_id, args.client_msg_id,
                            std::move(*files), std::move(args.caption), std::move(args.options));
  return answer_null(std::move(sending), std::move(owner));
}

}  // namespace

std::vector<CommandEntry> file_send_command_rows() {
  using namespace arg_rules;
  // Both states are required by each row below, which is what lets `staging_of` dereference
  // without a null test.
  const std::vector<SharedState> core_staging{S::core, S::staging};
  return {
      command_row<ChatSendFileArgs>(Runs::task, core_staging,
                                    {conv(), uuid("clientMsgId"), uuid("token"),
                                     opt("caption", ArgType::text), rec("options", "SendOptions")}),
      command_row<ChatSendAlbumArgs>(
          Runs::task, core_staging,
          {conv(), uuid("clientMsgId"), req("tokens", ArgType::uuid_list),
           opt("caption", ArgType::text), rec("options", "SendOptions")}),
      command_row<ChatSendVoiceArgs>(
          Runs::task, core_staging,
          {conv(), uuid("clientMsgId"), uuid("token"), req("durationMs", ArgType::integer),
           rec("options", "SendOptions")}),
  };
}

HandlerSet file_send_command_handlers(ShellContext& context) {
  HandlerSet h;
  // A plain file has no duration at all, which differs from the 0 that marks a voice note of
  // unknown length.
  add_command<ChatSendFileArgs>(
      h, with_client(context, [&context](ChatClient client, ChatSendFileArgs a) {
        return send_one(context, std::move(client), a.conversation_id, a.client_msg_id, a.token,
                        core::UploadKind::file, std::nullopt, std::move(a.caption),
                        std::move(a.options));
      }));
  // A voice note carries no caption. A length out of range does not refuse the message; it goes
  // out as 0.
  add_command<ChatSendVoiceArgs>(
      h, with_client(context, [&context](ChatClient client, ChatSendVoiceArgs a) {
        return send_one(context, std::move(client), a.conversation_id, a.client_msg_id, a.token,
                        core::UploadKind::voice, voice_duration(a.duration_ms), std::nullopt,
                        std::move(a.options));
      }));
  add_command<ChatSendAlbumArgs>(
      h, with_client(context, [&context](ChatClient client, ChatSendAlbumArgs a) {
        return send_album_staged(context, std::move(client), std::move(a));
      }));
  return h;
}

}  // namespace zelto::desktop
