/*
 * Puts one upload on the server as two authorised requests in a row, both over the session's
 * transfer client. The answer to the first supplies the address for the second and the id returned
 * at the end, so the id is handed out only once the bytes were accepted. A refusal of either
 * request goes through one helper, which words it as a core error and may end the session with the
 * very token that request carried.
 */
#include "core/chat/files/upload_whole.hpp"

#include <optional>
#include <utility>

#include "core/session/account_session.hpp"
#include "core/session/session_end.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;

// A failed transfer request as the core words it; a 401 that ends the session ends it first.
asio::awaitable<core::CoreError> failure_of(CoreClient& client, core::TransferError failure,
                                            const base::SecretString& token) {
  core::CoreError error = core::transfer_error_to_core(std::move(failure));
  bool revoked = false;
  // Besides answering, this call fills `revoked`, so it has to run before session_end is given the
  // flag.
  if (core::session_ending_error(error, revoked)) {
    auto ending = core::session_end(client.session(), token.view(), revoked);
    co_await std::move(ending);
  }
  co_return error;
}

}  // namespace

asio::awaitable<core::CoreResult<Uuid>> files_upload_whole(CoreClient& client,
                                                           core::NewUpload upload,
                                                           std::string bytes) {
  const core::TransferClient& transfer = client.session().api().transfer;

  auto taking = core::session_token(client.session());
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto creating = core::transfer_create_upload(transfer, token->view(), std::move(upload));
  auto created = co_await std::move(creating);
  if (!created) {
    auto wording = failure_of(client, std::move(created).error(), *token);
    co_return core::fail(co_await std::move(wording));
  }

  // The creation was awaited in between, so the user may have signed out or the token may have
  // been renewed meanwhile. When no token is left, the call fails here although the upload already
  // exists on the server.
  auto retaking = core::session_token(client.session());
  token = co_await std::move(retaking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto sending =
      core::transfer_patch_chunk(transfer, created->upload_url, token->view(), 0, std::move(bytes));
  auto sent = co_await std::move(sending);
  if (!sent) {
    auto wording = failure_of(client, std::move(sent).error(), *token);
    co_return core::fail(co_await std::move(wording));
  }
  co_return created->attachment_id;
}

}  // namespace zelto::chat
