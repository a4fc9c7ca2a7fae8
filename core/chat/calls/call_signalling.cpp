#include "core/chat/calls/call_signalling.hpp"

#include <string_view>
#include <utility>

#include "core/chat/calls/call_media_keys.hpp"
#include "core/chat/calls/call_requests.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

bool has_code(const core::CoreError& error, std::string_view code) {
  return core::err_code(error) == code;
}

// An answer for another call than the one asked for is not this call's: the returned call is
// left, and the answer refused.
asio::awaitable<core::CoreResult<core::CallView>> refuse_other_call(CoreClient& client,
                                                                    Uuid returned_call) {
  auto leaving = api_call_leave(client.session(), returned_call);
  co_await std::move(leaving);
  co_return core::fail(core::CoreError::protocol("the answer is for another call"));
}

asio::awaitable<core::CoreResult<core::CallView>> complete_start(
    CoreClient& client, Uuid conversation_id, core::CoreResult<core::CallJoined> started) {
  if (!started) co_return core::fail(std::move(started).error());
  if (started->call.conversation_id != conversation_id) {
    auto refusing = refuse_other_call(client, started->call.id);
    co_return co_await std::move(refusing);
  }
  auto completing = calls_view_from_joined(client, std::move(started).value());
  co_return co_await std::move(completing);
}

asio::awaitable<core::CoreResult<core::CallView>> start(CoreClient& client, Uuid conversation_id,
                                                        bool video, bool group) {
  auto first = api_call_start(client.session(), conversation_id, video, group);
  core::CoreResult<core::CallJoined> started = co_await std::move(first);
  if (!started) {
    const bool not_started = has_code(started.error(), code_call_e2e_not_started);
    if (not_started && !group) {
      auto encrypting = client.ports().e2e->start_encryption(client, conversation_id);
      auto encrypted = co_await std::move(encrypting);
      if (!encrypted) co_return core::fail(std::move(encrypted).error());
      auto second = api_call_start(client.session(), conversation_id, video, group);
      started = co_await std::move(second);
    } else if (!not_started && has_code(started.error(), code_call_e2e_not_ready)) {
      auto syncing = client.ports().e2e->sync(client);
      co_await std::move(syncing);
      auto second = api_call_start(client.session(), conversation_id, video, group);
      started = co_await std::move(second);
    }
  }
  auto completing = complete_start(client, conversation_id, std::move(started));
  co_return co_await std::move(completing);
}

}  // namespace

asio::awaitable<core::CoreResult<core::CallView>> calls_start(CoreClient& client,
                                                              Uuid conversation_id, bool video) {
  auto starting = start(client, conversation_id, video, false);
  co_return co_await std::move(starting);
}

asio::awaitable<core::CoreResult<core::CallView>> calls_start_group(CoreClient& client,
                                                                    Uuid conversation_id,
                                                                    bool video) {
  auto starting = start(client, conversation_id, video, true);
  co_return co_await std::move(starting);
}

asio::awaitable<core::CoreResult<core::CallView>> calls_join(CoreClient& client, Uuid call_id) {
  const bool group = client.calls().is_open_group_call(call_id);
  auto first = api_call_join(client.session(), call_id, group);
  core::CoreResult<core::CallJoined> joined = co_await std::move(first);
  if (!joined && !group && has_code(joined.error(), code_call_not_allowed)) {
    auto second = api_call_join(client.session(), call_id, true);
    joined = co_await std::move(second);
  }
  if (!joined) co_return core::fail(std::move(joined).error());
  if (joined->call.id != call_id) {
    auto refusing = refuse_other_call(client, joined->call.id);
    co_return co_await std::move(refusing);
  }
  auto completing = calls_view_from_joined(client, std::move(joined).value());
  co_return co_await std::move(completing);
}

asio::awaitable<core::CoreResult<core::CallInfo>> calls_leave(CoreClient& client, Uuid call_id) {
  auto leaving = api_call_leave(client.session(), call_id);
  auto left = co_await std::move(leaving);
  client.calls().forget_current(call_id);
  co_return left;
}

asio::awaitable<core::CoreResult<void>> calls_abandon(CoreClient& client) {
  const std::optional<CurrentCall> current = client.calls().current();
  if (!current) co_return core::CoreResult<void>{};
  auto leaving = calls_leave(client, current->call_id);
  auto left = co_await std::move(leaving);
  if (!left) co_return core::fail(std::move(left).error());
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> calls_decline(CoreClient& client, Uuid call_id) {
  auto declining = api_call_decline(client.session(), call_id);
  auto declined = co_await std::move(declining);
  if (!declined) co_return core::fail(std::move(declined).error());
  client.calls().forget_current(call_id);
  co_return core::CoreResult<void>{};
}

std::optional<core::User> calls_peer(CoreClient& client, Uuid conversation_id) {
  return client.chat().with([&](const ChatState& state) -> std::optional<core::User> {
    const auto row = state.list.conversations.find(conversation_id);
    if (row == state.list.conversations.end()) return std::nullopt;
    return row->second.other_user.to_optional();
  });
}

asio::awaitable<core::CoreResult<void>> calls_mute(CoreClient& client, Uuid call_id, Uuid user_id,
                                                   std::vector<core::CallSource> sources) {
  auto muting = api_call_mute(client.session(), call_id, user_id, std::move(sources));
  auto muted = co_await std::move(muting);
  if (!muted) co_return core::fail(std::move(muted).error());
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> calls_remove(CoreClient& client, Uuid call_id,
                                                     Uuid user_id) {
  auto removing = api_call_remove(client.session(), call_id, user_id);
  auto removed = co_await std::move(removing);
  if (!removed) co_return core::fail(std::move(removed).error());
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<std::optional<core::CallInfo>>> calls_live(CoreClient& client,
                                                                            Uuid conversation_id) {
  auto asking = api_call_live(client.session(), conversation_id);
  auto live = co_await std::move(asking);
  if (!live) co_return core::fail(std::move(live).error());
  if (live->call) client.calls().track_open_group_call(*live->call);
  co_return std::move(live->call);
}

}  // namespace zelto::chat
