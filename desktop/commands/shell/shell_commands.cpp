#include "desktop/commands/shell/shell_commands.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "core/json/json_writer.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/shell/clipboard.hpp"
#include "desktop/commands/shell/shell_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/settings/notify_prefs.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"

namespace zelto::desktop {
namespace {

// Our writers give the text in record order; the reply carries it as it is.
RawJson written(std::string text) { return RawJson::from_writer(std::move(text)); }

// The shell or the not-registered text; the dispatcher checks registration before the body
// runs, so the failure is only a guard.
std::shared_ptr<Shell> take_shell(ShellContext& context, const CommandCall& call, Reply& reply) {
  auto shell = context.states.shell();
  if (!shell) reply.fail(state_not_registered_text(SharedState::shell, call.spec->name));
  return shell;
}

void links_take(ShellContext& context, const CommandCall& call, Reply reply) {
  auto pending = context.states.pending_link();
  if (!pending) {
    reply.fail(state_not_registered_text(SharedState::pending_link, call.spec->name));
    return;
  }
  std::optional<std::string> username;
  {
    std::lock_guard lock(pending->mutex);
    username = std::exchange(pending->username, std::nullopt);
  }
  if (username) {
    reply.ok(std::move(*username));
  } else {
    reply.ok(nullptr);
  }
}

void notify_prefs(ShellContext& context, const CommandCall& call, Reply reply) {
  auto notify = context.states.notify();
  if (!notify) {
    reply.fail(state_not_registered_text(SharedState::notify_state, call.spec->name));
    return;
  }
  reply.ok(written(notify_prefs_write(notify->prefs())));
}

void answer_general_prefs(ShellContext& context, const CommandCall& call, Reply reply) {
  auto shell = take_shell(context, call, reply);
  if (!shell) return;
  reply.ok(written(core::json::to_json(general_prefs(shell->settings, *shell->login_item))));
}

void set_tray_unread(ShellContext& context, const ShellTrayHooks& tray, const CommandCall& call,
                     bool unread, Reply reply) {
  auto shell = take_shell(context, call, reply);
  if (!shell) return;
  // Swapped, not stored, so a repeat of the current value costs nothing more.
  bool was = shell->unread.exchange(unread);
  if (was != unread && tray.set_unread_image) tray.set_unread_image(unread);
  reply.ok(nullptr);
}

// The dispatcher has read the prefs whole, so a bad one was refused before anything changes.
void answer_set_general_prefs(ShellContext& context, const ShellTrayHooks& tray,
                              const CommandCall& call, const GeneralPrefs& prefs, Reply reply) {
  auto shell = take_shell(context, call, reply);
  if (!shell) return;
  auto saved = set_general_prefs(shell->settings, *shell->login_item, prefs, tray.toggle);
  if (!saved) {
    reply.fail(command_error_json(saved.error()));
    return;
  }
  reply.ok(nullptr);
}

void window_ready(ShellContext& context, const CommandCall& call, Reply reply) {
  auto shell = take_shell(context, call, reply);
  if (!shell) return;
  // A launch by the login item with `start_hidden` on stays in the tray; every other run shows
  // the window, also on a repeated call.
  bool stay_hidden = shell->at_login && shell->settings.values().start_hidden;
  if (!stay_hidden && context.show_main) context.show_main();
  reply.ok(nullptr);
}

// Runs on the async runtime: the clipboard belongs to the GUI loop, so the task only hands the
// request there, and the answer comes back whenever the clipboard's owner replies.
void clipboard_text(ShellContext& context, Reply reply) {
  auto box = std::make_shared<Reply>(std::move(reply));
  context.main_thread.post([box] {
    clipboard_request_text([box](std::optional<std::string> text) {
      if (text) {
        box->ok(std::move(*text));
      } else {
        box->ok(nullptr);
      }
    });
  });
}

}  // namespace

std::string app_info_write() {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("version", std::string_view(app_config().version));
  writer.field("platform", std::string_view("linux"));
  writer.end_object();
  return writer.take();
}

std::vector<CommandEntry> shell_command_rows() {
  using namespace arg_rules;
  return {
      command_row<AppInfoArgs>(Runs::main_inline, {}, {}),
      command_row<LinksTakeArgs>(Runs::main_inline, {S::pending_link}, {}),
      command_row<NotifyPrefsArgs>(Runs::main_inline, {S::notify_state}, {}),
      command_row<GeneralPrefsArgs>(Runs::main_inline, {S::shell}, {}),
      command_row<SetTrayUnreadArgs>(Runs::main_inline, {S::shell}, {flag("unread")}),
      command_row<SetGeneralPrefsArgs>(Runs::main, {S::shell}, {rec("prefs", "GeneralPrefs")}),
      command_row<WindowReadyArgs>(Runs::main, {S::shell}, {}),
      command_row<ClipboardTextArgs>(Runs::task, {}, {}),
  };
}

HandlerSet shell_command_handlers(ShellContext& context, ShellTrayHooks tray) {
  // Shared by the bodies, which outlive this call.
  auto hooks = std::make_shared<const ShellTrayHooks>(std::move(tray));
  HandlerSet h;
  add_command<AppInfoArgs>(
      h, [](AppInfoArgs, CommandCall&, Reply reply) { reply.ok(written(app_info_write())); });
  add_command<LinksTakeArgs>(h, [&context](LinksTakeArgs, CommandCall& call, Reply reply) {
    links_take(context, call, std::move(reply));
  });
  add_command<NotifyPrefsArgs>(h, [&context](NotifyPrefsArgs, CommandCall& call, Reply reply) {
    notify_prefs(context, call, std::move(reply));
  });
  add_command<GeneralPrefsArgs>(h, [&context](GeneralPrefsArgs, CommandCall& call, Reply reply) {
    answer_general_prefs(context, call, std::move(reply));
  });
  add_command<SetTrayUnreadArgs>(
      h, [&context, hooks](SetTrayUnreadArgs args, CommandCall& call, Reply reply) {
        set_tray_unread(context, *hooks, call, args.unread, std::move(reply));
      });
  add_command<SetGeneralPrefsArgs>(
      h, [&context, hooks](SetGeneralPrefsArgs args, CommandCall& call, Reply reply) {
        answer_set_general_prefs(context, *hooks, call, args.prefs, std::move(reply));
      });
  add_command<WindowReadyArgs>(h, [&context](WindowReadyArgs, CommandCall& call, Reply reply) {
    window_ready(context, call, std::move(reply));
  });
  add_command<ClipboardTextArgs>(h, [&context](ClipboardTextArgs, CommandCall&, Reply reply) {
    clipboard_text(context, std::move(reply));
  });
  return h;
}

}  // namespace zelto::desktop
