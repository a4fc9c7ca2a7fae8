/*
 * Races four sources, takes one finished result per round and acts on it before looking for the
 * next. Results are parked in `Ready`, which outlives a round, so when two sources finish together
 * the second is handled later instead of being lost. A new race starts only once `Ready` is empty,
 * which means that no read, queue wait or watch is pending while an item is being acted on. The
 * loop leaves with an outcome when a handler finds the connection, the session or the switch
 * finished.
 */
#include "core/chat/realtime/realtime_online_loop.hpp"

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include "core/base/log.hpp"
#include "core/chat/apply/realtime_apply.hpp"
#include "core/chat/client/chat_online.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/events/server_event.hpp"
#include "core/runtime/own_strand.hpp"
#include "core/session/session_end.hpp"

namespace zelto::chat {

namespace {

namespace asio = boost::asio;

using ReadResult = std::variant<core::ServerEvent, core::ReadEnd>;

// What each source produced and nobody has acted on yet.
struct Ready {
  std::optional<ReadResult> read;
  // The outer optional says whether the source finished, the inner one whether it brought an item;
  // an empty inner value means the queue is closed.
  std::optional<std::optional<TypingItem>> typing;
  std::optional<bool> auth;     // false: the sign-in state's sender is gone
  std::optional<bool> enabled;  // false: the switch's sender is gone

