#include "core/net/realtime_connection.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "core/net/realtime_connect_error.hpp"
#include "core/net/tls_client_config_impl.hpp"
#include "core/runtime/async_mutex.hpp"
#include "core/runtime/channel.hpp"
#include "core/runtime/own_strand.hpp"

namespace zelto::core {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Strand = asio::strand<asio::any_io_executor>;
using boost::system::error_code;

constexpr auto nothrow = asio::as_tuple(asio::use_awaitable);
// Messages read ahead of the consumer; beyond this the reader stops reading the socket.
constexpr std::size_t incoming_capacity = 8;
// How long a close frame in flight may hold the socket open for the server's answer.
constexpr auto close_grace = std::chrono::seconds{5};

Clock::steady_time deadline_after(Clock::steady_time from, Clock::duration wait) {
  const Clock::duration room = Clock::steady_time::max() - from;
  return from + std::clamp(wait, Clock::duration::zero(), room);
}

struct Incoming {
  enum class Kind : std::uint8_t { text, activity, end };
  Kind kind = Kind::activity;
  std::string text;
  ReadEnd end;
  Clock::steady_time arrived;
};

// Where the socket goes, from its ws or wss address.
struct Target {
  bool tls = true;
  std::string host;         // without the brackets of an IPv6 address
  std::string service;      // the port
  std::string host_header;  // as the URL writes it, with a port that is not the default
  std::string resource;     // path and query
};

std::optional<Target> target_of(const Url& address) {
  Target target;
  if (address.scheme() == "wss") {
    target.tls = true;
  } else if (address.scheme() == "ws") {
    target.tls = false;
  } else {
    return std::nullopt;
  }
  if (!address.has_host() || address.host().empty() || address.has_opaque_path()) {
    return std::nullopt;
  }
  target.host = std::string(address.host());
  target.host_header = target.host;
  if (target.host.size() > 2 && target.host.front() == '[' && target.host.back() == ']') {
    target.host = target.host.substr(1, target.host.size() - 2);
  }
  const std::uint16_t port = address.port().value_or(target.tls ? 443 : 80);
  target.service = std::to_string(port);
  if (address.port()) target.host_header += ":" + target.service;
  target.resource = std::string(address.path());
  if (target.resource.empty()) target.resource = "/";
  if (auto query = address.query()) target.resource += "?" + std::string(*query);
  return target;
}

// Checks the certificate against the host (an IP address by its address, a name by its DNS
// names) and sends the name as SNI.
bool name_the_server(SSL* ssl, const std::string& host) {
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1) return true;
  ERR_clear_error();
  const bool named = X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1 &&
                     SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
  ERR_clear_error();
  return named;
}

// A socket or TLS failure, as opposed to a handshake answer that made no sense. The server
// hanging up in the middle of the handshake belongs to the second kind.
bool is_io_error(const error_code& ec) {
  if (ec == asio::error::eof || ec == ssl::error::stream_truncated) return false;
  const auto& category = ec.category();
  return category == boost::system::system_category() ||
         category == boost::system::generic_category() ||
         category == asio::error::get_netdb_category() ||
         category == asio::error::get_addrinfo_category() ||
         category == asio::error::get_ssl_category();
}

ReadEnd end_of_read(const error_code& ec, const websocket::close_reason& close) {
  if (ec == websocket::error::closed) {
    std::optional<std::uint16_t> code;
    if (close.code != websocket::close_code::none) code = close.code;
    return realtime_close_end(code, std::string_view(close.reason.data(), close.reason.size()));
  }
  // A close frame whose code may not be sent is the protocol violation it answers with.
  if (ec == websocket::error::bad_close_code) return realtime_close_end(close_protocol_error, {});
  // What the client reports once its own closing handshake is done, or for a stream it had
  // already given up.
  if (ec == asio::error::operation_aborted) return ReadLost{"ended"};
  return ReadLost{"read failed"};
}

CoreError send_failure() { return CoreError::offline(); }

