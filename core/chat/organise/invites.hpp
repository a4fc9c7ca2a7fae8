#pragma once
// The signed-in person's invitation codes: listing them with the allowance left, making one and
// taking back one nobody used. Nothing is kept here; the server decides every rule.

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/organise/invite_records.hpp"

namespace zelto::chat {

// GET v1/me/invites.
boost::asio::awaitable<core::CoreResult<Invites>> my_invites(CoreClient& client);
// POST v1/me/invites, no body.
boost::asio::awaitable<core::CoreResult<InviteCode>> create_invite(CoreClient& client);
// DELETE v1/me/invites/{code}, the code trimmed and carried as exactly one path segment. A code
// that is empty, "." or ".." after trimming names no code: "invites.invalid", nothing sent.
boost::asio::awaitable<core::CoreResult<void>> revoke_invite(CoreClient& client, std::string code);

}  // namespace zelto::chat
