/*
 * Wires the built core into the shared states and starts its long-running work. `desk_setup`
 * builds the core, registers it, then spawns the sign-in watcher, the optional restore and the
 * background chat on the runtime; these do nothing when the core is not ready. The shell and tray
 * follow, since the tray reads the notification state registered earlier. The spawned work
 * outlives the call, so what it captures must be owned or outlive the runtime's tasks.
 */
#include "desktop/app/desk_setup.hpp"

#include <utility>

#include "core/base/log.hpp"
#include "core/chat/realtime/background_loop.hpp"
#include "core/chat/realtime/realtime_run.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/session/session_restore.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/commands/account/auth_watcher.hpp"
#include "desktop/links/scheme_registration.hpp"
#include "desktop/notify/notify_service.hpp"
#include "desktop/settings/general_settings.hpp"
#include "desktop/settings/login_item.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "desktop/tray/tray.hpp"

namespace zelto::desktop {
namespace {

// Stands in for a login item that could not be described (the executable's path is unknown):
// every question fails, so the settings code logs and goes on.
class MissingLoginItem final : public LoginItem {
 public:
  // The reason is kept and copied into each answer, so repeated questions get the same error.
  explicit MissingLoginItem(std::string why) : why_(std::move(why)) {}
  LoginResult enable() override { return core::fail(why_); }
  LoginResult disable() override { return core::fail(why_); }
  core::Result<bool, std::string> is_enabled() const override { return core::fail(why_); }

 private:
  std::string why_;
};

std::shared_ptr<LoginItem> current_login_item(const Folders& folders) {
  auto item = login_item_for(folders, login_item_name);
  if (!item) return std::make_shared<MissingLoginItem>(std::move(item).error());
  return std::make_shared<XdgLoginItem>(std::move(item).value());
}

void start_auth_watcher(ShellContext& context, const Core& core,
                        std::shared_ptr<NotifyState> notify) {
  const ReadyCore* ready = core.ready();
  if (!ready || !notify) return;
  AuthWatchTargets targets;
  targets.notify = notify;
  targets.emit = context.emit;
  // Holds `context` by reference inside a spawned task, so the context must stay until the runtime
  // has stopped; `App` stops it first in its destructor.
  targets.relabel_tray = [&context, notify] {
    tray_set_labels_from_any_thread(context.tray, notify);
  };
  // Subscribed here, so the state current at set-up counts as seen.
  auto changes = ready->session->auth_channel().subscribe();
  context.runtime.spawn(desk_watch_auth(std::move(changes), std::move(targets)));
}

// Takes the pointer by value: the coroutine frame then keeps the session alive while suspended,
// which a reference would not.
boost::asio::awaitable<void> restore_early(std::shared_ptr<core::AccountSession> session) {
  co_await core::auth_restore_early(*session);
}

// The stored session and its local copy are read while the page loads, instead of once it asks.
void start_restore(ShellContext& context, const Core& core) {
  if (const ReadyCore* ready = core.ready()) context.runtime.spawn(restore_early(ready->session));
}

// Runs until the process ends; its handle is dropped at once.
void start_background_chat(ShellContext& context, const Core& core, std::string extra_ca_pem) {
  const ReadyCore* ready = core.ready();
  if (!ready) return;
  chat::BackgroundParts parts;
  parts.connect = chat::realtime_run_connection;
  // The TLS configuration is made when this function is called, not here, so the closure owns the
  // PEM text.
  parts.tls = [pem = std::move(extra_ca_pem)] { return core::TlsClientConfig::create(pem); };
  context.runtime.spawn(chat::chat_background_start(ready->client, std::move(parts)));
}

void setup_shell(ShellContext& context, const SetupParts& parts) {
  auto folders = folders_from_env(parts.core.env);
  // No shell is registered in this case, so readers must test `states.shell()` for null, as the
  // main window's tray check does.
  if (!folders) return;
  auto login_item = current_login_item(*folders);
  const AppConfig& config = app_config();
  // Migration is skipped if the product still bears the old item's name or runs under another
  // identifier.
  if (config.product_name != old_login_item_name && config.identifier == app_identifier) {
    shell_migrate_login_item(*folders, *login_item);
  }
  auto file = general_settings_path(*folders);
  // Read after the migration, to see the login item as that left it, and before the item is moved
  // into the shell.
  StoredGeneral stored = shell_load_stored(*login_item, file);
  auto shell = std::make_shared<Shell>(file, stored, std::move(login_item), parts.started_at_login);
  // Built while `shell` is still held here; the registration below moves the pointer away.
  if (stored.tray && context.tray) context.tray->build(*shell, context.states.notify().get());
  context.states.register_shell(std::move(shell));
}

}  // namespace

void desk_setup(ShellContext& context, SetupParts parts) {
  if (!parts.core.emit) parts.core.emit = context.emit;
  // Kept by the sink through its show function.
  auto notifications =
      std::make_shared<NotifyService>(parts.core.env, context.show_main, context.emit);
  if (!parts.core.notify_show) {
    parts.core.notify_show = [notifications, show = notifications->show_function()](
                                 std::uint32_t id, Notification notification) {
      show(id, std::move(notification));
    };
  }
  BuiltCore built = desk_setup_core(parts.core);
  // The two need each other: the sink is built with the show function, so the service can only be
  // given the sink afterwards.
  if (built.sink) notifications->attach(built.sink);
  if (built.notify) context.states.register_notify(built.notify);
  // A failed core is registered too; its pointer is never null, hence the plain dereferences
  // below.
  context.states.register_core(built.core);
  start_auth_watcher(context, *built.core, built.notify);
  // Must follow the watcher, which subscribes before it is spawned: a sign-in change made by the
  // restore then arrives as news instead of counting as already seen.
  if (parts.restore_at_start) start_restore(context, *built.core);
  start_background_chat(context, *built.core, parts.core.extra_ca_pem);

  setup_shell(context, parts);
  context.states.register_pending_link(std::make_shared<PendingLink>());
  // Calling an empty lookup function would throw, so registration needs one; a failed registration
  // is only logged.
  if (parts.core.env) {
    if (auto registered = register_contact_scheme(parts.core.env); !registered) {
      core::log::info("qz_desktop", "could not register zelto:// links",
                      {{"error", registered.error()}});
    }
  }
  context.states.register_signup_pending(std::make_shared<SignupPending>());
  context.states.register_staging(std::make_shared<Staging>());
}

}  // namespace zelto::desktop
