/*
 * Writes a desktop entry for the AppImage named by the environment and makes it the default
 * handler for the scheme. The steps depend on their order: the entry must be in place under its
 * final name before GIO can find it by id, and it must be found before it can become the default.
 */
#include "desktop/links/scheme_registration.hpp"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/settings/login_item.hpp"

namespace zelto::desktop {
namespace {

constexpr const char* scheme_type = "x-scheme-handler/zelto";

// The Exec line of a login item for the program, quoted the same way, plus the link.
core::Result<std::string, std::string> exec_line(const std::filesystem::path& program) {
  auto entry = autostart_entry_text("Zelto", program, {});
  if (!entry) return core::fail(std::move(entry).error());
  // The leading newline ties the match to the start of a line, so TryExec= is not taken; it is
  // then skipped.
  std::size_t start = entry->find("\nExec=");
  if (start == std::string::npos) return core::fail(std::string("no Exec line"));
  start += 1;
  std::size_t end = entry->find('\n', start);
  // If no newline follows, the length is larger than what is left and substr stops at the end. %u
  // is the desktop entry code that the launcher replaces with the one link.
  return entry->substr(start, end - start) + " %u";
}

}  // namespace

core::Result<bool, std::string> register_contact_scheme(const EnvLookup& env) {
  const char* appimage = env("APPIMAGE");
  if (appimage == nullptr || !std::filesystem::path(appimage).is_absolute()) return false;
  auto exec = exec_line(appimage);
  if (!exec) return core::fail(std::move(exec).error());

  std::filesystem::path folder = std::filesystem::path(g_get_user_data_dir()) / "applications";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return core::fail("could not create " + folder.string() + ": " + error.message());
  std::filesystem::path file = folder / contact_scheme_entry;
  // Written beside the target and renamed over it, so a failed write leaves an existing entry
  // untouched.
  std::filesystem::path part = folder / (std::string(contact_scheme_entry) + ".part");
  {
    std::ofstream out(part, std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=Zelto\n"
        << *exec << "\nTerminal=false\nMimeType=" << scheme_type << ";\n";
    // Flushing here brings a write error out before the rename; the block then closes the file.
    if (!out.flush()) return core::fail("could not write " + part.string());
  }
  std::filesystem::rename(part, file, error);
  if (error) return core::fail("could not write " + file.string() + ": " + error.message());

  // By its id, so the default names this entry (one read from a file by name would be
  // copied under a made-up id first).
  const gobject_ptr<GDesktopAppInfo> info(
      g_desktop_app_info_new(std::string(contact_scheme_entry).c_str()));
  if (!info) return core::fail("the desktop does not find " + file.string());
  GError* raw_gerror = nullptr;
  const bool made_default =
      g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), scheme_type, &raw_gerror);
  const gerror_ptr gerror(raw_gerror);
  if (!made_default) {
    return core::fail(std::string(gerror ? gerror->message : "GIO refused the default"));
  }
  return true;
}

}  // namespace zelto::desktop
