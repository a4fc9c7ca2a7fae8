/*
 * Asks GIO to launch the default handler for an address and turns a refusal into an error; the
 * GError is owned here, so it is freed on either path.
 */
#include "desktop/links/desktop_opener.hpp"

#include <gio/gio.h>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {

core::Result<void, std::string> open_with_default_handler(const std::string& address) {
  GError* raw_error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw_error);
  const gerror_ptr error(raw_error);
  if (launched) return {};
  return core::fail(std::string(error ? error->message : "no handler took the address"));
}

}  // namespace zelto::desktop
