#include "desktop/links/desktop_opener.hpp"

#include <gio/gio.h>

namespace zelto::desktop {

core::Result<void, std::string> open_with_default_handler(const std::string& address) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
  std::string text = error != nullptr ? error->message : "no handler took the address";
  if (error != nullptr) g_error_free(error);
  return core::fail(std::move(text));
}

}  // namespace zelto::desktop
