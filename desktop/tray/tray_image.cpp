/*
 * Decodes PNG bytes, checks the pixel format, and writes the decoded pixels out as a new PNG, so
 * the file on disk holds fresh output and not the input bytes. The folder object makes its
 * directory on demand and deletes it with its contents when destroyed, so it has to outlive the
 * use of the files inside.
 */
#include "desktop/tray/tray_image.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

// Takes ownership of `error` and frees it on return, after its text is copied; the caller's
// pointer must not be used again. `fallback` covers a failure that set no error.
std::string message_of(GError* error, const char* fallback) {
  gerror_ptr owned(error);
  return owned ? owned->message : fallback;
}

}  // namespace

core::Result<void, std::string> write_tray_image(std::span<const std::uint8_t> png,
                                                 const std::filesystem::path& file) {
  GError* error = nullptr;
  gobject_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", &error));
  if (!loader) return core::fail(message_of(error, "no PNG decoder"));
  // A failed write has already set `error`, and GLib wants an unset one, so the close then gets no
  // error slot and the write's message is kept.
  bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &error);
  // Closed in every case: a loader dropped unclosed complains on the log.
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  if (!written || !closed) return core::fail(message_of(error, "the image does not decode"));
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (pixbuf == nullptr || gdk_pixbuf_get_width(pixbuf) != tray_image_pixels ||
      gdk_pixbuf_get_height(pixbuf) != tray_image_pixels || !gdk_pixbuf_get_has_alpha(pixbuf) ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return core::fail(std::string("the image is not 32x32 RGBA"));
  }
  // "a.png" goes through "a.png.tmp" in the same folder, so the rename stays on one file system.
  auto partial = file;
  partial += ".tmp";
  if (!gdk_pixbuf_save(pixbuf, partial.c_str(), "png", &error, nullptr)) {
    g_remove(partial.c_str());
    return core::fail(message_of(error, "the image could not be written"));
  }
  std::error_code renamed;
  std::filesystem::rename(partial, file, renamed);
  if (renamed) {
    g_remove(partial.c_str());
    return core::fail(renamed.message());
  }
  return {};
}

TrayImageFolder::~TrayImageFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

core::Result<std::filesystem::path, std::string> TrayImageFolder::path() {
  if (!path_.empty()) return path_;
  // The user's runtime folder first: private, and emptied at logout should we not get to it.
  std::string reason = "no folder for the tray images";
  for (const char* base : {g_getenv("XDG_RUNTIME_DIR"), g_get_tmp_dir()}) {
    if (base == nullptr || *base == '\0') continue;
    // mkdtemp: a fresh folder that only this user can enter.
    std::string pattern = (std::filesystem::path(base) / "zelto-tray-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
      return path_;
    }
    reason = std::string(base) + ": " + std::generic_category().message(errno);
  }
  return core::fail(std::move(reason));
}

}  // namespace zelto::desktop
