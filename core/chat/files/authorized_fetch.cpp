#include "core/chat/files/authorized_fetch.hpp"

#include <optional>
#include <utility>

#include "core/session/authorized_call.hpp"
#include "core/transfer/transfer_error.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<core::HttpResponse>> files_authorized_fetch(
    core::AccountSession& session, std::string path, core::HttpAnswerSink sink) {
  auto taking = core::session_token(session);
  std::optional<core::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto fetching =
      core::transfer_fetch(session.api().transfer, token->view(), path, std::move(sink));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  std::optional<core::CoreError> error;
  if (!answer) {
    error = std::move(answer).error();
  } else if (auto checked = core::transfer_check_response(std::move(answer).value()); !checked) {
    error = core::transfer_error_to_core(std::move(checked).error());
  } else {
    answer = std::move(checked).value();
  }
  auto noting = core::detail::authorized_outcome(session, *token, error ? &*error : nullptr);
  co_await std::move(noting);
  if (error) co_return core::fail(std::move(*error));
  co_return answer;
}

}  // namespace zelto::chat
