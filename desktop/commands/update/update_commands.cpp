#include "desktop/commands/update/update_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "desktop/base/raw_json.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/commands/update/update_args.hpp"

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

std::vector<CommandEntry> update_command_rows() {
  using namespace arg_rules;
  return {
      command_row<UpdateCheckArgs>(Runs::task, {}, {opt("required", ArgType::text)}),
      command_row<UpdateRestartArgs>(Runs::main, {}, {}),
  };
}

HandlerSet update_command_handlers(ShellContext& context,
                                   std::function<UpdateSettings()> settings) {
  HandlerSet h;
  add_command<UpdateCheckArgs>(
      h, [&context, settings](UpdateCheckArgs args, CommandCall&, Reply reply) {
        context.runtime.spawn(
            run_check(context.runtime, settings(), std::move(args.required), std::move(reply)));
      });
  add_command<UpdateRestartArgs>(h, [&context](UpdateRestartArgs, CommandCall&, Reply reply) {
    // Answered only when no restart is possible here (a test without the program): the
    // restart ends this process.
    if (context.restart) context.restart();
    reply.ok(nullptr);
  });
  return h;
}

}  // namespace zelto::desktop
