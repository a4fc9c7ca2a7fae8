/*
 * Answers each WebKit permission request inside the signal handler. The origin of the view's
 * current address is compared with the stored bundle origin, the request's type is mapped to a
 * kind, and desk_on_permission_request decides. User-media requests take a detour through
 * answer_media, because a single request can ask for audio and video at once.
 */
#include "desktop/bridge/permissions_hook.hpp"

#include <string>

#include <webkit2/webkit2.h>

#include "desktop/bridge/navigation_policy.hpp"

namespace zelto::desktop {
namespace {

struct MediaKinds {
  bool audio = false;
  bool video = false;
};

// With neither flag set, as for display capture, the request is judged as other_media and refused.
// With both set, one refusal is enough to refuse the whole request.
PermissionAnswer answer_media(MediaKinds kinds, bool from_bundle_origin) {
  if (!kinds.audio && !kinds.video) {
    return desk_on_permission_request(PermissionKind::other_media, from_bundle_origin);
  }
  // Both kinds together are granted only when each is.
  if (kinds.audio && desk_on_permission_request(PermissionKind::microphone, from_bundle_origin) ==
                         PermissionAnswer::refuse) {
    return PermissionAnswer::refuse;
  }
  if (kinds.video && desk_on_permission_request(PermissionKind::camera, from_bundle_origin) ==
                         PermissionAnswer::refuse) {
    return PermissionAnswer::refuse;
  }
  return PermissionAnswer::grant;
}

// User-media requests are handled by the caller before this; a type not tested here becomes
// `other`, which is refused.
PermissionKind kind_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::location;
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::notifications;
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return PermissionKind::pointer_lock;
  return PermissionKind::other;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer user_data) {
  const auto& bundle_origin = *static_cast<const std::string*>(user_data);
  const char* uri = webkit_web_view_get_uri(view);
  // The address is null until the view has loaded something, and an empty bundle origin must match
  // no page, so both cases count as foreign.
  bool from_bundle = !bundle_origin.empty() && uri != nullptr && origin_of(uri) == bundle_origin;
  PermissionAnswer answer;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Display capture is neither microphone nor camera.
    bool display = webkit_user_media_permission_is_for_display_device(media);
    MediaKinds kinds{!display && webkit_user_media_permission_is_for_audio_device(media),
                     !display && webkit_user_media_permission_is_for_video_device(media)};
    answer = answer_media(kinds, from_bundle);
  } else {
    answer = desk_on_permission_request(kind_of(request), from_bundle);
  }
  if (answer == PermissionAnswer::grant) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // TRUE ends the signal emission, so WebKit's default handler does not answer the request a
  // second time.
  return TRUE;
}

}  // namespace

PermissionAnswer desk_on_permission_request(PermissionKind kind, bool from_bundle_origin) {
  if (!from_bundle_origin) return PermissionAnswer::refuse;
  switch (kind) {
    case PermissionKind::microphone:
    case PermissionKind::camera:
      return PermissionAnswer::grant;
    // A kind added to the enum later is refused until it gets a case of its own.
    default:
      return PermissionAnswer::refuse;
  }
}

void install_permission_hook(WebKitWebView* view, std::string_view bundle_origin) {
  // The signal connection owns this copy. Its destroy callback deletes it when the handler is
  // disconnected, at the latest with the view, so the caller's string may go away earlier.
  auto* origin = new std::string(bundle_origin);
  g_signal_connect_data(
      view, "permission-request", G_CALLBACK(on_permission_request), origin,
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
}

}  // namespace zelto::desktop
