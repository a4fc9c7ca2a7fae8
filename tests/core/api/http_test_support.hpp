#pragma once
// A runtime, a fake server and clients that trust the server's CA, for the HTTP and API tests.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/api/api_client.hpp"
#include "core/net/config.hpp"
#include "core/net/http_client.hpp"
#include "core/runtime/runtime.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::core::http_testing {

namespace asio = boost::asio;

// co_spawn's future needs a default-constructible value, which a Result is not.
template <class T>
asio::awaitable<std::optional<T>> as_optional(asio::awaitable<T> task) {
  co_return co_await std::move(task);
}

template <class T>
std::future<std::optional<T>> start(const asio::any_io_executor& executor,
                                    asio::awaitable<T> task) {
  return asio::co_spawn(executor, as_optional(std::move(task)), asio::use_future);
}

// Declared in this order so that clients go before the server and the server before the
// runtime that the clients' transfers run on.
class HttpTest : public ::testing::Test {
 protected:
  HttpTest() { server.start(); }

  // Blocks the test thread for the task's result.
  template <class T>
  T run(asio::awaitable<T> task) {
    return *start(runtime.executor(), std::move(task)).get();
  }

  HttpClientOptions options() {
    HttpClientOptions o;
    o.user_agent = "zelto-test";
    o.connect_timeout = std::chrono::seconds(5);
    o.request_timeout = std::chrono::seconds(5);
    o.extra_ca_pem = server.ca_pem();
    return o;
  }

  std::shared_ptr<HttpClient> client(HttpClientOptions o) {
    auto made = HttpClient::create(runtime.executor(), std::move(o));
    EXPECT_TRUE(made.ok());
    return made.ok() ? std::move(made).value() : nullptr;
  }
  std::shared_ptr<HttpClient> client() { return client(options()); }

  std::string url(std::string_view path) const { return server.base_url() + std::string(path); }

  CoreResult<HttpResponse> get(const std::shared_ptr<HttpClient>& c, std::string_view path) {
    return run(c->send(HttpRequest{"GET", url(path), {}, std::nullopt}));
  }

  // An ApiClient on the server's address with the path prefix /api/.
  std::shared_ptr<const ApiClient> api() {
    auto base = config_check_server_url(server.base_url() + "api");
    EXPECT_TRUE(base.ok());
    auto made = api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    EXPECT_TRUE(made.ok());
    return std::move(made).value();
  }

  Runtime runtime{2, 1};
  fake::FakeServer server{fake::FakeServerOptions{.plain_http = true}};
};

}  // namespace zelto::core::http_testing
