/*
 * Sends one text frame to each connected WebSocket, skipping those already closed.
 */
#include "tests/fake_server/socket_broadcast.hpp"

namespace zelto::fake {

void send_to_open_sockets(FakeServer& server, const std::string& frame) {
  for (const auto& socket : server.websockets()) {
    if (socket->is_open()) socket->send_text(frame);
  }
}

}  // namespace zelto::fake
