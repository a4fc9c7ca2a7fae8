#pragma once
// The shared state behind a FakeWebSocket handle. The handle side (any thread) queues writes
// through `sender`; the session side (server thread) delivers what the client sent. The
// session clears `sender` when it ends, so a handle that outlives the server posts nothing.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct WsOutgoing {
  enum class Kind { text, binary, ping, close, raw, drop };
  Kind kind = Kind::text;
  std::string data;
  std::uint16_t code = 0;
};

class FakeWebSocket::Impl {
 public:
  explicit Impl(CapturedRequest handshake) : handshake_(std::move(handshake)) {}

  const CapturedRequest& handshake() const { return handshake_; }

  // Handle side.
  void send(WsOutgoing outgoing);
  std::optional<FakeFrame> wait_frame(std::chrono::milliseconds timeout);
  std::vector<FakeFrame> received() const;
  std::size_t pings() const;
  std::size_t pongs() const;
  bool wait_pongs(std::size_t count, std::chrono::milliseconds timeout);
  bool is_open() const;
  bool wait_closed(std::chrono::milliseconds timeout);
  std::optional<FakeCloseFrame> client_close() const;
  void set_on_message(std::function<void(FakeWebSocket&, const FakeFrame&)> callback);
  void set_on_closed(std::function<void(FakeWebSocket&)> callback);

  // Session side, on the server thread.
  void attach(std::function<void(WsOutgoing)> sender);
  void deliver(FakeWebSocket& handle, FakeFrame frame);
  void count_control(bool ping);
  void finish(FakeWebSocket& handle, std::optional<FakeCloseFrame> close);

 private:
  const CapturedRequest handshake_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void(WsOutgoing)> sender_;
  std::deque<FakeFrame> queue_;
  std::vector<FakeFrame> received_;
  std::size_t pings_ = 0;
  std::size_t pongs_ = 0;
  bool open_ = true;
  std::optional<FakeCloseFrame> client_close_;
  std::function<void(FakeWebSocket&, const FakeFrame&)> on_message_;
  std::function<void(FakeWebSocket&)> on_closed_;
};

}  // namespace zelto::fake
