#include "core/chat/realtime/background_loop.hpp"

#include <chrono>
#include <string_view>
#include <utility>
#include <variant>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "core/base/log.hpp"
#include "core/chat/client/chat_online.hpp"
#include "core/chat/client/chat_reset.hpp"
#include "core/chat/local_copy/local_copy_saver.hpp"
#include "core/chat/realtime/reconnect_delay.hpp"
#include "core/runtime/own_strand.hpp"
#include "core/runtime/task.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using std::chrono::nanoseconds;

constexpr std::string_view log_target = "chat";

// What ended a wait of the loop.
enum class Wake { timer, nudge, auth, switch_, gone };

template <class T>
asio::awaitable<Wake> on_change(core::WatchReceiver<T>& receiver, Wake wake) {
  const bool changed = co_await receiver.changed();
  co_return changed ? wake : Wake::gone;
}

asio::awaitable<Wake> on_timer(core::Clock& clock, nanoseconds wait) {
  co_await clock.sleep_for(std::chrono::duration_cast<core::Clock::duration>(wait));
  co_return Wake::timer;
}

// The first of the waits to end; the others are cancelled.
asio::awaitable<Wake> first_of(asio::awaitable<Wake> a, asio::awaitable<Wake> b) {
  auto race = core::on_own_strand(std::move(a) || std::move(b));
  auto won = co_await std::move(race);
  co_return std::visit([](Wake wake) { return wake; }, won);
}

asio::awaitable<Wake> first_of(asio::awaitable<Wake> a, asio::awaitable<Wake> b,
                               asio::awaitable<Wake> c) {
  auto race = core::on_own_strand(std::move(a) || std::move(b) || std::move(c));
  auto won = co_await std::move(race);
  co_return std::visit([](Wake wake) { return wake; }, won);
}

// The second argument, copied into the frame like every parameter, keeps an injected clock
// alive as long as the saver sleeps on it.
asio::awaitable<void> run_saver(std::shared_ptr<CoreClient> client, std::shared_ptr<core::Clock>,
                                core::Clock& clock) {
  co_await chat_run_local_copy_saver(std::move(client), clock);
}

bool is_signed_in(core::WatchReceiver<core::AuthState>& auth) {
  return auth.borrow_and_mark_seen()->is<core::AuthState::SignedIn>();
}

// Why following the sign-in state ended.
enum class Followed { publisher_gone, no_tls };

asio::awaitable<Followed> follow_sign_in(std::shared_ptr<CoreClient> client,
                                         const BackgroundParts& parts, core::Clock& clock) {
  auto auth = client->session().auth_channel().subscribe();
  auto enabled = client->realtime_enabled().subscribe();
  auto nudges = client->nudge_receiver();

  auto tls = parts.tls ? parts.tls() : core::TlsClientConfig::create({});
  if (!tls) {
    core::log::error(log_target, "realtime disabled: no TLS configuration",
                     {{"code", core::err_code(tls.error())}});
    co_return Followed::no_tls;
  }
  const std::shared_ptr<const core::TlsClientConfig> tls_config = std::move(tls).value();

  const nanoseconds first_delay = client->config().reconnect_first_delay;
  const nanoseconds max_delay = client->config().reconnect_max_delay;
  nanoseconds delay = first_delay;

  for (;;) {
    if (!is_signed_in(auth)) {
      co_await chat_reset_after_sign_out(*client);
      if (!co_await auth.changed()) co_return Followed::publisher_gone;
      delay = first_delay;
      continue;
    }

    if (!*enabled.borrow_and_mark_seen()) {
      auto woken = first_of(on_change(auth, Wake::auth), on_change(enabled, Wake::switch_));
      if (co_await std::move(woken) == Wake::gone) co_return Followed::publisher_gone;
      delay = first_delay;
      continue;
    }

    auto attempt = parts.connect(client, auth, enabled, tls_config);
    const ConnectionOutcome outcome = co_await std::move(attempt);
    if (outcome < ConnectionOutcome::disconnected) {
      // The sign-in state or the switch decides what comes next; the connection told the page.
      delay = first_delay;
      continue;
    }
    if (outcome == ConnectionOutcome::disconnected) delay = first_delay;

    co_await chat_set_online(*client, false);
    chat_emit_client_event(*client, events::Connection{ConnectionStatus::offline});

    const nanoseconds wait = reconnect_wait(delay, reconnect_jitter(clock.now()));
    delay = reconnect_next_delay(delay, max_delay);
    auto woken = first_of(on_timer(clock, wait), on_change(nudges, Wake::nudge),
                          on_change(auth, Wake::auth));
    switch (co_await std::move(woken)) {
      case Wake::gone:
        // The nudge's publisher is the client, which this task holds: only the auth state goes.
        co_return Followed::publisher_gone;
      case Wake::nudge:
        // Said, so that whoever watches the program can tell this try from the timer's.
        core::log::info(log_target, "live connection tried again at once: nudged");
        delay = first_delay;
        break;
      case Wake::timer:
      case Wake::auth:
      case Wake::switch_:
        break;
    }
  }
}

}  // namespace

asio::awaitable<void> chat_background_start(std::shared_ptr<CoreClient> client,
                                            BackgroundParts parts) {
  core::Clock& clock = parts.clock ? *parts.clock : client->session().clock();
  auto executor = co_await asio::this_coro::executor;
  // Part of this task: the saver ends with it, however it ends, and never runs on without an
  // owner that could stop it (holding the client and its open database).
  core::ScopedTask<void> saver(core::spawn_on(executor, run_saver(client, parts.clock, clock)));
  if (co_await follow_sign_in(std::move(client), parts, clock) == Followed::no_tls) {
    // Without a live connection the account's work is the saver's alone, until cancelled.
    co_await saver.join();
  }
}

}  // namespace zelto::chat
