#include "core/chat/calls/call_requests.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

std::string call_path(const core::Uuid& call_id) { return "v1/calls/" + call_id.to_string(); }

asio::awaitable<void> report_ringing(std::shared_ptr<core::AccountSession> session,
                                     core::Uuid call_id) {
  const std::string path = call_path(call_id) + "/ringing";
  auto outcome = co_await core::chat_authorized_call<void>(*session, "POST", path);
  if (!outcome) {
    core::log::info(log_target, "could not report ringing",
                    {{"code", core::err_code(outcome.error())}});
  }
}

}  // namespace

asio::awaitable<core::CoreResult<core::CallInfo>> calls_fetch(core::AccountSession& session,
                                                              core::Uuid call_id) {
  const std::string path = call_path(call_id);
  co_return co_await core::chat_authorized_call<core::CallInfo>(session, "GET", path);
}

void calls_report_ringing(const asio::any_io_executor& executor,
                          std::shared_ptr<core::AccountSession> session, core::Uuid call_id) {
  asio::co_spawn(executor, report_ringing(std::move(session), call_id), asio::detached);
}

}  // namespace zelto::chat
