#pragma once
// The server side of one accepted WebSocket on the TLS listener. Writes go through one queue
// drained on the server thread, so frames, raw bytes and drops keep the order they were sent in.

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>

#include "tests/fake_server/fake_websocket_impl.hpp"

namespace zelto::fake {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(TlsStream stream, std::shared_ptr<FakeWebSocket> handle,
                   std::shared_ptr<FakeWebSocket::Impl> state);
  ~WebSocketSession();

  // Answers the upgrade with 101; false when that failed.
  boost::asio::awaitable<bool> accept(const HttpRequest& request);
  // Opens the handle's queue of writes.
  void attach();
  // Reads the client's messages until the connection ends, then marks the handle closed.
  boost::asio::awaitable<void> run();
  // Closes the socket at once; pending reads and writes end with an error.
  void abort();

 private:
  void enqueue(WsOutgoing outgoing);
  static boost::asio::awaitable<void> drain(std::shared_ptr<WebSocketSession> self);
  boost::asio::awaitable<bool> write_one(const WsOutgoing& outgoing);

  boost::beast::websocket::stream<TlsStream> ws_;
  std::shared_ptr<FakeWebSocket> handle_;
  std::shared_ptr<FakeWebSocket::Impl> state_;
  std::deque<WsOutgoing> outgoing_;
  bool writing_ = false;
  bool broken_ = false;
};

}  // namespace zelto::fake
