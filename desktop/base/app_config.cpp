/*
 * Builds one constant AppConfig from literals and the build settings. app_config() calls build()
 * on first use, which gathers the window, the security policy and the plugin settings from the
 * helpers; later calls return the same object, so references and window pointers taken from it
 * stay valid while the program runs.
 */
#include "desktop/base/app_config.hpp"

#include <string_view>

#include "desktop/web/build_settings.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view product_name = "Zelto";
// The package's major, minor and patch in build() are separate literals, not parsed from this
// text, so a new version has to change them too.
constexpr std::string_view version = "0.5.0";

WindowConfig main_window() {
  WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(product_name);
  window.width = 1280;
  window.height = 800;
  window.min_width = 1024;
  window.min_height = 640;
  // Shown by the page's window_ready, never before it has drawn.
  window.visible = false;
  return window;
}

std::vector<CspDirective> security_policy() {
  const std::string domain = build_settings::service_domain;
  const std::string local_files = custom_scheme_http_origin("qz-file");
  return {
      {"base-uri", "'none'"},
      {"connect-src", "'self' ipc: " + custom_scheme_http_origin("ipc") + " qz-file: " +
                          local_files + " wss://*." + domain + " https://*." + domain},
      {"default-src", "'self'"},
      {"font-src", "'self'"},
      {"form-action", "'none'"},
      {"frame-ancestors", "'none'"},
      {"img-src", "'self' data: blob: qz-file: " + local_files},
      {"media-src", "qz-file: " + local_files + " blob: mediastream:"},
      {"object-src", "'none'"},
      {"style-src", "'self'"},
      {"worker-src", "'self' blob:"},
  };
}

nlohmann::json plugin_settings() {
  // nlohmann::json makes an object of a braced list whose elements are all pairs starting with a
  // string, and an array otherwise: {"zelto"} becomes a one-element array.
  return {
      {"deep-link", {{"desktop", {{"schemes", {"zelto"}}}}}},
      {"updater",
       {{"endpoints", {"https://" + std::string(build_settings::update_host) + "/latest.json"}},
        {"pubkey", build_settings::update_pubkey}}},
  };
}

AppConfig build() {
  AppConfig config;
  config.product_name = std::string(product_name);
  config.version = std::string(version);
  // The same text stands in app_identifier, the default for the per-user folders; changing one
  // alone would make them disagree.
  config.identifier = "duv.ed.oridera";
  config.dev_url = "http://localhost:1430/";
  config.frontend_dist = "../ui/dist";
  config.windows = {main_window()};
  config.security_policy = security_policy();
  config.plugins = plugin_settings();
  config.package = {
      .name = std::string(product_name),
      .version = std::string(version),
      .major = 0,
      .minor = 5,
      .patch = 0,
      .authors = "",
      .description = "Qz: the company messenger",
      .short_name = "ze-vovovar",
  };
  return config;
}

}  // namespace

// Exact match on the label, first one wins; null when no window has it. The pointer is into
// `windows`, so changing that vector can invalidate it.
const WindowConfig* AppConfig::window(std::string_view label) const {
  for (const auto& window : windows) {
    if (window.label == label) return &window;
  }
  return nullptr;
}

const AppConfig& app_config() {
  static const AppConfig config = build();
  return config;
}

std::string custom_scheme_http_origin(std::string_view scheme) {
  return "http://" + std::string(scheme) + ".localhost";
}

}  // namespace zelto::desktop
