/*
 * Saves a draft in three steps: it checks that content may leave the client, takes a generation
 * number for that draft, then sends the request and applies the answer. The number lives in the
 * shared chat state and is compared again after the wait, so an answer overtaken by a later save
 * is dropped. Clearing a draft skips the first step.
 */
#include "core/chat/actions/draft_save.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/records/draft.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::uint16_t no_draft_status = 204;

// Whether a draft with content may go to the server for this chat.
asio::awaitable<core::CoreResult<bool>> may_leave_client(CoreClient& client,
                                                         core::Uuid conversation_id) {
  auto knowing = chat_known_encrypted(client, conversation_id);
  auto encrypted = co_await std::move(knowing);
  // A failed lookup is passed on as an error and never read as "not encrypted", which would let
  // the text out.
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  if (*encrypted) co_return false;
  auto asking = e2e_chat_needs_start(client, conversation_id);
  auto dm = co_await std::move(asking);
  if (!dm) co_return core::fail(std::move(dm).error());
  // A chat that still needs its encryption started is refused just like an encrypted one.
  co_return !*dm;
}

// The authorised PUT, its answer read by status: 204 is no draft, anything else a Draft. The
// generic call reads every answer as a body, which an empty 204 does not have.
asio::awaitable<core::CoreResult<std::optional<core::Draft>>> put_draft(CoreClient& client,
                                                                        std::string path,
                                                                        std::string body) {
  core::AccountSession& session = client.session();
  auto token = co_await core::session_token(session);
  // Without a token nothing is sent.
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto request = core::detail::authorized_request(session, "PUT", path, *token, std::move(body));
  auto response = co_await core::api_send(std::move(request));
  // The session is told of success (null) or failure before the error is moved out below; the
  // pointer refers to the error inside the response.
  co_await core::detail::authorized_outcome(session, *token,
                                            response ? nullptr : &response.error());
  if (!response) co_return core::fail(std::move(response).error());
  if (response->status == no_draft_status) co_return std::optional<core::Draft>{};
  auto draft = core::detail::read_reply<core::Draft>(response->body);
  if (!draft) co_return core::fail(core::detail::api_decode_failure(draft.error()));
  co_return std::optional<core::Draft>{std::move(draft).value()};
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_save_draft(CoreClient& client,
                                                        core::Uuid conversation_id,
                                                        DraftRequest draft) {
  // A quote only stays together with the message it quotes.
  if (!draft.reply_to_id) draft.reply_quote.reset();
  // A reply target counts as content even with blank text. Two spaces and no reply is a clearing;
  // two spaces with a reply goes through the check.
  const bool empty = core::trim_white_space(draft.text).empty() && !draft.reply_to_id;
  if (!empty) {
    auto checking = may_leave_client(client, conversation_id);
    auto may = co_await std::move(checking);
    if (!may) co_return core::fail(std::move(may).error());
    // Reported as success, although nothing was sent.
    if (!*may) co_return core::CoreResult<void>{};
  }

  // A thread's draft is counted under its root message and a chat's under the chat, so saving one
  // does not make the other's answer stale.
  const core::Uuid key = draft.thread_root_id.value_or(conversation_id);
  // Taken after the checks, so a save that sends nothing does not outdate one under way.
  const std::uint64_t number =
      client.chat().with([&](ChatState& state) { return ++state.list.draft_generations[key]; });

  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/draft";
  auto putting = put_draft(client, path, draft_request_body(draft));
  auto answer = co_await std::move(putting);
  if (!answer) co_return core::fail(std::move(answer).error());

  client.chat().with([&](ChatState& state) {
    // If save 2 starts while save 1 is waiting, the stored number is 2 and the answer to save 1 is
    // ignored.
    if (state.list.draft_generations[key] != number) return;
    if (!draft.thread_root_id) {
      const auto row = state.list.conversations.find(conversation_id);
      // A chat with no row, or a row already holding this draft, emits no event.
      if (row == state.list.conversations.end() || row->second.draft == *answer) return;
      row->second.draft = *answer;
      chat_emit_client_event(client, events::Conversation{row->second});
      return;
    }
    // Another thread may have been opened during the request, so the root is compared before its
    // draft is set.
    if (state.threads.open_thread && state.threads.open_thread->root.id == *draft.thread_root_id) {
      state.threads.open_thread->draft = *answer;
    }
  });
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
