/*
 * Decodes the embedded PNG through a pixbuf loader and makes the result GTK's default window icon.
 */
#include "desktop/app/default_window_icon.hpp"

#include <gtk/gtk.h>

#include "core/base/log.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/tray/tray_images.hpp"

namespace zelto::desktop {

void set_default_window_icon() {
  // The tray's plain image is the product mark at the size the windows want.
  const auto png = tray_plain_png();
  gobject_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (loader == nullptr) return;
  GError* error = nullptr;
  // Closing ends the decoding and can fail as well; `&&` skips it after a failed write, so `error`
  // is set at most once.
  const bool decoded = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &error) &&
                       gdk_pixbuf_loader_close(loader.get(), &error);
  gerror_ptr failure(error);
  // Borrowed from the loader, which must therefore live until GTK has taken its own reference
  // below.
  GdkPixbuf* icon = decoded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (icon == nullptr) {
    core::log::info("zelto::desktop", "could not decode the window icon",
                    {{"error", failure ? failure->message : "no image"}});
    return;
  }
  gtk_window_set_default_icon(icon);
}

}  // namespace zelto::desktop
