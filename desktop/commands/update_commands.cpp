#include "desktop/commands/update_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "desktop/base/raw_json.hpp"

namespace zelto::desktop {
namespace {

using CheckResult = core::Result<UpdateCheck, std::string>;

// The transfers block, so the whole check runs on the blocking pool; it holds no core lock.
boost::asio::awaitable<void> run_check(core::Runtime& runtime, UpdateSettings settings,
                                       std::optional<std::string> required, Reply reply) {
  auto job = [settings = std::move(settings), required = std::move(required)] {
    return update_check(settings, required);
  };
  CheckResult checked = co_await runtime.run_blocking(std::move(job));
  if (checked) {
    reply.ok(RawJson::from_writer(update_check_write(*checked)));
  } else {
    // The page is answered the failure's text as a plain string, not an error object.
    reply.fail(nlohmann::json(updater_report_failure(std::move(checked).error())));
  }
}

}  // namespace

HandlerSet update_command_handlers(ShellContext& context,
                                   std::function<UpdateSettings()> settings) {
  HandlerSet handlers;
  handlers["update_check"] = [&context, settings](CommandCall call, Reply reply) {
    std::optional<std::string> required;
    if (auto text = call.args.text("required")) required = std::string(*text);
    context.runtime.spawn(
        run_check(context.runtime, settings(), std::move(required), std::move(reply)));
  };
  handlers["update_restart"] = [&context](CommandCall, Reply reply) {
    // Answered only when no restart is possible here (a test without the program): the
    // restart ends this process.
    if (context.restart) context.restart();
    reply.ok(nullptr);
  };
  return handlers;
}

}  // namespace zelto::desktop
