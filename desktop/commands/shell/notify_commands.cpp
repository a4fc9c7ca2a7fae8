/*
 * Saves new notification settings and answers the sound preview. A `set_notify_prefs` call passes
 * from its typed handler into one function, which writes the file, adopts the record in the shared
 * notify state, relabels the tray and then answers; a failure at an earlier step ends the call
 * there with an error reply. The argument types tie the table rows to the handlers, so a command
 * added here needs both a row and a handler.
 */
#include "desktop/commands/shell/notify_commands.hpp"

#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/shell/shell_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/settings/notify_prefs.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/tray/tray.hpp"

namespace zelto::desktop {
namespace {

void set_notify_prefs(ShellContext& context, const CommandCall& call, NotifyPrefs prefs,
                      Reply reply) {
  auto notify = context.states.notify();
  if (!notify) {
    reply.fail(state_not_registered_text(SharedState::notify_state, call.spec->name));
    return;
  }
  // Adopted only once the file holds it, so memory and disk never disagree.
  if (auto saved = notify_save_prefs(prefs, notify->file()); !saved) {
    // The log gets the detailed error, while the page gets only the code `client_save_failed`. The
    // old settings stay in memory and the tray labels are left alone.
    core::log::info("qz_desktop", "could not save notification settings",
                    {{"error", saved.error()}});
    reply.fail(command_error_json(CommandError::from_code(core::codes::client_save_failed)));
    return;
  }
  notify->set_prefs(std::move(prefs));
  // Comes after the adoption because the labels are set from this same notify state.
  tray_set_labels_from_any_thread(context.tray, notify);
  reply.ok(nullptr);
}

}  // namespace

std::vector<CommandEntry> notify_command_rows() {
  using namespace arg_rules;
  return {
      command_row<SetNotifyPrefsArgs>(Runs::main, {S::notify_state}, {rec("prefs", "NotifyPrefs")}),
      command_row<PreviewSoundArgs>(Runs::main, {}, {text("name")}),
  };
}

HandlerSet notify_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<SetNotifyPrefsArgs>(
      h, [&context](SetNotifyPrefsArgs args, CommandCall& call, Reply reply) {
        set_notify_prefs(context, call, std::move(args.prefs), std::move(reply));
      });
  // The sound name comes from the page; nothing is played for it.
  add_command<PreviewSoundArgs>(
      h, [](PreviewSoundArgs, CommandCall&, Reply reply) { reply.ok(nullptr); });
  return h;
}

}  // namespace zelto::desktop
