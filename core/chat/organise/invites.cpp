/*
 * Lists, creates and revokes the signed-in user's invitation codes, each with one authorised
 * request under a common path. The answers go straight back to the caller and no chat state is
 * touched, so a caller wanting a fresh list after a change must ask for it.
 */
#include "core/chat/organise/invites.hpp"

#include <optional>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/net/config.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view invites_path = "v1/me/invites";

}  // namespace

asio::awaitable<core::CoreResult<Invites>> my_invites(CoreClient& client) {
  auto calling = core::chat_authorized_call<Invites>(client.session(), "GET", invites_path);
  co_return co_await std::move(calling);
}

asio::awaitable<core::CoreResult<InviteCode>> create_invite(CoreClient& client) {
  auto calling = core::chat_authorized_call<InviteCode>(client.session(), "POST", invites_path);
  co_return co_await std::move(calling);
}

asio::awaitable<core::CoreResult<void>> revoke_invite(CoreClient& client, std::string code) {
  // Trimming comes before the segment is built, so " abc " is sent as v1/me/invites/abc. An empty
  // result ends the call before any request is made.
  const std::optional<std::string> segment = core::api_path_segment(core::trim_white_space(code));
  if (!segment) {
    co_return core::fail(core::CoreError::api_local(core::codes::invites_invalid));
  }
  const std::string path = std::string(invites_path) + "/" + *segment;
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  co_return co_await std::move(calling);
}

}  // namespace zelto::chat
