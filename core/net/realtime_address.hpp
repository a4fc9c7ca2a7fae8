#pragma once
// The address of the realtime socket: the server's base address with "v1/realtime" joined to its
// path, the scheme turned into its WebSocket form, and the one-time ticket as the only query.

#include <string_view>

#include "core/net/url.hpp"

namespace zelto::core {

// "wss" for an https base, "ws" for any other scheme; host, port and user information kept; the
// query is exactly ticket=<ticket, form-encoded>; no fragment.
Url realtime_socket_url(const Url& api_base, std::string_view ticket);

// Once the socket has been opened (or could not be), the ticket is spent: overwritten where the
// address holds it, then the query is gone.
void realtime_drop_ticket(Url& address);

}  // namespace zelto::core
