#include "tests/fake_server/account_frames.hpp"

namespace zelto::fake {

void AccountFrames::send(const CapturedRequest& request, const std::string& user_id,
                         const std::string& type, const std::string& data_json) const {
  const auto authorization = request.header("authorization");
  const std::string frame = realtime_event_frame(type, data_json);
  for (const auto& socket : server_.websockets()) {
    if (!socket->is_open()) continue;
    const auto ticket = socket->handshake().query_value("ticket");
    if (!ticket) continue;
    const auto owner = live_.ticket_owner(std::string(*ticket));
    if (!owner || owner->user_id != user_id) continue;
    if (authorization && owner->token == *authorization) continue;
    socket->send_text(frame);
  }
}

}  // namespace zelto::fake
