#pragma once
// The realtime socket: a WebSocket over TLS (or plain TCP for a ws address) opened within a
// time limit, read by one long-lived reader that feeds a bounded channel, and written one frame
// at a time. The WebSocket client answers pings and close frames itself, joins fragments,
// checks the UTF-8 of text messages and refuses a message or frame over 1 MiB.
//
// The reader owns the socket's reads: a pending read is never cancelled. Giving the connection
// up closes the socket, which is what ends that read.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/log.hpp"
#include "core/base/uuid.hpp"
#include "core/net/realtime_frames.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/net/url.hpp"
#include "core/records/core_config.hpp"
#include "core/records/typing_action.hpp"
#include "core/runtime/clock.hpp"

namespace zelto::core {

inline constexpr std::size_t realtime_max_message_bytes = 1'048'576;
inline constexpr auto realtime_open_timeout = std::chrono::seconds{15};

struct RealtimeTimings {
  // Name resolution, TCP, TLS and the WebSocket handshake together.
  Clock::duration open_timeout = realtime_open_timeout;
  // The longest gap between two incoming messages of any kind, pings included.
  Clock::duration idle_timeout = std::chrono::seconds{60};
};

// The fixed opening limit and the configured idle time-out.
RealtimeTimings realtime_timings(const CoreConfig& config);

// The text of one incoming text message.
struct FrameText {
  std::string text;
};

using FrameRead = std::variant<FrameText, ReadEnd>;

class RealtimeConnection {
 public:
  class Impl;

  // Opens the socket at `address`: TLS with `tls` for wss (verifying the server's certificate
  // and host), plain TCP for ws. The handshake carries nothing but what the WebSocket client puts
  // in; the ticket in the address is the only credential. Fails with "network.timeout" when
  // `timings.open_timeout` passes on `clock` first, else with the error realtime_connect_error
  // gives. `clock` is shared because the reader stamps incoming messages with it.
  static boost::asio::awaitable<CoreResult<std::unique_ptr<RealtimeConnection>>> open(
      const Url& address, std::shared_ptr<const TlsClientConfig> tls, std::shared_ptr<Clock> clock,
      RealtimeTimings timings);

  explicit RealtimeConnection(std::shared_ptr<Impl> impl);
  // Closes the socket: at once, or once a close frame in flight has gone out (bounded).
  ~RealtimeConnection();
  RealtimeConnection(const RealtimeConnection&) = delete;
  RealtimeConnection& operator=(const RealtimeConnection&) = delete;

  // The next text message, or why reading ended. Binary messages, pings and pongs are dropped,
  // each restarting the idle wait; "idle" once the idle time-out passes with nothing at all. A
  // message already waiting when the deadline passes is still taken. After an end every further
  // call ends with "ended". One caller at a time.
  boost::asio::awaitable<FrameRead> read_frame();

  // Writes one text message; complete once it has been handed to the socket. Writes queue
  // behind each other. Once started, a write is not cut short by cancelling the caller (half a
  // frame would break the socket for the reader too). Fails after close() or on a socket error.
  boost::asio::awaitable<CoreResult<void>> send_text(std::string text);

  // The typing frame for the chat. `other` is dropped without writing anything: it is no
  // action the client sends, and no reason to give up the socket either.
  boost::asio::awaitable<CoreResult<void>> send_typing(const Uuid& conversation,
                                                       TypingAction action);

  // Sends a close frame without a status code and returns without waiting for the server's
  // answer. Errors are dropped; later sends fail.
  boost::asio::awaitable<void> close();

 private:
  std::shared_ptr<Impl> impl_;
};

// Reads until a text message decodes, through `decode`: a callable (std::string_view) ->
// CoreResult<E>. A message that does not decode is logged as a warning with its error code and
// skipped, and reading goes on with a fresh idle wait.
template <class Decode>
boost::asio::awaitable<
    std::variant<typename std::invoke_result_t<Decode&, std::string_view>::value_type, ReadEnd>>
realtime_read_frame(RealtimeConnection& connection, Decode decode) {
  using Event = typename std::invoke_result_t<Decode&, std::string_view>::value_type;
  using Out = std::variant<Event, ReadEnd>;
  for (;;) {
    FrameRead read = co_await connection.read_frame();
    if (auto* end = std::get_if<ReadEnd>(&read)) co_return Out(std::in_place_index<1>, *end);
    auto event = decode(std::string_view(std::get<FrameText>(read).text));
    if (event) co_return Out(std::in_place_index<0>, std::move(event).value());
    log::warn("realtime", "skipping a realtime frame the app cannot read",
              {{"code", err_code(event.error())}});
  }
}

}  // namespace zelto::core
