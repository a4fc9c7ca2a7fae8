#include "desktop/bundle/engine_settings.hpp"

#include <webkit2/webkit2.h>

namespace zelto::desktop {

void apply_lean_context_settings(WebKitWebContext* context) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

void apply_lean_view_settings(WebKitSettings* settings) {
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

}  // namespace zelto::desktop
