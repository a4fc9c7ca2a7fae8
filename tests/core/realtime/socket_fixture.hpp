#pragma once
// A realtime socket opened against the fake server's WSS listener, trusting the server's test CA,
// with a manual clock for the opening and idle limits.

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/net/realtime_connection.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/net/url.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::core::realtime_testing {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Long enough for a loaded machine; a test that passes never waits for it.
inline constexpr auto patience = 20s;

template <class T>
asio::awaitable<void> keep(asio::awaitable<T> operation, std::shared_ptr<std::optional<T>> out) {
  out->emplace(co_await std::move(operation));
}

// Lets a void operation run as a Running<bool>.
inline asio::awaitable<bool> done(asio::awaitable<void> operation) {
  co_await std::move(operation);
  co_return true;
}

// An operation running on the runtime; get() waits for it (failing the test when it never ends).
template <class T>
class Running {
 public:
  Running(asio::any_io_executor executor, asio::awaitable<T> operation)
      : out_(std::make_shared<std::optional<T>>()),
        done_(asio::co_spawn(executor, keep(std::move(operation), out_), asio::use_future)) {}

  bool finished() { return done_.wait_for(0s) == std::future_status::ready; }

  T get() {
    if (done_.wait_for(patience) != std::future_status::ready) {
      ADD_FAILURE() << "the operation never ended";
      std::abort();
    }
    done_.get();
    return std::move(**out_);
  }

 private:
  std::shared_ptr<std::optional<T>> out_;
  std::future<void> done_;
};

// Waits (in real time, bounded) until `ready` holds.
template <class F>
bool eventually(F ready) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class SocketTest : public ::testing::Test {
 public:
  void SetUp() override {
    server.websocket(
        "v1/realtime", [](const std::shared_ptr<fake::FakeWebSocket>&) {},
        [this](const fake::CapturedRequest& request) -> std::optional<fake::FakeResponse> {
          if (gate) return gate(request);
          return std::nullopt;
        });
    server.start();
    auto tls_config = TlsClientConfig::create(server.ca_pem());
    ASSERT_TRUE(tls_config.ok());
    tls = std::move(tls_config).value();
  }

  void TearDown() override { connection.reset(); }

  Url address() const {
    return *Url::parse("wss://127.0.0.1:" + std::to_string(server.port()) +
                       "/v1/realtime?ticket=t-1");
  }

  template <class T>
  Running<T> start(asio::awaitable<T> operation) {
    return Running<T>(runtime.executor(), std::move(operation));
  }

  CoreResult<std::unique_ptr<RealtimeConnection>> open_at(
      const Url& at, std::shared_ptr<const TlsClientConfig> with) {
    return start(RealtimeConnection::open(at, std::move(with), clock, timings)).get();
  }

  // Opens the socket and returns the server's side of it.
  std::shared_ptr<fake::FakeWebSocket> open() {
    auto opened = open_at(address(), tls);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : err_code(opened.error()));
    if (!opened.ok()) return nullptr;
    connection = std::move(opened).value();
    return server.wait_for_websocket(sockets_opened_++, patience);
  }

  Running<FrameRead> read() { return start(connection->read_frame()); }

  // Waits until the pending read sleeps on the clock, so that moving the clock concerns it.
  void until_reading() {
    ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  }

  // Declared first: everything that waits on it goes before it.
  Runtime runtime{2, 1};
  fake::FakeServer server;
  fake::FakeWebSocketGate gate;
  std::shared_ptr<const TlsClientConfig> tls;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RealtimeTimings timings;
  std::unique_ptr<RealtimeConnection> connection;

 private:
  std::size_t sockets_opened_ = 0;
};

}  // namespace zelto::core::realtime_testing
