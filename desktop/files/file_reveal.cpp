#include "desktop/files/file_reveal.hpp"

#include <gio/gio.h>

namespace zelto::desktop {
namespace {

constexpr int show_items_timeout_ms = 5000;

std::string file_uri(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return {};
  std::string text(uri);
  g_free(uri);
  return text;
}

bool show_items(const std::string& uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  const gchar* uris[] = {uri.c_str(), nullptr};
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr, &error);
  g_object_unref(bus);
  if (answer == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(answer);
  return true;
}

}  // namespace

bool open_folder_with_default_app(const std::string& uri) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  g_clear_error(&error);
  return opened;
}

bool reveal_file(const std::filesystem::path& file, const OpenFolderUri& open_folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) return false;
  const std::string uri = file_uri(absolute);
  if (uri.empty()) return false;
  if (show_items(uri)) return true;
  const std::string folder = file_uri(absolute.parent_path());
  return !folder.empty() && open_folder(folder);
}

}  // namespace zelto::desktop
