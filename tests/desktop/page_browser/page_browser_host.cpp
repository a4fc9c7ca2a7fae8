// The page in WebKitGTK as the program embeds it, for the page's browser cases over WebDriver:
// the page scheme answered by the program's asset server (its policy header and nonces), the
// program's navigation policy, permission hook and engine settings (its paint settings only with
// --paint program), the main window's size. In place of the page bridge, a user script named on
// the command line runs at document start (the cases' stand-in shell). Only this host allows
// automation; WebKitWebDriver starts it once per session, and it ends when the session closes
// its window.

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <webkit2/webkit2.h>

#include "base/random.hpp"
#include "core/base/whole_file.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/bridge/navigation_policy.hpp"
#include "desktop/bridge/permissions_hook.hpp"
#include "desktop/bundle/asset_scheme.hpp"
#include "desktop/bundle/asset_server.hpp"
#include "desktop/bundle/engine_settings.hpp"
#include "desktop/bundle/page_origin.hpp"
#include "tests/desktop/page_browser/folder_bundle.hpp"
#include "tests/desktop/page_browser/host_options.hpp"

namespace {

using namespace zelto::desktop;

// The name WebKitWebDriver matches against the session's browserName capability.
constexpr const char* host_name = "zelto-page-host";

struct Host {
  WebKitWebContext* context = nullptr;
  std::string script;
  int width = 0;
  int height = 0;
  int open_windows = 0;
  bool program_paint = false;
};

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (--host->open_windows == 0) gtk_main_quit();
}

// The session closed the page (or it called window.close()): its window goes with it.
void on_view_close(WebKitWebView* view, gpointer) {
  gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  WebKitUserScript* script =
      webkit_user_script_new(host->script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host->context,
                                            "user-content-manager", content.get(),
                                            "is-controlled-by-automation", TRUE, nullptr));
  // The program's paint settings only when asked: WebKitWebDriver's screenshots of a view painting
  // without acceleration never come back.
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  apply_lean_view_settings(settings);
  if (host->program_paint) apply_paint_settings(settings, has_render_node());
  install_permission_hook(view, page_origin);
  install_navigation_policy(view, page_origin);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), host->width, host->height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  ++host->open_windows;
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), host);
  gtk_widget_show_all(window);
  return view;  // the window holds it
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host_name);
  webkit_application_info_set_version(info, WEBKIT_MAJOR_VERSION, WEBKIT_MINOR_VERSION,
                                      WEBKIT_MICRO_VERSION);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "zelto_page_browser_host: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A driver that is ended (a stalled one the runner replaces) takes its host with it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  gtk_init(&argc, &argv);
  std::string error;
  const auto options =
      test::parse_host_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return fail(error);

  Host host;
  auto script = zelto::core::read_whole_file(options->script_file);
  if (!script) return fail("cannot read " + options->script_file);
  host.script = std::move(*script);
  host.program_paint = options->program_paint;
  const WindowConfig* window = app_config().window("main");
  if (window == nullptr) return fail("no window \"main\" in the configuration");
  host.width = window->width;
  host.height = window->height;
  // Kept until the end: the asset server reads the files from its table.
  const auto bundle = test::FolderBundle::read(options->page_dir, error);
  if (!bundle) return fail(error);

  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               options->dark ? TRUE : FALSE, nullptr);
  // Nothing is kept between sessions: each starts with empty local storage.
  gobject_ptr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  host.context = context.get();
  apply_lean_context_settings(context.get());
  if (!options->languages.empty()) {
    std::vector<const char*> languages;
    for (const auto& language : options->languages) languages.push_back(language.c_str());
    languages.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context.get(), languages.data());
  }
  register_asset_scheme(
      context.get(),
      std::make_unique<AssetServer>(web::Bundle(bundle->table()), app_config().security_policy,
                                    std::make_unique<zelto::base::SystemRandom>()));
  webkit_web_context_set_automation_allowed(context.get(), TRUE);
  g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started), &host);

  gtk_main();
  return 0;
}
