#include "core/chat/stickers/sticker_file_fetch.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/files/inline_body.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/chat/stickers/sticker_text.hpp"
#include "core/net/http_client.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"
#include "core/transfer/transfer_error.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

bool sticker_type_of_answer(std::string_view content_type) {
  for (std::string_view type : sticker_file_types) {
    if (sticker_type_is(content_type, type)) return true;
  }
  return false;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<MediaBytes>> stickers_fetch_file(CoreClient& client,
                                                                         FileMemory& memory,
                                                                         core::Uuid sticker_id) {
  if (auto kept = memory.image_cache.get(sticker_id)) co_return std::move(*kept);

  core::AccountSession& session = client.session();
  auto taking = core::session_token(session);
  std::optional<core::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());

  auto body = std::make_shared<InlineBody>([](std::string_view content_type) {
    return sticker_type_of_answer(content_type) ? std::optional(sticker_file_max_bytes)
                                                : std::nullopt;
  });
  const std::string path = "v1/stickers/" + sticker_id.to_string() + "/file";
  auto fetching =
      core::transfer_fetch(session.api().transfer, token->view(), path, InlineBody::sink(body));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  std::optional<core::CoreError> error;
  if (!answer) {
    error = std::move(answer).error();
  } else if (auto checked = core::transfer_check_response(std::move(answer).value()); !checked) {
    error = core::transfer_error_to_core(std::move(checked).error());
  }
  auto noting = core::detail::authorized_outcome(session, *token, error ? &*error : nullptr);
  co_await std::move(noting);
  if (error) co_return core::fail(std::move(*error));

  core::CoreResult<MediaBytes> file = body->take();
  if (file) memory.image_cache.put(sticker_id, *file);
  co_return file;
}

}  // namespace zelto::chat
