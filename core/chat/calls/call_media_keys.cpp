#include "core/chat/calls/call_media_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/calls/call_requests.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

// The part of a ticket identity after its first ":", as a UUID in any standard text form.
std::optional<Uuid> device_of_identity(std::string_view identity) {
  const auto colon = identity.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return Uuid::parse(identity.substr(colon + 1));
}

bool holds_own_entry(const OwnCallKeys& own, std::string_view identity) {
  return identity == own.own_identity &&
         std::any_of(own.keys.keys.begin(), own.keys.keys.end(),
                     [&](const core::CallKeyEntry& entry) { return entry.identity == identity; });
}

bool behind(const std::optional<OwnCallKeys>& keys, std::int64_t server_epoch) {
  return !keys || static_cast<std::int64_t>(keys->keys.epoch) < server_epoch;
}

// The leave of a call that cannot go on here; its outcome changes nothing.
asio::awaitable<void> leave_quietly(CoreClient& client, Uuid call_id) {
  auto leaving = api_call_leave(client.session(), call_id);
  co_await std::move(leaving);
}

}  // namespace

asio::awaitable<core::CoreResult<core::CallKeys>> calls_derive_keys(CoreClient& client,
                                                                    Uuid conversation_id,
                                                                    Uuid call_id) {
  auto deriving = client.ports().e2e->call_keys(client, conversation_id, call_id);
  auto derived = co_await std::move(deriving);
  if (!derived) co_return core::fail(std::move(derived).error());
  if (!*derived) co_return core::fail(core::err_from_code(code_call_e2e_not_ready));
  co_return std::move(derived->value().keys);
}

asio::awaitable<core::CoreResult<core::CallView>> calls_view_from_joined(CoreClient& client,
                                                                         core::CallJoined joined) {
  client.calls().track_open_group_call(joined.call);
  const Uuid call_id = joined.call.id;
  const Uuid conversation_id = joined.call.conversation_id;

  auto deriving = client.ports().e2e->call_keys(client, conversation_id, call_id);
  auto derived = co_await std::move(deriving);
  if (!derived) co_return core::fail(std::move(derived).error());
  if (behind(*derived, joined.join.epoch)) {
    auto syncing = client.ports().e2e->sync(client);
    co_await std::move(syncing);
    auto again = client.ports().e2e->call_keys(client, conversation_id, call_id);
    derived = co_await std::move(again);
    if (!derived) co_return core::fail(std::move(derived).error());
  }
  if (!*derived) {
    auto leaving = leave_quietly(client, call_id);
    co_await std::move(leaving);
    co_return core::fail(core::err_from_code(code_call_e2e_not_ready));
  }
  OwnCallKeys& own = **derived;
  if (behind(*derived, joined.join.epoch)) {
    core::log::info(log_target, "call keys behind the server",
                    {{"epoch", own.keys.epoch}, {"server", joined.join.epoch}});
  }
  // Media go out only under this device's own key: a ticket for another identity is not ours.
  if (!holds_own_entry(own, joined.join.identity)) {
    auto leaving = leave_quietly(client, call_id);
    co_await std::move(leaving);
    co_return core::fail(core::CoreError::protocol("the call ticket is not this device's"));
  }

  client.calls().set_current(CurrentCall{call_id, conversation_id, own.keys.epoch,
                                         device_of_identity(joined.join.identity)});
  core::CallView view;
  view.call = std::move(joined.call);
  view.url = std::move(joined.join.url);
  view.token = std::move(joined.join.token);
  view.identity = std::move(joined.join.identity);
  view.keys = std::move(own.keys);
  co_return view;
}

asio::awaitable<void> calls_refresh_keys(CoreClient& client) {
  const std::optional<CurrentCall> current = client.calls().current();
  if (!current) co_return;
  auto deriving = calls_derive_keys(client, current->conversation_id, current->call_id);
  auto keys = co_await std::move(deriving);
  if (!keys) {
    core::log::info(log_target, "call keys not refreshed",
                    {{"code", core::err_code(keys.error())}});
    co_return;
  }
  // Keys never go back: only a later epoch of the same call reaches the page.
  if (!client.calls().raise_epoch(current->call_id, keys->epoch)) co_return;
  chat_emit_client_event(client, events::CallKeysChanged{std::move(keys).value()});
}

asio::awaitable<core::CoreResult<core::CallKeys>> calls_keys(CoreClient& client, Uuid call_id) {
  const std::optional<CurrentCall> current = client.calls().current();
  if (!current || current->call_id != call_id) co_return core::fail(core::CoreError::wrong_state());
  auto syncing = client.ports().e2e->sync(client);
  co_await std::move(syncing);
  auto deriving = calls_derive_keys(client, current->conversation_id, call_id);
  auto keys = co_await std::move(deriving);
  if (!keys) co_return core::fail(std::move(keys).error());
  client.calls().raise_epoch(call_id, keys->epoch);
  co_return std::move(keys).value();
}

}  // namespace zelto::chat
