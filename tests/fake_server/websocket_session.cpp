/*
 * Carries one WebSocket between a client and the test's handle. After accept answers the upgrade,
 * attach lets the handle's writes in and run reads until the connection ends, passing messages to
 * the shared state. Writes are posted to the stream's executor and queued there, and one drain
 * coroutine at a time sends them. Once `broken_` is set, by a failed read or write, a drop or
 * abort, new writes are ignored.
 */
#include "tests/fake_server/websocket_session.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <exception>

namespace zelto::fake {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Errors come back as values beside the result, so a lost connection ends a loop without an
// exception.
constexpr auto use_nothrow = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t max_message_bytes = 64u << 20;

}  // namespace

WebSocketSession::WebSocketSession(TlsStream stream, std::shared_ptr<FakeWebSocket> handle,
                                   std::shared_ptr<FakeWebSocket::Impl> state)
    : ws_(std::move(stream)), handle_(std::move(handle)), state_(std::move(state)) {}

// Covers a session that never reached the end of run, such as one whose accept failed. After a
// full run this is a second finish.
WebSocketSession::~WebSocketSession() { state_->finish(*handle_, std::nullopt); }

asio::awaitable<bool> WebSocketSession::accept(const HttpRequest& request) {
  // The WebSocket stream has its own timers, which must not compete with the TCP stream's. Those
  // are turned off below too, so a silent client stays connected.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = websocket::stream_base::none();
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  // One message, one frame: client tests can then reason about frames.
  ws_.auto_fragment(false);
  ws_.read_message_max(max_message_bytes);
  // Beast calls this while a read is going on, so pings and pongs are counted only during run. It
  // captures the state alone: a strong pointer to the session, stored in its own stream, would
  // keep it alive forever.
  ws_.control_callback([state = state_](websocket::frame_type kind, beast::string_view) {
    if (kind == websocket::frame_type::ping) state->count_control(true);
    if (kind == websocket::frame_type::pong) state->count_control(false);
  });
  auto [ec] = co_await ws_.async_accept(request, use_nothrow);
  co_return !ec;
}

void WebSocketSession::attach() {
  // The session owns the state that keeps this function, hence the weak pointer; a write that
  // arrives after the session is gone is dropped. Posting moves each write to the executor, so the
  // queue needs no lock. weak_from_this needs a session already owned by a shared_ptr.
  state_->attach([weak = weak_from_this(), executor = ws_.get_executor()](WsOutgoing outgoing) {
    asio::post(executor, [weak, outgoing = std::move(outgoing)]() mutable {
      if (auto self = weak.lock()) self->enqueue(std::move(outgoing));
    });
  });
}

asio::awaitable<void> WebSocketSession::run() {
  std::optional<FakeCloseFrame> close;
  for (;;) {
    beast::flat_buffer buffer;
    auto [ec, size] = co_await ws_.async_read(buffer, use_nothrow);
    if (ec) {
      // Only a closing handshake leaves a close frame to report; after any other error `close`
      // stays empty.
      if (ec == websocket::error::closed) {
        const auto& reason = ws_.reason().reason;
        close = FakeCloseFrame{ws_.reason().code, std::string(reason.data(), reason.size())};
      }
      break;
    }
    state_->deliver(*handle_, FakeFrame{beast::buffers_to_string(buffer.data()), !ws_.got_text()});
  }
  broken_ = true;
  state_->finish(*handle_, std::move(close));
}

void WebSocketSession::abort() {
  broken_ = true;
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WebSocketSession::enqueue(WsOutgoing outgoing) {
  if (broken_) return;
  outgoing_.push_back(std::move(outgoing));
  // Beast allows one message write at a time. The flag is set before the spawn, so three quick
  // writes start one drain and the other two just queue.
  if (writing_) return;
  writing_ = true;
  asio::co_spawn(ws_.get_executor(), drain(shared_from_this()), [](std::exception_ptr) {});
}

// Static with `self` by value, so the coroutine keeps the session alive while a write is pending.
asio::awaitable<void> WebSocketSession::drain(std::shared_ptr<WebSocketSession> self) {
  while (!self->outgoing_.empty() && !self->broken_) {
    // Moved out of the queue into the coroutine's frame, where the data stays put until the write
    // that points to it is done.
    WsOutgoing next = std::move(self->outgoing_.front());
    self->outgoing_.pop_front();
    if (!co_await self->write_one(next)) {
      self->broken_ = true;
    }
  }
  // Nothing suspends between the loop's last check and the flag's reset, so no write on this
  // executor can slip in unsent.
  self->outgoing_.clear();
  self->writing_ = false;
}

asio::awaitable<bool> WebSocketSession::write_one(const WsOutgoing& outgoing) {
  using Kind = WsOutgoing::Kind;
  boost::system::error_code ec;
  switch (outgoing.kind) {
    case Kind::text:
    case Kind::binary: {
      ws_.binary(outgoing.kind == Kind::binary);
      auto [error, size] = co_await ws_.async_write(asio::buffer(outgoing.data), use_nothrow);
      ec = error;
      break;
    }
    case Kind::ping: {
      websocket::ping_data payload;
      // A control frame carries at most 125 bytes: a 200-byte payload is cut to its first 125.
      payload.assign(outgoing.data.data(), std::min(outgoing.data.size(), payload.max_size()));
      auto [error] = co_await ws_.async_ping(payload, use_nothrow);
      ec = error;
      break;
    }
    case Kind::close: {
      websocket::close_reason reason;
      reason.code = outgoing.code;
      reason.reason.assign(outgoing.data.data(),
                           std::min(outgoing.data.size(), reason.reason.max_size()));
      auto [error] = co_await ws_.async_close(reason, use_nothrow);
      ec = error;
      break;
    }
    case Kind::raw: {
      // Written to the TLS stream below the WebSocket layer, so the bytes go out without a frame
      // header and can form broken frames.
      auto [error, size] =
          co_await asio::async_write(ws_.next_layer(), asio::buffer(outgoing.data), use_nothrow);
      ec = error;
      break;
    }
    case Kind::drop: {
      // Ends the TCP connection with neither a close frame nor a TLS shutdown. Returning false
      // makes drain discard what is still queued.
      auto& socket = beast::get_lowest_layer(ws_).socket();
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
      socket.close(ec);
      co_return false;
    }
  }
  co_return !ec;
}

}  // namespace zelto::fake
