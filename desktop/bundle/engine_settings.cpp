/*
 * Applies a few WebKitGTK settings and one environment variable, with the paint choices hanging on
 * whether a render node was found. The caller passes that answer in, so the start-up choice and
 * the later view settings agree only when both are given the same value.
 */
#include "desktop/bundle/engine_settings.hpp"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zelto::desktop {

void apply_lean_context_settings(WebKitWebContext* context) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

void apply_lean_view_settings(WebKitSettings* settings) {
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  // The error-code overloads keep a missing or unreadable directory from throwing; the loop ends
  // and the answer is false.
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end;
       it.increment(error)) {
    if (std::string_view(it->path().filename().native()).starts_with("renderD")) return true;
  }
  return false;
}

void apply_paint_settings(WebKitSettings* settings, bool render_node) {
  if (!render_node) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

void choose_paint_mode_at_start(bool render_node) {
  if (!render_node) setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", /*overwrite=*/0);
}

}  // namespace zelto::desktop
