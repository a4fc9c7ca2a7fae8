/*
 * Sends one request with the session's token and reports its outcome to the session before handing
 * the answer back unchanged. Without a token nothing is sent.
 */
#include "core/chat/files/authorized_fetch.hpp"

#include <optional>
#include <utility>

#include "core/session/authorized_call.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<core::HttpResponse>> files_authorized_fetch(
    core::AccountSession& session, std::string path, core::HttpAnswerSink sink) {
  auto taking = core::session_token(session);
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto fetching =
      core::transfer_fetch(session.api().transfer, token->view(), path, std::move(sink));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  // A null error stands for success. The pointer leads into `answer`, which stays in this frame
  // until the await is over.
  auto noting =
      core::detail::authorized_outcome(session, *token, answer ? nullptr : &answer.error());
  co_await std::move(noting);
  co_return answer;
}

}  // namespace zelto::chat
