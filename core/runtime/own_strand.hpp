#pragma once
// Races run on a strand of their own.
//
// Asio's per-operation cancellation is not thread-safe: a cancellation must not reach an
// operation while that operation runs or ends on another thread. A race (`a || b`, a parallel
// group) cancels its losers from the completion of its winner, inline. On the runtime's
// multi-threaded context two sides woken at the same moment resume on two threads, and the
// winner's cancellation then calls into a loser that is finishing, and freeing its cancellation
// handler, at the same time. On a strand the sides, their completions and the cancellations
// between them take turns. Every race of the project is awaited through on_own_strand.

#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zelto::core {

namespace asio = boost::asio;

// Runs `op` on a new strand of the awaiting coroutine's executor; a strand made from a strand
// keeps the outer strand's turns too, so code on a task's strand stays serialised with it. The
// awaiting coroutine's cancellation reaches `op` through that strand.
template <class T>
asio::awaitable<T> on_own_strand(asio::awaitable<T> op) {
  auto executor = co_await asio::this_coro::executor;
  auto spawned = asio::co_spawn(asio::make_strand(executor), std::move(op), asio::use_awaitable);
  co_return co_await std::move(spawned);
}

}  // namespace zelto::core