  bool empty() const { return !read && !typing && !auth && !enabled; }
};

enum class Source : std::uint8_t { read, typing, auth, enabled };

asio::awaitable<ReadResult> next_frame(core::RealtimeConnection& connection) {
  co_return co_await core::realtime_read_frame(connection, &core::realtime_decode_frame);
}

// Waiting on a closed queue again would finish at once and win race after race, so the closed case
// sleeps on a timer that does not expire. The group's cancellation ends that sleep with
// operation_aborted, which `keep` passes over.
asio::awaitable<std::optional<TypingItem>> next_typing(TypingReceiver& typing, bool open) {
  if (open) co_return co_await typing.receive();
  // A closed queue takes no part: this waits until the pass is over.
  asio::steady_timer never(co_await asio::this_coro::executor,
                           asio::steady_timer::time_point::max());
  co_await never.async_wait(asio::use_awaitable);
  co_return std::nullopt;
}

asio::awaitable<bool> next_change(core::WatchReceiver<core::AuthState>& watch) {
  co_return co_await watch.changed();
}

asio::awaitable<bool> next_change(core::WatchReceiver<bool>& watch) {
  co_return co_await watch.changed();
}

// A cancelled loser is no failure; anything else that escaped a source is.
bool aborted(const std::exception_ptr& error) {
  // An exception_ptr can't be inspected directly, so it is rethrown here to get at its type and
  // code.
  try {
    std::rethrow_exception(error);
  } catch (const boost::system::system_error& e) {
    return e.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

// Files one source's result. With an error set, `value` is only a placeholder and must not reach
// the slot, or a cancelled watch would look like a sender that is gone. Only the first real
// failure is remembered.
template <class T>
void keep(std::optional<T>& slot, std::exception_ptr error, T value, bool& failed,
          std::exception_ptr& failure) {
  if (!error) {
    slot.emplace(std::move(value));
  } else if (!aborted(error) && !failed) {
    failed = true;
    failure = error;
  }
}

// Waits for the first source to be ready. The others are cancelled, but one that completed
// before its cancellation took hold keeps its result in `ready`. Awaited on a strand of its own.
asio::awaitable<void> wait_for_sources(OnlineLoopParts& parts, bool typing_open, Ready& ready) {
  auto executor = co_await asio::this_coro::executor;
  // With `deferred` nothing runs yet; the group starts all four together. They hold references to
  // `parts`, so the caller must keep it alive until this returns.
  auto read = asio::co_spawn(executor, next_frame(parts.connection), asio::deferred);
  auto typing = asio::co_spawn(executor, next_typing(parts.typing, typing_open), asio::deferred);
  auto auth = asio::co_spawn(executor, next_change(parts.auth_watch), asio::deferred);
  auto enabled = asio::co_spawn(executor, next_change(parts.realtime_enabled), asio::deferred);
  auto group = asio::experimental::make_parallel_group(std::move(read), std::move(typing),
                                                       std::move(auth), std::move(enabled));
  auto [order, read_error, read_value, typing_error, typing_value, auth_error, auth_value,
        enabled_error, enabled_value] =
      co_await group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  (void)order;
  bool failed = false;
  std::exception_ptr failure;
  keep(ready.read, read_error, std::move(read_value), failed, failure);
  keep(ready.typing, typing_error, std::move(typing_value), failed, failure);
  keep(ready.auth, auth_error, auth_value, failed, failure);
  keep(ready.enabled, enabled_error, enabled_value, failed, failure);
  // A result that did arrive goes before a failure: the error is thrown only when there is nothing
  // to act on.
  if (failed && ready.empty()) std::rethrow_exception(failure);
}

// Chooses at random among the finished sources, so a steady stream of frames can't keep a sign-out
// waiting behind it. With a frame and a sign-in change ready, the candidates are {read, auth} and
// the draw is between those two; a single candidate needs no draw.
Source pick(Ready& ready, base::RandomSource& random) {
  std::array<Source, 4> candidates{};
  std::size_t count = 0;
  if (ready.read) candidates[count++] = Source::read;
  if (ready.typing) candidates[count++] = Source::typing;
  if (ready.auth) candidates[count++] = Source::auth;
  if (ready.enabled) candidates[count++] = Source::enabled;
  return candidates[count == 1 ? 0 : random.uniform(count)];
}

}  // namespace

asio::awaitable<ConnectionOutcome> realtime_online_loop(OnlineLoopParts parts) {
  CoreClient& client = *parts.client;
  core::AccountSession& session = client.session();
  Ready ready;
  bool typing_open = true;
  for (;;) {
    // Leftovers come first. If a frame and a typing item finished in the same race and the frame
    // was picked, the next round skips the wait and sends the typing item.
    if (ready.empty()) co_await core::on_own_strand(wait_for_sources(parts, typing_open, ready));
    switch (pick(ready, session.random())) {
      case Source::read: {
        ReadResult read = std::move(*ready.read);
        // Moving out of an optional leaves it engaged, so without the reset the same slot would be
        // picked again.
        ready.read.reset();
        if (auto* event = std::get_if<core::ServerEvent>(&read)) {
          // Bound first: g++ 12 destroys temporaries of a co_await expression twice.
          auto applying = chat_apply_realtime_event(parts.client, std::move(*event));
          // Awaited before the next read starts, which is what keeps events applied in arrival
          // order.
          co_await std::move(applying);
          break;
        }
        auto& end = std::get<core::ReadEnd>(read);
        if (auto* lost = std::get_if<core::ReadLost>(&end)) {
          core::log::info("realtime", "realtime connection lost", {{"reason", lost->reason}});
          co_return ConnectionOutcome::disconnected;
        }
        // The way the server closed the socket decides whether the session counts as revoked; the
        // attempt's own token is passed along to name the session that ended.
        const bool revoked = core::realtime_close_revokes(std::get<core::ReadSessionEnded>(end));
        co_await core::session_end(session, parts.token.view(), revoked);
        co_return ConnectionOutcome::signed_out;
      }
      case Source::typing: {
        std::optional<TypingItem> item = std::move(*ready.typing);
        ready.typing.reset();
        if (!item) {
          // A closed queue doesn't end the connection: frames and both watches go on without it.
          typing_open = false;
          break;
        }
        auto sent = co_await parts.connection.send_typing(item->conversation_id, item->action);
        if (!sent) co_return ConnectionOutcome::disconnected;
        break;
      }
      case Source::auth: {
        const bool alive = *ready.auth;
        ready.auth.reset();
        // A change that leaves the person signed in, such as one signed-in state replacing
        // another, keeps the connection.
        if (alive && parts.auth_watch.borrow()->is<core::AuthState::SignedIn>()) break;
        co_await parts.connection.close();
        co_return ConnectionOutcome::signed_out;
      }
      case Source::enabled: {
        const bool alive = *ready.enabled;
        ready.enabled.reset();
        if (alive && parts.realtime_enabled.get()) break;
        co_await parts.connection.close();
        // The socket is closed and the client marked offline before the page is told, so the event
        // reports a state already reached.
        co_await chat_set_online(client, false);
        chat_emit_client_event(client, events::Connection{ConnectionStatus::offline});
        co_return ConnectionOutcome::stopped;
      }
    }
  }
}

}  // namespace zelto::chat