// The transports under the WebSocket, as types of their own so that their teardown is ours. The
// client tears the transport down after the close frames (or after failing the connection); a
// TLS shutdown that the peer cuts short, or data arriving after our close_notify, must not
// replace why the WebSocket ended: a server's 1008 that is followed by a hasty hang-up is still
// the end of the session. The transport is gone either way.
class TlsLayer : public beast::ssl_stream<beast::tcp_stream> {
 public:
  using beast::ssl_stream<beast::tcp_stream>::ssl_stream;
};

class PlainLayer : public beast::tcp_stream {
 public:
  using beast::tcp_stream::tcp_stream;
};

template <class Layer, class Base, class Handler>
void teardown_ignoring_errors(beast::role_type role, Layer& layer, Base& base, Handler&& handler) {
  auto executor = asio::get_associated_executor(handler, layer.get_executor());
  auto done = [handler = std::forward<Handler>(handler)](error_code) mutable {
    std::move(handler)(error_code{});
  };
  using beast::websocket::async_teardown;
  async_teardown(role, base, asio::bind_executor(executor, std::move(done)));
}

template <class Handler>
void async_teardown(beast::role_type role, TlsLayer& layer, Handler&& handler) {
  teardown_ignoring_errors(role, layer, static_cast<beast::ssl_stream<beast::tcp_stream>&>(layer),
                           std::forward<Handler>(handler));
}

template <class Handler>
void async_teardown(beast::role_type role, PlainLayer& layer, Handler&& handler) {
  teardown_ignoring_errors(role, layer, static_cast<beast::tcp_stream&>(layer),
                           std::forward<Handler>(handler));
}

}  // namespace

// The part shared by both transports: the consumer's side of the channel and the write lock.
// Socket work runs on `strand_`; the consumer and the writers run on their own executors.
class RealtimeConnection::Impl : public std::enable_shared_from_this<Impl> {
 public:
  Impl(Strand strand, std::shared_ptr<Clock> clock, RealtimeTimings timings)
      : strand_(std::move(strand)),
        opened_(strand_, 1),
        clock_(std::move(clock)),
        timings_(timings),
        incoming_(strand_, incoming_capacity),
        write_mutex_(strand_) {}
  virtual ~Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  asio::awaitable<CoreResult<void>> open_within(Target target);
  asio::awaitable<FrameRead> read_frame();
  asio::awaitable<CoreResult<void>> send_text(std::string text);
  asio::awaitable<void> close();
  void start_reader() {
    asio::post(strand_, [self = shared_from_this()] { self->read(); });
  }
  void give_up();

 protected:
  // On the strand.
  virtual void connect(Target target) = 0;
  virtual void read() = 0;
  virtual asio::awaitable<CoreResult<void>> write(std::string text) = 0;
  virtual void start_close() = 0;
  virtual void teardown() = 0;

  // Queues what the reader got, stamped with its arrival. False once nobody reads any more.
  asio::awaitable<bool> deliver(Incoming item) {
    item.arrived = clock_->steady_now();
    delivered_.fetch_add(1);
    // Calls are bound to a name before they are awaited: g++ 12 destroys temporaries of a
    // co_await expression twice.
    auto sending = incoming_.send(std::move(item));
    co_return co_await std::move(sending);
  }

  // A ping or pong, seen from within a read: it must not wait, and when the channel is full
  // the consumer has messages to take anyway.
  void note_activity() {
    Incoming item;
    item.arrived = clock_->steady_now();
    delivered_.fetch_add(1);
    if (!incoming_.try_send(std::move(item))) delivered_.fetch_sub(1);
  }

  void close_incoming() { incoming_.close(); }

  Strand strand_;
  bool closing_ = false;    // strand only
  bool torn_down_ = false;  // strand only
  BoundedChannel<CoreResult<void>> opened_;

 private:
  struct Next {
    enum class What : std::uint8_t { item, idle, drained };
    What what = What::drained;
    Incoming item;
  };

  asio::awaitable<Next> next_incoming(Clock::steady_time deadline);
  Next took(std::optional<Incoming> item);
  bool pending() const { return delivered_.load() > taken_.load(); }

