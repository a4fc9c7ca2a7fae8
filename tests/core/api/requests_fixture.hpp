#pragma once
// A real API client talking to the fake server on loopback over TLS, for the tests of the typed
// requests: run an operation to its end, then look at what reached the server.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/api/api_client.hpp"
#include "core/base/uuid.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::core::testing_support {

inline constexpr std::string_view test_token = "tok-123";

inline Uuid uuid(std::string_view text) { return *Uuid::parse(text); }

// Minimal bodies that the reply records read.
inline const std::string message_json =
    R"({"id":"11111111-1111-4111-8111-111111111111",)"
    R"("conversation_id":"22222222-2222-4222-8222-222222222222","seq":7,)"
    R"("sender_id":"33333333-3333-4333-8333-333333333333",)"
    R"("client_msg_id":"44444444-4444-4444-8444-444444444444","kind":"text",)"
    R"("created_at":"2024-05-01T10:00:00Z"})";
inline const std::string conversation_json =
    R"({"id":"22222222-2222-4222-8222-222222222222","kind":"group",)"
    R"("created_by":"33333333-3333-4333-8333-333333333333","last_seq":7,)"
    R"("created_at":"2024-05-01T10:00:00Z","members":[]})";

template <class T>
boost::asio::awaitable<void> keep(boost::asio::awaitable<T> operation, std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

class RequestsTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.start();
    auto base = config_check_server_url(server_.base_url());
    ASSERT_TRUE(base.ok());
    auto api = api_client_new(runtime_.executor(), *base, "0.5.0", server_.ca_pem());
    ASSERT_TRUE(api.ok());
    api_ = std::move(api).value();
  }

  const ApiClient& api() const { return *api_; }

  // Runs the operation on the runtime and waits for its result. Results need not be
  // default-constructible, so they are kept in an optional on the way out.
  template <class T>
  T run(boost::asio::awaitable<T> operation) {
    if constexpr (std::is_void_v<T>) {
      boost::asio::co_spawn(runtime_.executor(), std::move(operation), boost::asio::use_future)
          .get();
    } else {
      std::optional<T> result;
      boost::asio::co_spawn(runtime_.executor(), keep(std::move(operation), result),
                            boost::asio::use_future)
          .get();
      return std::move(*result);
    }
  }

  // The one request the server has seen; fails the test when there is not exactly one.
  fake::CapturedRequest only_request() const {
    std::vector<fake::CapturedRequest> seen = server_.requests();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? fake::CapturedRequest{} : seen.front();
  }

  // Declared first: everything bound to its executor must go before it.
  Runtime runtime_{2, 1};
  fake::FakeServer server_;
  std::shared_ptr<const ApiClient> api_;
};

// Checks the parts of a request that every typed request shares.
inline void expect_authorised(const fake::CapturedRequest& request) {
  EXPECT_EQ(request.header("authorization").value_or(""), "Bearer tok-123");
}

}  // namespace zelto::core::testing_support
