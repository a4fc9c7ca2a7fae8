#pragma once
// The page bridge: one script-message handler with reply per web view, the bridge script at
// document start, the shell's own operations (checked against the window's grants) and the
// events from the native side to the pages. Only pages of the bundle's origin are answered.

#include <functional>
#include <memory>
#include <string>

#include "desktop/base/raw_json.hpp"
#include "desktop/bridge/command_invocation.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

struct BridgeOptions {
  std::string bundle_origin;  // "scheme://host", see page_origin.hpp
  std::string app_name;
  std::string app_version;
  std::string app_identifier;
  // The window-state operations; when unset they answer an error.
  std::function<void()> save_window_state;
  std::function<void(const std::string& label)> restore_window_state;
};

// Holds the bridges of all windows by label. Create and destroy on the main thread, after and
// before the web views' owner respectively; a bridge whose hub is gone answers every call
// with an error.
class BridgeHub {
 public:
  BridgeHub(BridgeOptions options, CommandHandler handler);
  ~BridgeHub();
  BridgeHub(const BridgeHub&) = delete;
  BridgeHub& operator=(const BridgeHub&) = delete;

  // Main thread. The bridge lives as long as `view`. False when the view's user content
  // manager already carries a bridge (views must not share one) or `label` is taken.
  bool attach(WebKitWebView* view, std::string label);

  // Any thread; delivered on the main thread, only to pages of the bundle's origin.
  void emit(std::string event, RawJson payload);
  void emit_to(std::string label, std::string event, RawJson payload);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

inline bool attach_page_bridge(WebKitWebView* view, std::string label, BridgeHub& hub) {
  return hub.attach(view, std::move(label));
}

}  // namespace zelto::desktop
