#pragma once
// Small drivers shared by the runtime tests.

#include <chrono>
#include <thread>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace zelto::core::testing {

namespace asio = boost::asio;

// Runs every handler that is ready on a single-threaded context, then returns; coroutines
// parked on a clock, mutex or channel stay parked.
inline void run_ready(asio::io_context& io) {
  io.restart();
  io.poll();
}

// Runs `task` on `executor` and blocks the calling (test) thread for its result.
template <class Executor, class T>
T await_on(const Executor& executor, asio::awaitable<T> task) {
  return asio::co_spawn(executor, std::move(task), asio::use_future).get();
}

// For conditions another thread makes true within moments; gives up after a few seconds so a
// fault fails the test instead of hanging it.
template <class Pred>
bool eventually(Pred pred) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace zelto::core::testing
