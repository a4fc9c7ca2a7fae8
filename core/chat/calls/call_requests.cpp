#include "core/chat/calls/call_requests.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <string>
#include <utility>

#include "core/api/api_calls.hpp"
#include "core/base/log.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

asio::awaitable<void> report_ringing(std::shared_ptr<core::AccountSession> session,
                                     core::Uuid call_id) {
  const std::string path = core::api_call_action_path(call_id, "ringing");
  auto outcome = co_await core::chat_authorized_call<core::CallInfo>(*session, "POST", path);
  if (!outcome) {
    core::log::info(log_target, "could not report ringing",
                    {{"code", core::err_code(outcome.error())}});
  }
}

}  // namespace

asio::awaitable<core::CoreResult<core::CallInfo>> calls_fetch(core::AccountSession& session,
                                                              core::Uuid call_id) {
  const std::string path = "v1/calls/" + call_id.to_string();
  co_return co_await core::chat_authorized_call<core::CallInfo>(session, "GET", path);
}

void calls_report_ringing(const asio::any_io_executor& executor,
                          std::shared_ptr<core::AccountSession> session, core::Uuid call_id) {
  asio::co_spawn(executor, report_ringing(std::move(session), call_id), asio::detached);
}

asio::awaitable<core::CoreResult<core::CallJoined>> api_call_start(core::AccountSession& session,
                                                                   core::Uuid conversation_id,
                                                                   bool video, bool group) {
  co_return co_await core::chat_authorized_call<core::CallJoined>(
      session, "POST", core::api_calls_path(),
      core::api_call_start_body(conversation_id, video, group));
}

asio::awaitable<core::CoreResult<core::CallJoined>> api_call_join(core::AccountSession& session,
                                                                  core::Uuid call_id, bool group) {
  std::optional<std::string> body;
  if (group) body = core::api_call_join_group_body();
  co_return co_await core::chat_authorized_call<core::CallJoined>(
      session, "POST", core::api_call_action_path(call_id, "join"), std::move(body));
}

asio::awaitable<core::CoreResult<core::CallInfo>> api_call_leave(core::AccountSession& session,
                                                                 core::Uuid call_id) {
  co_return co_await core::chat_authorized_call<core::CallInfo>(
      session, "POST", core::api_call_action_path(call_id, "leave"));
}

asio::awaitable<core::CoreResult<core::CallInfo>> api_call_decline(core::AccountSession& session,
                                                                   core::Uuid call_id) {
  co_return co_await core::chat_authorized_call<core::CallInfo>(
      session, "POST", core::api_call_action_path(call_id, "decline"));
}

asio::awaitable<core::CoreResult<core::CallInfo>> api_call_mute(
    core::AccountSession& session, core::Uuid call_id, core::Uuid user_id,
    std::vector<core::CallSource> sources) {
  co_return co_await core::chat_authorized_call<core::CallInfo>(
      session, "POST", core::api_call_participant_path(call_id, user_id, "mute"),
      core::api_call_mute_body(sources));
}

asio::awaitable<core::CoreResult<core::CallInfo>> api_call_remove(core::AccountSession& session,
                                                                  core::Uuid call_id,
                                                                  core::Uuid user_id) {
  co_return co_await core::chat_authorized_call<core::CallInfo>(
      session, "POST", core::api_call_participant_path(call_id, user_id, "remove"));
}

asio::awaitable<core::CoreResult<core::Live>> api_call_live(core::AccountSession& session,
                                                            core::Uuid conversation_id) {
  co_return co_await core::chat_authorized_call<core::Live>(
      session, "GET", core::api_conversation_call_path(conversation_id));
}

}  // namespace zelto::chat
