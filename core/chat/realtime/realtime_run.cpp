#include "core/chat/realtime/realtime_run.hpp"

#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "core/api/api_upload_limits.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/chat_online.hpp"
#include "core/chat/client/client_policy_apply.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/typing_queue.hpp"
#include "core/chat/realtime/after_hello_load.hpp"
#include "core/chat/realtime/kept_history_refresh.hpp"
#include "core/chat/realtime/realtime_hello.hpp"
#include "core/chat/realtime/realtime_online_loop.hpp"
#include "core/chat/realtime/realtime_policy_fetch.hpp"
#include "core/chat/realtime/realtime_prepare.hpp"
#include "core/events/server_event.hpp"
#include "core/net/realtime_address.hpp"
#include "core/net/realtime_connection.hpp"
#include "core/session/realtime_ticket.hpp"
#include "core/session/session_end.hpp"

namespace zelto::chat {

namespace {

namespace asio = boost::asio;
using core::log::info;

constexpr std::string_view log_target = "realtime";

// Whether the session still stands for the attempt's token. A request of this attempt may have
// ended it, or the person signed out meanwhile; nothing more may go out with that token then.
asio::awaitable<bool> session_holds(core::AccountSession& session,
                                    const base::SecretString& token) {
  auto current = co_await core::session_token(session);
  co_return current && current->view() == token.view();
}

void emit_connection(CoreClient& client, ConnectionStatus status) {
  chat_emit_client_event(client, events::Connection{status});
}

// The rest of the attempt once the socket is open: the hello, the catch-up, going online and
// the online loop.
asio::awaitable<ConnectionOutcome> run_open_socket(std::shared_ptr<CoreClient> client,
                                                   core::RealtimeConnection& connection,
                                                   core::WatchReceiver<core::AuthState>& auth_watch,
                                                   core::WatchReceiver<bool>& realtime_enabled,
                                                   const base::SecretString& token) {
  core::AccountSession& session = client->session();

  auto first = co_await core::realtime_read_frame(connection, &core::realtime_decode_frame);
  if (auto* end = std::get_if<core::ReadEnd>(&first)) {
    if (auto* ended = std::get_if<core::ReadSessionEnded>(end)) {
      co_await core::session_end(session, token.view(), core::realtime_close_revokes(*ended));
      co_return ConnectionOutcome::signed_out;
    }
    co_return ConnectionOutcome::failed;
  }
  const auto* hello = std::get_if<core::Hello>(&std::get<core::ServerEvent>(first));
  if (!hello) {
    info(log_target, "realtime: first frame was not hello");
    co_return ConnectionOutcome::failed;
  }
  chat_apply_hello(*client, *hello);

  // Each call is bound to a name before it is awaited: g++ 12 destroys temporaries of a co_await
  // expression twice.
  auto loading = chat_after_hello_load(client);
  auto caught_up = co_await std::move(loading);
  if (!caught_up) {
    info(log_target, "catch-up failed", {{"code", core::err_code(caught_up.error())}});
    co_await connection.close();
    const bool signed_in = auth_watch.borrow()->is<core::AuthState::SignedIn>();
    co_return signed_in ? ConnectionOutcome::failed : ConnectionOutcome::signed_out;
  }
  // A step of the catch-up may have ended the session; going online for it would be a lie.
  if (!co_await session_holds(session, token)) {
    co_await connection.close();
    co_return ConnectionOutcome::signed_out;
  }
  // What waits in the encrypted inbox and journal is caught up with before the kept histories
  // are refreshed; its outcome is its own.
  auto syncing = client->ports().e2e->sync(*client);
  co_await std::move(syncing);
  if (auto strong = client->weak_self().lock()) {
    auto executor = co_await asio::this_coro::executor;
    asio::co_spawn(executor, chat_refresh_kept_histories(std::move(strong)), asio::detached);
  }

  auto [sender, receiver] = typing_queue_create(session.executor());
  auto installing = client->typing_sender_slot().install(std::move(sender));
  co_await std::move(installing);
  co_await chat_set_online(*client, true);
  session.last_contact.store(session.now_secs());
  emit_connection(*client, ConnectionStatus::online);

  auto loop = realtime_online_loop(
      OnlineLoopParts{client, connection, receiver, auth_watch, realtime_enabled, token});
  co_return co_await std::move(loop);
}

}  // namespace

asio::awaitable<ConnectionOutcome> realtime_run_connection(
    std::shared_ptr<CoreClient> client, core::WatchReceiver<core::AuthState>& auth_watch,
    core::WatchReceiver<bool>& realtime_enabled, std::shared_ptr<const core::TlsClientConfig> tls) {
  core::AccountSession& session = client->session();
  emit_connection(*client, ConnectionStatus::connecting);

  if (!co_await realtime_prepare_session(*client)) co_return ConnectionOutcome::signed_out;

  std::optional<base::SecretString> token = co_await core::session_token(session);
  if (!token) co_return ConnectionOutcome::signed_out;

  auto limits = core::api_upload_limits(session.api(), token->view(), client->upload_limits());
  co_await std::move(limits);

  auto policy = co_await realtime_fetch_policy(*client);
  if (policy) chat_apply_client_policy(*client, *policy);
  if (!co_await session_holds(session, *token)) co_return ConnectionOutcome::signed_out;

  std::unique_ptr<core::RealtimeConnection> connection;
  {
    auto ticket = co_await core::realtime_ticket_request(session, *token);
    if (!ticket) {
      // A session-ending answer has ended the session already.
      if (core::api_error_session_revoked(ticket.error()) !=
          core::SessionEndKind::not_session_end) {
        co_return ConnectionOutcome::signed_out;
      }
      info(log_target, "could not get a realtime ticket",
           {{"code", core::err_code(ticket.error())}});
      co_return ConnectionOutcome::failed;
    }
    core::Url address = core::realtime_socket_url(session.api().base_url, ticket->ticket.view());
    // The session owns the clock; the connection keeps the session alive while it uses it.
    std::shared_ptr<core::Clock> clock(client->session_ptr(), &session.clock());
    auto opening = core::RealtimeConnection::open(address, std::move(tls), std::move(clock),
                                                  core::realtime_timings(client->config()));
    auto opened = co_await std::move(opening);
    core::realtime_drop_ticket(address);
    if (!opened) {
      info(log_target, "could not open the realtime connection",
           {{"code", core::err_code(opened.error())}});
      co_return ConnectionOutcome::failed;
    }
    connection = std::move(opened).value();
  }

  auto running = run_open_socket(client, *connection, auth_watch, realtime_enabled, *token);
  co_return co_await std::move(running);
}

}  // namespace zelto::chat
