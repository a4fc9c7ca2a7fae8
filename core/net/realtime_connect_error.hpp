#pragma once
// How a failure to open the realtime socket becomes a CoreError. The socket code sorts each
// failure of the WebSocket client into one of these kinds; a time-out of the whole opening is
// not one of them (it is the time-out error).

#include <cstdint>

#include "core/base/error.hpp"

namespace zelto::core {

struct ConnectFailure {
  enum class Kind : std::uint8_t {
    io,              // name resolution, TCP, a socket error, a failed TLS handshake
    tls_name,        // the host cannot serve as a TLS server name
    upgrade_status,  // the server answered the upgrade with another status than 101
    other,           // a malformed answer, a protocol fault, an unusable address
  };
  Kind kind = Kind::other;
  std::uint16_t status = 0;  // upgrade_status only
};

// io: network.offline; tls_name: network.tls; status 401: API "realtime.ticket_invalid" with
// status 401; any other status: API "server.unexpected" with that status; other: protocol
// "realtime connect failed". No request id, whatever the answer's body said.
CoreError realtime_connect_error(const ConnectFailure& failure);

}  // namespace zelto::core
