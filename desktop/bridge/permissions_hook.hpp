#pragma once
// Which web-view permission requests are granted: camera and microphone, and only to pages of
// the bundle's own origin; everything else is refused. Every request gets an explicit answer.

#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

enum class PermissionKind {
  microphone,
  camera,
  location,
  notifications,
  other_media,
  pointer_lock,
  other
};

enum class PermissionAnswer { grant, refuse };

// `microphone` and `camera` together are asked one kind at a time by the adapter.
PermissionAnswer desk_on_permission_request(PermissionKind kind, bool from_bundle_origin);

// Connects the rule to the web view's "permission-request" signal. `bundle_origin` is the
// page origin ("scheme://host"); it is copied.
void install_permission_hook(WebKitWebView* view, std::string_view bundle_origin);

}  // namespace zelto::desktop