  template <class T>
  asio::awaitable<T> on_strand(asio::awaitable<T> op) {
    // Not cancellable from the caller's side: cut off half way, a frame would break the socket.
    auto token = asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable);
    co_return co_await asio::co_spawn(strand_, std::move(op), token);
  }

  std::shared_ptr<Clock> clock_;
  RealtimeTimings timings_;
  BoundedChannel<Incoming> incoming_;
  // Counted before an item is queued and after it is taken, so that a deadline that passes
  // with an item on its way still takes the item.
  std::atomic<std::uint64_t> delivered_{0};
  std::atomic<std::uint64_t> taken_{0};
  AsyncMutex write_mutex_;
};

asio::awaitable<CoreResult<void>> RealtimeConnection::Impl::open_within(Target target) {
  asio::post(strand_, [self = shared_from_this(), target = std::move(target)]() mutable {
    self->connect(std::move(target));
  });
  using namespace asio::experimental::awaitable_operators;
  auto race = co_await on_own_strand(opened_.receive() || clock_->sleep_for(timings_.open_timeout));
  if (race.index() == 1) {
    // The opening ends with an error once its socket is gone; nobody waits for it.
    asio::post(strand_, [self = shared_from_this()] { self->teardown(); });
    co_return fail(CoreError::timeout());
  }
  auto opened = std::get<0>(std::move(race));
  if (!opened) co_return fail(realtime_connect_error({}));
  co_return std::move(*opened);
}

asio::awaitable<FrameRead> RealtimeConnection::Impl::read_frame() {
  Clock::steady_time deadline = deadline_after(clock_->steady_now(), timings_.idle_timeout);
  for (;;) {
    Next next = co_await next_incoming(deadline);
    switch (next.what) {
      case Next::What::idle:
        co_return ReadEnd(ReadLost{"idle"});
      case Next::What::drained:
        co_return ReadEnd(ReadLost{"ended"});
      case Next::What::item:
        break;
    }
    switch (next.item.kind) {
      case Incoming::Kind::text:
        co_return FrameText{std::move(next.item.text)};
      case Incoming::Kind::end:
        co_return std::move(next.item.end);
      case Incoming::Kind::activity:
        deadline = std::max(deadline, deadline_after(next.item.arrived, timings_.idle_timeout));
        break;
    }
  }
}

asio::awaitable<RealtimeConnection::Impl::Next> RealtimeConnection::Impl::next_incoming(
    Clock::steady_time deadline) {
  if (!pending()) {
    using namespace asio::experimental::awaitable_operators;
    auto race = co_await on_own_strand(incoming_.receive() || clock_->sleep_until(deadline));
    if (race.index() == 0) co_return took(std::get<0>(std::move(race)));
    if (!pending()) co_return Next{Next::What::idle, {}};
  }
  co_return took(co_await incoming_.receive());
}

RealtimeConnection::Impl::Next RealtimeConnection::Impl::took(std::optional<Incoming> item) {
  if (!item) return Next{Next::What::drained, {}};
  taken_.fetch_add(1);
  return Next{Next::What::item, std::move(*item)};
}

asio::awaitable<CoreResult<void>> RealtimeConnection::Impl::send_text(std::string text) {
  auto guard = co_await write_mutex_.lock();
  auto writing = on_strand(write(std::move(text)));
  co_return co_await std::move(writing);
}

asio::awaitable<void> RealtimeConnection::Impl::close() {
  auto guard = co_await write_mutex_.lock();
  auto begin = [](std::shared_ptr<Impl> self) -> asio::awaitable<void> {
    self->start_close();
    co_return;
  };
  auto op = begin(shared_from_this());
  co_await on_strand(std::move(op));
}

void RealtimeConnection::Impl::give_up() {
  incoming_.close();
  asio::post(strand_, [self = shared_from_this()] {
    // A close frame in flight tears the socket down itself when it is done.
    if (!self->closing_) self->teardown();
  });
}

