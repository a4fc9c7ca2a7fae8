/*
 * Picks the branch by the event's own type through overload resolution, so a kind of event without
 * a matching overload does not compile, and waits for that branch to finish before returning.
 */
#include "core/chat/apply/realtime_apply.hpp"

#include <utility>
#include <variant>

#include "core/base/log.hpp"
#include "core/chat/apply/realtime_apply_branches.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace realtime {
void log_failure(const core::CoreResult<void>& outcome, std::string_view failure_text) {
  if (!outcome)
    core::log::info(log_target, failure_text, {{"code", core::err_code(outcome.error())}});
}

Branch apply(Client, core::Hello) { co_return; }
Branch apply(Client, core::UnknownEvent) { co_return; }

}  // namespace realtime

asio::awaitable<void> chat_apply_realtime_event(std::shared_ptr<CoreClient> client,
                                                core::ServerEvent event) {
  // The data moves into the branch's by-value parameter, so the coroutine owns it across its
  // suspensions.
  auto branch =
      std::visit([&](auto& data) { return realtime::apply(client, std::move(data)); }, event);
  co_await std::move(branch);
}

}  // namespace zelto::chat
