#pragma once
// The one-time ticket that admits the realtime socket: its record, the request that fetches it
// with the session's token, and how a failed request tells whether the session has ended.

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

// The answer of POST v1/realtime/ticket: {"ticket": text}, or the one-element array form. The
// text is opaque and only ever travels back inside the socket address.
struct RealtimeTicket {
  base::SecretString ticket;
};

json::Status read_json(json::Reader& reader, RealtimeTicket& ticket);

enum class SessionEndKind : std::uint8_t { revoked, not_revoked, not_session_end };

// revoked: an API error with status 401 and the code "auth.session_revoked"; not_revoked: the
// same with "auth.unauthenticated"; anything else does not end the session.
SessionEndKind api_error_session_revoked(const CoreError& error);

// POST v1/realtime/ticket with `token` and no body. When the answer ends the session, the session
// is ended with that token (history erased only for a revoked session) before the error comes
// back, so the caller only has to stop. The last-contact stamp is left alone. The answer's body
// is wiped once read.
boost::asio::awaitable<CoreResult<RealtimeTicket>> realtime_ticket_request(
    AccountSession& session, const base::SecretString& token);

}  // namespace zelto::core
