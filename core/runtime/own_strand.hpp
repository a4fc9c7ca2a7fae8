#pragma once
// Races run on a strand.
//
// Asio's per-operation cancellation is not thread-safe: a cancellation must not reach an
// operation while that operation runs or ends on another thread. A race (`a || b`, a parallel
// group) cancels its losers from the completion of its winner, inline. On the runtime's
// multi-threaded context two sides woken at the same moment resume on two threads, and the
// winner's cancellation then calls into a loser that is finishing, and freeing its cancellation
// handler, at the same time. On a strand the sides, their completions and the cancellations
// between them take turns. Every race of the project is awaited through on_own_strand.
//
// A coroutine already on a strand (every task is) races right there. Any other one hands the
// race to a new strand, and its cancellation follows by a relay of our own: co_spawn's own
// forwarding to another executor posts a bare pointer into its completion handler, which the
// completion may free first (Boost 1.81).

#include <memory>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zelto::core {

namespace asio = boost::asio;

namespace detail {

inline bool is_strand(const asio::any_io_executor& executor) {
  return executor.target<asio::strand<asio::any_io_executor>>() != nullptr ||
         executor.target<asio::strand<asio::io_context::executor_type>>() != nullptr;
}

// Carries the awaiting coroutine's cancellation to the strand that runs the race: emitted
// there only, and only until the race has ended. Shared with every cancellation on its way.
struct StrandRelay {
  asio::cancellation_signal signal;
  bool ended = false;
};

template <class T>
asio::awaitable<T> relayed(std::shared_ptr<StrandRelay> relay, asio::awaitable<T> op) {
  struct EndOnExit {
    StrandRelay& relay;
    ~EndOnExit() { relay.ended = true; }
  } end_on_exit{*relay};
  // On the strand, where the relay's signal is emitted too.
  auto strand = co_await asio::this_coro::executor;
  auto token = asio::bind_cancellation_slot(relay->signal.slot(), asio::use_awaitable);
  auto spawned = asio::co_spawn(strand, std::move(op), token);
  co_return co_await std::move(spawned);
}

}  // namespace detail

// Awaits `op` on a strand: the awaiting coroutine's own when it has one, a new one otherwise.
// The awaiting coroutine's cancellation reaches `op`, and the wait ends once `op` has.
template <class T>
asio::awaitable<T> on_own_strand(asio::awaitable<T> op) {
  auto executor = co_await asio::this_coro::executor;
  if (detail::is_strand(executor)) co_return co_await std::move(op);

  auto strand = asio::make_strand(executor);
  auto relay = std::make_shared<detail::StrandRelay>();
  asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  if (state.slot().is_connected()) {
    state.slot().assign([strand, relay](asio::cancellation_type type) {
      asio::post(strand, [relay, type] {
        if (!relay->ended) relay->signal.emit(type);
      });
    });
  }
  // Not forwarded by co_spawn: the relay above does it.
  auto token = asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable);
  auto spawned = asio::co_spawn(strand, detail::relayed(relay, std::move(op)), token);
  co_return co_await std::move(spawned);
}

}  // namespace zelto::core
