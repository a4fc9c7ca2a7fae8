#pragma once
// The one persistent web data store both windows share: local storage, cookies and caches
// live under the program's data and cache folders and survive restarts. Its engine settings are
// the lean ones of engine_settings.hpp, with the paint settings of this machine.

#include <filesystem>
#include <memory>

#include "desktop/base/gobject_ptr.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

struct Folders;

class WebData {
 public:
  // Data under `folders.data`/"webview", caches under `folders.cache`/"webview". Main thread.
  explicit WebData(const Folders& folders);
  ~WebData();
  WebData(const WebData&) = delete;
  WebData& operator=(const WebData&) = delete;

  WebKitWebContext* context() const;

  // A new web view on the shared context, with its own user content manager (the page bridge
  // needs one per view). Floating reference, like every GTK widget constructor.
  WebKitWebView* create_view() const;

  static std::filesystem::path data_directory(const Folders& folders);
  static std::filesystem::path cache_directory(const Folders& folders);

 private:
  gobject_ptr<WebKitWebContext> context_;
};

}  // namespace zelto::desktop
