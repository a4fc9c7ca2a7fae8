#include "core/chat/realtime/realtime_online_loop.hpp"

#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/error.hpp>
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
#include "core/runtime/channel.hpp"
#include "core/runtime/own_strand.hpp"
#include "core/session/session_end.hpp"

namespace zelto::chat {

namespace {

namespace asio = boost::asio;

using ReadResult = std::variant<core::ServerEvent, core::ReadEnd>;

// What a source hands to the loop.
struct FrameArrived {
  ReadResult read;
};
struct TypingArrived {
  TypingItem item;
};
struct SignInChanged {
  bool alive = false;  // false: the sign-in state's sender is gone
};
struct SwitchChanged {
  bool alive = false;  // false: the switch's sender is gone
};
struct SourceFailed {
  std::exception_ptr error;
};
using Arrival =
    std::variant<FrameArrived, TypingArrived, SignInChanged, SwitchChanged, SourceFailed>;

// Room for what the sources hand in while the loop applies a frame: the next frame waits for
// its permit, typing items wait in their own queue behind these.
constexpr std::size_t inbox_capacity = 8;

using Inbox = core::BoundedChannel<Arrival>;

// The frame source reads the next frame only once the loop is done with the last one, so each
// read's idle wait starts afresh from there.
struct FramePermit {};
using FramePermits = core::BoundedChannel<FramePermit>;

// The last item a source has to give: after it the source is done.
bool is_last(const Arrival& arrival) {
  if (const auto* frame = std::get_if<FrameArrived>(&arrival)) {
    return std::holds_alternative<core::ReadEnd>(frame->read);
  }
  if (const auto* change = std::get_if<SignInChanged>(&arrival)) return !change->alive;
  if (const auto* change = std::get_if<SwitchChanged>(&arrival)) return !change->alive;
  return false;
}

struct Frames {
  core::RealtimeConnection& connection;
  FramePermits& permits;

  asio::awaitable<std::optional<Arrival>> next() {
    if (!co_await permits.receive()) co_return std::nullopt;
    ReadResult read = co_await core::realtime_read_frame(connection, &core::realtime_decode_frame);
    co_return Arrival(FrameArrived{std::move(read)});
  }
};

struct Typing {
  TypingReceiver& receiver;

  // None once the queue is closed: typing then takes no part any more.
  asio::awaitable<std::optional<Arrival>> next() {
    std::optional<TypingItem> item = co_await receiver.receive();
    if (!item) co_return std::nullopt;
    co_return Arrival(TypingArrived{*item});
  }
};

struct SignIn {
  core::WatchReceiver<core::AuthState>& watch;

  asio::awaitable<std::optional<Arrival>> next() {
    const bool alive = co_await watch.changed();
    co_return Arrival(SignInChanged{alive});
  }
};

struct Switch {
  core::WatchReceiver<bool>& watch;

