/*
 * Builds the signed-in person's link and looks people up on the server. The link comes from the
 * session's auth state and base address, and the QR form draws that same text. Being signed out is
 * an empty optional from my_link_build and an error from people_my_link_qr.
 */
#include "core/chat/safety/contact_link.hpp"

#include <string_view>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/qr/qr_svg.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

std::string contact_link_text(std::string_view base_address, std::string_view username) {
  // With neither mark present, find_first_of gives npos and substr keeps the whole text.
  // "base//?a=1" with "ann" becomes "base/u/ann".
  std::string_view base = base_address.substr(0, base_address.find_first_of("?#"));
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base) + "/u/" + std::string(username);
}

asio::awaitable<std::optional<std::string>> my_link_build(CoreClient& client) {
  auto reading = core::session_auth_state(client.session());
  const core::AuthState auth = co_await std::move(reading);
  const auto* signed_in = std::get_if<core::AuthState::SignedIn>(&auth.value);
  if (!signed_in) co_return std::nullopt;
  co_return contact_link_text(client.session().api().base_url.href(), signed_in->me.username);
}

asio::awaitable<core::CoreResult<std::string>> people_my_link_qr(CoreClient& client) {
  auto building = my_link_build(client);
  const std::optional<std::string> link = co_await std::move(building);
  if (!link) co_return core::fail(core::CoreError::wrong_state());
  co_return core::qr_svg_data_uri(*link);
}

asio::awaitable<core::CoreResult<core::User>> people_find(CoreClient& client, std::string query) {
  const std::string trimmed(core::trim_white_space(query));
  if (trimmed.empty())
    co_return core::fail(core::CoreError::api_local(core::codes::user_not_found));
  // Encoding keeps a "&" or "=" typed in the query inside q. The path stays in this coroutine's
  // frame until the call has finished.
  const std::string path = "v1/people/lookup?" + core::form_urlencode({{"q", trimmed}});
  auto calling = core::chat_authorized_call<core::User>(client.session(), "GET", path);
  co_return co_await std::move(calling);
}

}  // namespace zelto::chat
