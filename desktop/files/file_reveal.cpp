/*
 * Turns a path into a file URI and asks the file manager over the session bus to select it. When
 * that call fails, the URI of the parent folder goes to the caller's `open_folder` instead. Each
 * helper reports failure as false or an empty string, so `reveal_file` can choose the next step
 * without seeing a GError.
 */
#include "desktop/files/file_reveal.hpp"

#include <gio/gio.h>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

constexpr int show_items_timeout_ms = 5000;

std::string file_uri(const std::filesystem::path& path) {
  const glib_string uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return {};
  return std::string(uri.get());
}

bool show_items(const std::string& uri) {
  GError* bus_error = nullptr;
  const gobject_ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error));
  // Wrapped only after the call has filled the pointer, so the error is released on the early
  // return as well.
  const gerror_ptr bus_failure(bus_error);
  if (!bus) return false;
  const gchar* uris[] = {uri.c_str(), nullptr};
  GError* call_error = nullptr;
  const gvariant_ptr answer(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr, &call_error));
  const gerror_ptr call_failure(call_error);
  return answer != nullptr;
}

}  // namespace

bool open_folder_with_default_app(const std::string& uri) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  const gerror_ptr failure(error);
  return opened;
}

bool reveal_file(const std::filesystem::path& file, const OpenFolderUri& open_folder) {
  std::error_code error;
  // A file URI can only be made from an absolute path; g_filename_to_uri returns null for a
  // relative one.
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) return false;
  const std::string uri = file_uri(absolute);
  if (uri.empty()) return false;
  if (show_items(uri)) return true;
  const std::string folder = file_uri(absolute.parent_path());
  return !folder.empty() && open_folder(folder);
}

}  // namespace zelto::desktop
