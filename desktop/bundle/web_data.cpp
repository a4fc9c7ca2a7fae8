/*
 * Ties one WebKit context to folders on disk and makes views from it. The constructor builds a
 * data manager from the two folders, then the context on top of it; create_view passes that
 * context to each view and sets up the view's own settings.
 */
#include "desktop/bundle/web_data.hpp"

#include <webkit2/webkit2.h>

#include "desktop/base/folders.hpp"
#include "desktop/bundle/engine_settings.hpp"

namespace zelto::desktop {

std::filesystem::path WebData::data_directory(const Folders& folders) {
  return folders.data / "webview";
}

std::filesystem::path WebData::cache_directory(const Folders& folders) {
  return folders.cache / "webview";
}

WebData::WebData(const Folders& folders) {
  // Named strings, because the c_str() pointers below must stay valid during the call.
  const std::string data = data_directory(folders).string();
  const std::string cache = cache_directory(folders).string();
  gobject_ptr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  context_.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
  apply_lean_context_settings(context_.get());
}

WebData::~WebData() = default;

WebKitWebContext* WebData::context() const { return context_.get(); }

WebKitWebView* WebData::create_view() const {
  gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // Both properties can be set only at construction, so they are passed here; the nullptr ends the
  // property list.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                            "user-content-manager", content.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  apply_lean_view_settings(settings);
  apply_paint_settings(settings, has_render_node());
  return view;
}

}  // namespace zelto::desktop
