#pragma once
// The signed-in person's contact link, as text or as a QR image, and finding a person by
// username. Nothing is kept: each call builds its answer from the current account.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

// The base address without its query, its fragment and every "/" at its end, then "/u/" and the
// username exactly as stored.
std::string contact_link_text(std::string_view base_address, std::string_view username);

// The signed-in person's link from the server's base address; none unless signed in.
boost::asio::awaitable<std::optional<std::string>> my_link_build(CoreClient& client);

// The link drawn as a QR code ("data:image/svg+xml;base64,..."); "client.wrong_state" when
// signed out.
boost::asio::awaitable<core::CoreResult<std::string>> people_my_link_qr(CoreClient& client);

// GET v1/people/lookup?q=<query trimmed>; an empty query is "user.not_found" with nothing sent.
boost::asio::awaitable<core::CoreResult<core::User>> people_find(CoreClient& client,
                                                                 std::string query);

}  // namespace zelto::chat
