#pragma once
// Runs one coroutine to its end from a test's thread and gives its value.

#include <optional>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

namespace zelto::linkpreview_testing {

template <class T>
boost::asio::awaitable<void> keep_result(boost::asio::awaitable<T> operation,
                                         std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

// `executor` must be run by other threads (a Runtime's) meanwhile.
template <class T, class Executor>
T run_awaitable(const Executor& executor, boost::asio::awaitable<T> operation) {
  std::optional<T> result;
  boost::asio::co_spawn(executor, keep_result(std::move(operation), result),
                        boost::asio::use_future)
      .get();
  return std::move(*result);
}

}  // namespace zelto::linkpreview_testing
