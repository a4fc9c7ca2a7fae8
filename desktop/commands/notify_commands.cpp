/*
 * Handles the page's notification settings without a coroutine: the handler decodes, saves, adopts
 * and replies before it returns. The steps run in that order, and a failure at one of them replies
 * at once and skips the rest, leaving the settings in memory as they were.
 */
#include "desktop/commands/notify_commands.hpp"

#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/json/json_reader.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/commands/argument_decode.hpp"
#include "desktop/settings/notify_prefs.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/tray/tray.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

void set_notify_prefs(ShellContext& context, const CommandCall& call, Reply reply) {
  auto notify = context.states.notify();
  if (!notify) {
    reply.fail(state_not_registered_text(SharedState::notify_state, call.spec->name));
    return;
  }
  const json* raw = call.args.find("prefs");
  // Missing `prefs` become the text "null", so they take the same path through the decoder as an
  // explicit null. Invalid UTF-8 is replaced while dumping; the default error handler would throw
  // instead.
  std::string text =
      raw != nullptr ? raw->dump(-1, ' ', false, json::error_handler_t::replace) : "null";
  auto prefs = core::json::read_document<NotifyPrefs>(text);
  if (!prefs) {
    reply.fail(decoding_prefix("prefs", call.spec->name) + prefs.error().message);
    return;
  }
  // Adopted only once the file holds it, so memory and disk never disagree.
  if (auto saved = notify_save_prefs(*prefs, notify->file()); !saved) {
    core::log::info("qz_desktop", "could not save notification settings",
                    {{"error", saved.error()}});
    reply.fail(
        command_error_json(CommandError::from_code(std::string(core::codes::client_save_failed))));
    return;
  }
  notify->set_prefs(*prefs);
  // Without a shell there are no labels to refresh, and the command still succeeds because the
  // settings are already saved.
  if (auto shell = context.states.shell()) {
    tray_set_labels_from_any_thread(context.tray, std::move(shell), notify);
  }
  reply.ok(nullptr);
}

}  // namespace

HandlerSet notify_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  // The handler keeps a reference to the context, so the context must outlive the returned set.
  handlers["set_notify_prefs"] = [&context](CommandCall call, Reply reply) {
    set_notify_prefs(context, call, std::move(reply));
  };
  // The sound name comes from the page; nothing is played for it.
  handlers["preview_sound"] = [](CommandCall, Reply reply) { reply.ok(nullptr); };
  return handlers;
}

}  // namespace zelto::desktop