  asio::awaitable<std::optional<Arrival>> next() {
    const bool alive = co_await watch.changed();
    co_return Arrival(SwitchChanged{alive});
  }
};

// Waits until cancelled.
asio::awaitable<void> park() {
  asio::steady_timer never(co_await asio::this_coro::executor,
                           asio::steady_timer::time_point::max());
  co_await never.async_wait(asio::use_awaitable);
}

// Hands everything the source gives to the inbox, in order. A source that is done, or failed
// (the failure is handed in as its last item), waits until the loop ends: only the loop's end
// ends the wait for the first to finish. Cancelled when the loop ends; that is no failure.
template <class Source>
asio::awaitable<void> feed(Inbox& inbox, Source source) {
  std::exception_ptr failure;
  try {
    for (;;) {
      std::optional<Arrival> arrival = co_await source.next();
      if (!arrival) break;
      const bool last = is_last(*arrival);
      if (!co_await inbox.send(std::move(*arrival))) co_return;
      if (last) break;
    }
  } catch (const boost::system::system_error& e) {
    if (e.code() == asio::error::operation_aborted) co_return;
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Arrival failed(SourceFailed{failure});
    if (!co_await inbox.send(std::move(failed))) co_return;
  }
  co_await park();
}

// The loop itself: each item of the inbox acted on in the order it came.
asio::awaitable<ConnectionOutcome> serve(OnlineLoopParts& parts, Inbox& inbox,
                                         FramePermits& permits) {
  CoreClient& client = *parts.client;
  core::AccountSession& session = client.session();
  for (;;) {
    std::optional<Arrival> arrival = co_await inbox.receive();
    // The inbox closes only once the loop has gone; a closed one is a lost connection.
    if (!arrival) co_return ConnectionOutcome::disconnected;

    if (auto* frame = std::get_if<FrameArrived>(&*arrival)) {
      if (auto* event = std::get_if<core::ServerEvent>(&frame->read)) {
        // Bound first: g++ 12 destroys temporaries of a co_await expression twice.
        auto applying = chat_apply_realtime_event(parts.client, std::move(*event));
        co_await std::move(applying);
        permits.try_send(FramePermit{});
        continue;
      }
      auto& end = std::get<core::ReadEnd>(frame->read);
      if (auto* lost = std::get_if<core::ReadLost>(&end)) {
        core::log::info("realtime", "realtime connection lost", {{"reason", lost->reason}});
        co_return ConnectionOutcome::disconnected;
      }
      const bool revoked = core::realtime_close_revokes(std::get<core::ReadSessionEnded>(end));
      co_await core::session_end(session, parts.token.view(), revoked);
      co_return ConnectionOutcome::signed_out;
    }

    if (auto* typing = std::get_if<TypingArrived>(&*arrival)) {
      auto sent =
          co_await parts.connection.send_typing(typing->item.conversation_id, typing->item.action);
      if (!sent) co_return ConnectionOutcome::disconnected;
      continue;
    }

    if (auto* change = std::get_if<SignInChanged>(&*arrival)) {
      if (change->alive && parts.auth_watch.borrow()->is<core::AuthState::SignedIn>()) continue;
      co_await parts.connection.close();
      co_return ConnectionOutcome::signed_out;
    }

    if (auto* change = std::get_if<SwitchChanged>(&*arrival)) {
      if (change->alive && parts.realtime_enabled.get()) continue;
      co_await parts.connection.close();
      co_await chat_set_online(client, false);
      chat_emit_client_event(client, events::Connection{ConnectionStatus::offline});
      co_return ConnectionOutcome::stopped;
    }

    std::rethrow_exception(std::get<SourceFailed>(*arrival).error);
  }
}

// The loop beside its four sources, all on one strand. The sources end only when the loop has
// ended, so the first to finish is always the loop; the group then cancels the sources and
// waits for them before anything they use goes.
asio::awaitable<ConnectionOutcome> run_with_sources(OnlineLoopParts& parts) {
  auto executor = co_await asio::this_coro::executor;
  Inbox inbox(executor, inbox_capacity);
  FramePermits permits(executor, 1);
  permits.try_send(FramePermit{});

  auto serving = asio::co_spawn(executor, serve(parts, inbox, permits), asio::deferred);
  auto frames =
      asio::co_spawn(executor, feed(inbox, Frames{parts.connection, permits}), asio::deferred);
  auto typing = asio::co_spawn(executor, feed(inbox, Typing{parts.typing}), asio::deferred);
  auto sign_in = asio::co_spawn(executor, feed(inbox, SignIn{parts.auth_watch}), asio::deferred);
  auto enabled =
      asio::co_spawn(executor, feed(inbox, Switch{parts.realtime_enabled}), asio::deferred);
  auto group = asio::experimental::make_parallel_group(std::move(serving), std::move(frames),
                                                       std::move(typing), std::move(sign_in),
                                                       std::move(enabled));
  auto [order, serve_error, outcome, frames_error, typing_error, sign_in_error, enabled_error] =
      co_await group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  (void)order;
  (void)frames_error;
  (void)typing_error;
  (void)sign_in_error;
  (void)enabled_error;
  if (serve_error) std::rethrow_exception(serve_error);
  co_return outcome;
}

}  // namespace

asio::awaitable<ConnectionOutcome> realtime_online_loop(OnlineLoopParts parts) {
  co_return co_await core::on_own_strand(run_with_sources(parts));
}

}  // namespace zelto::chat
