#include "desktop/app/app.hpp"

#include <pthread.h>

#include <csignal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <boost/asio/post.hpp>

#include "core/base/log.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/device.hpp"
#include "desktop/app/default_window_icon.hpp"
#include "desktop/app/desk_setup.hpp"
#include "desktop/app/exit_work.hpp"
#include "desktop/app/glib_log_writer.hpp"
#include "desktop/app/program_restart.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/base/launch_arguments.hpp"
#include "desktop/bridge/command_invocation.hpp"
#include "desktop/bridge/navigation_policy.hpp"
#include "desktop/bridge/page_bridge.hpp"
#include "desktop/bridge/page_dialogs.hpp"
#include "desktop/bridge/permissions_hook.hpp"
#include "desktop/bundle/asset_scheme.hpp"
#include "desktop/bundle/asset_server.hpp"
#include "desktop/bundle/page_origin.hpp"
#include "desktop/bundle/web_data.hpp"
#include "desktop/call/call_window_state.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/chats/chat_commands.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/files/file_local_commands.hpp"
#include "desktop/commands/links/link_commands.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/file_scheme/file_scheme.hpp"
#include "desktop/files/gtk_file_dialogs.hpp"
#include "desktop/files/view_file_drag.hpp"
#include "desktop/registry/shared_states.hpp"
#include "desktop/settings/shell_state.hpp"
#include "desktop/settings/window_state.hpp"
#include "desktop/tray/tray.hpp"
#include "desktop/tray/tray_menu.hpp"
#include "desktop/window/call_window_host.hpp"
#include "desktop/window/main_window.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";
constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

// What is built before the application exists and handed to it whole.
struct AppContext {
  const AppConfig* config = nullptr;
  std::unique_ptr<AssetServer> assets;
};

struct ContextJob {
  bool with_assets = true;
  AppContext context;
  bool failed = false;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context.config = &app_config();
    if (job->with_assets) job->context.assets = std::make_unique<AssetServer>(make_asset_server());
  } catch (const std::exception&) {
    job->failed = true;
  }
  return nullptr;
}

// The context is large constant data; it is put together on a thread with a big stack.
AppContext build_context_on_own_thread(bool with_assets) {
  ContextJob job;
  job.with_assets = with_assets;
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, context_stack_bytes) != 0 ||
      pthread_create(&thread, &attr, build_context, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::exit(1);
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (job.failed) {
    std::fputs("the generated application context failed during creation\n", stderr);
    std::exit(101);
  }
  return std::move(job.context);
}

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
  int argc = 0;
  glib_strv argv(g_application_command_line_get_arguments(command_line, &argc));
  return std::vector<std::string>(argv.get(), argv.get() + argc);
}

class App {
 public:
  App(AppContext context, AppOptions options)
      : context_(std::move(context)), options_(std::move(options)) {
    if (options_.page_url.empty()) options_.page_url = page_url();
    auto folders = desktop_folders();
    if (!folders) {
      std::fprintf(stderr, "Failed to setup app: %s\n", folders.error().c_str());
      std::exit(1);
    }
    folders_ = std::move(*folders);
    state_file_ = folders_.config / window_state_file_name;
    // Before any window or command: the call window's state lives as long as the program.
    states_.register_call_window(std::make_shared<CallWindow>());
    runtime_ = std::make_unique<core::Runtime>();
    tray_ = std::make_shared<TrayHost>(tray_actions(), clock_);
    shell_context_ = std::make_unique<ShellContext>(
        ShellContext{states_, *runtime_,
                     [this](std::string event, RawJson payload) {
                       if (hub_) hub_->emit(std::move(event), std::move(payload));
                     },
                     main_thread_, [this] { show_main(); }, tray_, [this] { restart(); }});
    // The program has the one window "main"; a dialog of any other caller opens unparented.
    shell_context_->file_dialogs =
        std::make_shared<GtkFileDialogs>([this](const std::string& label) {
          return main_ && label == main_->label() ? main_->window() : nullptr;
        });
    app_.reset(gtk_application_new(context_.config->identifier.c_str(),
                                   G_APPLICATION_HANDLES_COMMAND_LINE));
    g_signal_connect(app_.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(app_.get(), "command-line", G_CALLBACK(on_command_line), this);
    g_signal_connect(app_.get(), "shutdown", G_CALLBACK(on_shutdown), this);
  }

  ~App() {
    // No task may run once the windows and the bridge go.
    runtime_->stop();
    tray_->remove();
    shell_context_->call_window.reset();
    call_window_.reset();
    hub_.reset();
    main_.reset();
    web_data_.reset();
    app_.reset();
  }

  App(const App&) = delete;
  App& operator=(const App&) = delete;

  int run(int argc, char** argv) {
    return g_application_run(G_APPLICATION(app_.get()), argc, argv);
  }

 private:
  // Runs in the first instance only, once its loop is about to start.
  static void on_startup(GApplication* application, gpointer data) {
    // Logging out or a service manager ends the program with SIGTERM: leave through the same
    // exit as a quit, so the exit work and the window state still happen.
    for (int signal : {SIGTERM, SIGINT}) g_unix_signal_add(signal, on_stop_signal, application);
    set_default_window_icon();
    static_cast<App*>(data)->create_main_window();
  }

  static gboolean on_stop_signal(gpointer application) {
    g_application_quit(G_APPLICATION(application));
    return G_SOURCE_CONTINUE;
  }

  static int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto* self = static_cast<App*>(data);
    auto arguments = arguments_of(command_line);
    if (g_application_command_line_get_is_remote(command_line)) {
      self->second_launch(arguments);
    } else {
      self->first_launch(arguments);
    }
    return 0;
  }

