#pragma once
// The application's built-in configuration: identity, the declared main window, the page's
// security policy and the plugin settings. Fixed at build time; nothing is read from disk or
// the environment.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelto::desktop {

struct CspDirective {
  std::string name;
  std::string sources;  // separated by single spaces
};

struct WindowConfig {
  std::string label;
  std::string url;  // within the bundle
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool create_at_start = true;
  bool centred = true;
  bool visible = false;
  bool focus = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop = true;
  bool zoom_hotkeys = false;
  bool private_browsing = false;
  bool scripts_enabled = true;
};

struct PackageInfo {
  std::string name;
  std::string version;
  int major = 0;
  int minor = 0;
  int patch = 0;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the per-user config, data and cache folders
  std::string dev_url;
  std::string frontend_dist;
  std::vector<WindowConfig> windows;
  // Eleven directives and no script-src: the asset server adds that per page.
  std::vector<CspDirective> security_policy;
  nlohmann::json plugins;  // plugin name -> its settings
  PackageInfo package;

  const WindowConfig* window(std::string_view label) const;
};

// The configuration this program is built with. The service domain, update host and update key
// come from the build settings ZELTO_SERVICE_DOMAIN, ZELTO_UPDATE_HOST and ZELTO_UPDATE_PUBKEY.
const AppConfig& app_config();

// The HTTP origin under which this web view reaches a custom scheme ("http://<scheme>.localhost").
std::string custom_scheme_http_origin(std::string_view scheme);

}  // namespace zelto::desktop