namespace {

// One transport: a WebSocket over `NextLayer` (a TCP stream, or TLS over one).
template <class NextLayer>
class Socket final : public RealtimeConnection::Impl {
  static constexpr bool secure = std::is_same_v<NextLayer, TlsLayer>;

 public:
  template <class... LayerArgs>
  Socket(std::shared_ptr<const TlsClientConfig> tls, Strand strand, std::shared_ptr<Clock> clock,
         RealtimeTimings timings, LayerArgs&&... layer_args)
      : Impl(strand, std::move(clock), timings),
        tls_(std::move(tls)),
        resolver_(strand),
        grace_(strand),
        ws_(strand, std::forward<LayerArgs>(layer_args)...) {}

 protected:
  void connect(Target target) override {
    auto run = [](std::shared_ptr<Socket> self, Target target) -> asio::awaitable<void> {
      auto shaking = self->handshake(target);
      CoreResult<void> outcome = co_await std::move(shaking);
      // The ticket in the request target was good for this one handshake.
      if (!target.resource.empty()) OPENSSL_cleanse(target.resource.data(), target.resource.size());
      if (!outcome) self->teardown();
      self->opened_.try_send(std::move(outcome));
    };
    auto op = run(self(), std::move(target));
    asio::co_spawn(strand_, std::move(op), asio::detached);
  }

  void read() override {
    auto op = read_loop(self());
    asio::co_spawn(strand_, std::move(op), asio::detached);
  }

  asio::awaitable<CoreResult<void>> write(std::string text) override {
    return write_one(self(), std::move(text));
  }

  void start_close() override {
    if (closing_ || torn_down_) return;
    closing_ = true;
    auto self_ref = self();
    ws_.async_close(websocket::close_reason{}, [self_ref](error_code) { self_ref->teardown(); });
    grace_.expires_after(close_grace);
    grace_.async_wait([self_ref](error_code ec) {
      if (!ec) self_ref->teardown();
    });
  }

  void teardown() override {
    if (torn_down_) return;
    torn_down_ = true;
    resolver_.cancel();
    grace_.cancel();
    beast::get_lowest_layer(ws_).close();
  }

 private:
  std::shared_ptr<Socket> self() { return std::static_pointer_cast<Socket>(shared_from_this()); }

  asio::awaitable<CoreResult<void>> handshake(const Target& target) {
    const auto io = realtime_connect_error({ConnectFailure::Kind::io});
    // A teardown meanwhile means the opening was given up; the error is never looked at then.
    const auto given_up = realtime_connect_error({});

    auto [resolve_error, endpoints] =
        co_await resolver_.async_resolve(target.host, target.service, nothrow);
    if (torn_down_) co_return fail(given_up);
    if (resolve_error) co_return fail(io);

    auto& tcp_layer = beast::get_lowest_layer(ws_);
    tcp_layer.expires_never();
    auto [connect_error, endpoint] = co_await tcp_layer.async_connect(endpoints, nothrow);
    if (torn_down_) co_return fail(given_up);
    if (connect_error) co_return fail(io);

    if constexpr (secure) {
      auto& tls_layer = ws_.next_layer();
      tls_layer.set_verify_mode(ssl::verify_peer);
      if (!name_the_server(tls_layer.native_handle(), target.host)) {
        co_return fail(realtime_connect_error({ConnectFailure::Kind::tls_name}));
      }
      auto [tls_error] = co_await tls_layer.async_handshake(ssl::stream_base::client, nothrow);
      if (torn_down_) co_return fail(given_up);
      if (tls_error) co_return fail(io);
    }

    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = websocket::stream_base::none();
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(realtime_max_message_bytes);
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::close) note_activity();
    });

    websocket::response_type answer;
    auto [upgrade_error] =
        co_await ws_.async_handshake(answer, target.host_header, target.resource, nothrow);
    if (torn_down_) co_return fail(given_up);
    if (upgrade_error == websocket::error::upgrade_declined) {
      co_return fail(realtime_connect_error(
          {ConnectFailure::Kind::upgrade_status, static_cast<std::uint16_t>(answer.result_int())}));
    }
    if (upgrade_error) co_return fail(is_io_error(upgrade_error) ? io : given_up);
    co_return CoreResult<void>{};
  }

  static asio::awaitable<void> read_loop(std::shared_ptr<Socket> self) {
    beast::flat_buffer buffer;
    for (;;) {
      auto [error, size] = co_await self->ws_.async_read(buffer, nothrow);
      Incoming item;
      if (error) {
        item.kind = Incoming::Kind::end;
        item.end = end_of_read(error, self->ws_.reason());
        auto delivering = self->deliver(std::move(item));
        co_await std::move(delivering);
        break;
      }
      if (self->ws_.got_text()) {
        item.kind = Incoming::Kind::text;
        item.text = beast::buffers_to_string(buffer.data());
      }
      buffer.consume(buffer.size());
      auto delivering = self->deliver(std::move(item));
      if (!co_await std::move(delivering)) break;
    }
    // Every later read_frame sees the end as "ended".
    self->close_incoming();
  }

  static asio::awaitable<CoreResult<void>> write_one(std::shared_ptr<Socket> self,
                                                     std::string text) {
    if (self->closing_ || self->torn_down_) co_return fail(send_failure());
    self->ws_.text(true);
    auto [error, size] = co_await self->ws_.async_write(asio::buffer(text), nothrow);
    if (error) co_return fail(send_failure());
    co_return CoreResult<void>{};
  }

  // Declared first: the TLS context must outlive the stream built on it.
  std::shared_ptr<const TlsClientConfig> tls_;
  tcp::resolver resolver_;
  asio::steady_timer grace_;
  websocket::stream<NextLayer> ws_;
};