  // The main loop has ended: the account's local copy is written once more (waited for at most
  // a second), and the window's state is kept.
  static void on_shutdown(GApplication*, gpointer data) {
    auto* self = static_cast<App*>(data);
    desk_exit_save_core(self->states_, *self->runtime_, self->clock_);
    if (self->main_) self->main_->save_state();
  }

  void create_main_window() {
    const WindowConfig* config = context_.config->window("main");
    if (config == nullptr) {
      std::fputs("Failed to setup app: no window \"main\" in the configuration\n", stderr);
      std::exit(1);
    }
    web_data_ = std::make_unique<WebData>(folders_);
    if (options_.register_page_scheme) {
      options_.register_page_scheme(web_data_->context());
    } else {
      register_asset_scheme(web_data_->context(), std::move(context_.assets));
    }
    register_file_scheme(web_data_->context(), states_, *runtime_);
    BridgeOptions bridge;
    bridge.bundle_origin = page_origin;
    bridge.app_name = context_.config->product_name;
    bridge.app_version = context_.config->version;
    bridge.app_identifier = context_.config->identifier;
    bridge.save_window_state = [this] {
      if (main_) main_->save_state();
    };
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states_.is_registered(state); };
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime_->executor(), std::move(job));
    };
    dispatcher_ = std::make_unique<Dispatcher>(std::move(hooks), command_table(),
                                               all_command_handlers(*shell_context_));
    hub_ =
        std::make_unique<BridgeHub>(std::move(bridge), [this](Invocation invocation, Reply reply) {
          handle_command(std::move(invocation), std::move(reply));
        });

    gobject_ptr<WebKitWebView> view = make_page_view(config->label, config->drag_drop);
    if (!view) {
      std::fputs("Failed to setup app: the page bridge could not be attached\n", stderr);
      std::exit(1);
    }

    // Read at each close: a change of the setting applies to the next one.
    main_ = std::make_unique<MainWindow>(app_.get(), *config, view.get(), state_file_, [this] {
      auto shell = states_.shell();
      return shell && shell->settings.values().tray;
    });
    view.reset();
    // The notifications read from any thread whether the person is looking at the window.
    g_signal_connect(main_->window(), "notify::is-active", G_CALLBACK(on_active_changed), this);
    webkit_web_view_load_uri(main_->view(), options_.page_url.c_str());
    create_call_window_host();
  }

  // A web view of the bundle for the window `label`, as every window of the program has it:
  // its permissions, navigation rule, dialogs and bridge. Null when the bridge cannot attach.
  gobject_ptr<WebKitWebView> make_page_view(const std::string& label, bool drag_drop) {
    gobject_ptr<WebKitWebView> view = gobject_ref_sink(web_data_->create_view());
    if (options_.mock_capture_devices) {
      webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view.get()),
                                                      TRUE);
    }
    install_permission_hook(view.get(), page_origin);
    install_navigation_policy(view.get(), page_origin);
    install_page_dialogs(view.get());
    g_signal_connect(view.get(), "load-changed", G_CALLBACK(on_load_changed), this);
    if (drag_drop) install_view_file_drag(view.get(), file_drag_sink(*shell_context_));
    if (!attach_page_bridge(view.get(), label, *hub_)) return {};
    return view;
  }

  // The call window is made on demand by its commands, through this host.
  void create_call_window_host() {
    CallWindowHostParts parts;
    parts.app = app_.get();
    // Files dropped on it are taken like those dropped on the main window.
    parts.make_view = [this](const std::string& label) { return make_page_view(label, true); };
    parts.page_url = [](std::string_view query) { return page_url(query); };
    parts.emit_to = [this](std::string label, std::string event, RawJson payload) {
      if (hub_) hub_->emit_to(std::move(label), std::move(event), std::move(payload));
    };
    parts.focused = [this] { chat_wake_if_offline(states_); };
    call_window_ = std::make_shared<CallWindowHost>(std::move(parts));
    shell_context_->call_window = call_window_;
  }

  static void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* self = static_cast<App*>(data);
    const bool active = gtk_window_is_active(GTK_WINDOW(window));
    self->main_active_->store(active);
    // Coming back to the window is a good moment to retry a connection that is down.
    if (active) chat_wake_if_offline(self->states_);
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    core::log::debug(log_target, "page loaded", {{"uri", uri != nullptr ? uri : ""}});
  }

  void first_launch(const std::vector<std::string>& arguments) {
    launch_arguments_ = arguments;
    SetupParts parts;
    parts.core.env = [](const char* name) { return std::getenv(name); };
    parts.core.host_name = core::device_host_name_read();
    parts.core.executor = runtime_->executor();
    parts.core.run_blocking = core::runtime_blocking_runner(*runtime_);
    parts.started_at_login = started_at_login(arguments);
    parts.restore_at_start = true;
    parts.core.main_focused = [active = main_active_] { return active->load(); };
    desk_setup(*shell_context_, std::move(parts));
    if (auto link = lone_link(arguments)) take_link(*link);
  }

  TrayActions tray_actions() {
    TrayActions actions;
    actions.show_main = [this] { show_main(); };
    // Captures the program, not the tray: the host must not keep itself alive.
    actions.chosen = [this](std::string_view id) {
      TrayMenuHooks hooks;
      hooks.show_main = [this] { show_main(); };
      hooks.quit = [this] { g_application_quit(G_APPLICATION(app_.get())); };
      hooks.emit = shell_context_->emit;
      hooks.relabel = [this] { tray_->set_labels(states_.notify().get()); };
      tray_handle_menu_item(id, states_.notify().get(), clock_, hooks);
    };
    return actions;
  }

  // The user started the program again: its link, if any, is news; the window comes forward.
  void second_launch(const std::vector<std::string>& arguments) {
    if (auto link = lone_link(arguments)) take_link(*link);
    show_main();
  }

  // A contact link keeps its username for the page, which is told and shown.
  void take_link(const std::string& link) { links_open_contact_link(*shell_context_, {link}); }

  void show_main() {
    if (main_) main_->show();
  }

  // The exit work of a quit, then the new program in place of this process.
  void restart() {
    desk_exit_save_core(states_, *runtime_, clock_);
    if (main_) main_->save_state();
    restart_program(G_APPLICATION(app_.get()), launch_arguments_);
    // At once: the exit work is done, and nothing else of this process may run any more.
    std::_Exit(0);
  }

  // The commands this part of the program answers itself.
  void handle_command(Invocation invocation, Reply reply) {
    if (options_.extra_commands && options_.extra_commands(invocation, reply)) return;
    dispatcher_->ipc_dispatch(std::move(invocation), std::move(reply));
  }

  // First, so it goes last: the core's clients and waits belong to its io context.
  std::unique_ptr<core::Runtime> runtime_;
  AppContext context_;
  AppOptions options_;
  SharedStates states_;
  core::SystemClock clock_;
  std::shared_ptr<TrayHost> tray_;
  GlibMainThread main_thread_;
  std::unique_ptr<ShellContext> shell_context_;
  Folders folders_;
  std::filesystem::path state_file_;
  gobject_ptr<GtkApplication> app_;
  std::unique_ptr<WebData> web_data_;
  // Whether the main window has the focus, for the notifications; shared with their check and
  // declared before the window, whose signal writes it until the window is gone.
  std::shared_ptr<std::atomic<bool>> main_active_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<MainWindow> main_;
  std::shared_ptr<CallWindowHost> call_window_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<BridgeHub> hub_;
  std::vector<std::string> launch_arguments_;
};

}  // namespace

void desk_run(int argc, char** argv, AppOptions options) {
  core::install_logger_or_exit();
  install_glib_log_writer();
  auto context = build_context_on_own_thread(!options.register_page_scheme);
  int status = 0;
  {
    App app(std::move(context), std::move(options));
    status = app.run(argc, argv);
  }
  std::exit(status);
}

}  // namespace zelto::desktop