using TlsSocket = Socket<TlsLayer>;
using PlainSocket = Socket<PlainLayer>;

}  // namespace

RealtimeTimings realtime_timings(const CoreConfig& config) {
  RealtimeTimings timings;
  timings.idle_timeout = config.realtime_idle_timeout;
  return timings;
}

asio::awaitable<CoreResult<std::unique_ptr<RealtimeConnection>>> RealtimeConnection::open(
    const Url& address, std::shared_ptr<const TlsClientConfig> tls, std::shared_ptr<Clock> clock,
    RealtimeTimings timings) {
  auto target = target_of(address);
  if (!target) co_return fail(realtime_connect_error({}));
  Strand strand = asio::make_strand(co_await asio::this_coro::executor);
  std::shared_ptr<Impl> impl;
  if (target->tls) {
    // Without a configuration there is nothing to verify the server against.
    if (!tls) co_return fail(realtime_connect_error({ConnectFailure::Kind::tls_name}));
    auto& context = tls->impl().context;
    impl = std::make_shared<TlsSocket>(std::move(tls), strand, std::move(clock), timings, context);
  } else {
    impl = std::make_shared<PlainSocket>(nullptr, strand, std::move(clock), timings);
  }
  auto opening = impl->open_within(std::move(*target));
  auto opened = co_await std::move(opening);
  if (!opened) co_return fail(std::move(opened).error());
  impl->start_reader();
  co_return std::make_unique<RealtimeConnection>(std::move(impl));
}

RealtimeConnection::RealtimeConnection(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealtimeConnection::~RealtimeConnection() {
  if (impl_) impl_->give_up();
}

asio::awaitable<FrameRead> RealtimeConnection::read_frame() { return impl_->read_frame(); }

asio::awaitable<CoreResult<void>> RealtimeConnection::send_text(std::string text) {
  return impl_->send_text(std::move(text));
}

asio::awaitable<CoreResult<void>> RealtimeConnection::send_typing(const Uuid& conversation,
                                                                  TypingAction action) {
  auto frame = realtime_typing_frame(conversation, action);
  if (!frame) co_return CoreResult<void>{};
  auto sending = impl_->send_text(std::move(*frame));
  co_return co_await std::move(sending);
}

asio::awaitable<void> RealtimeConnection::close() { return impl_->close(); }

}  // namespace zelto::core
