/*
 * Starts a second copy of the program from within the first. restart_program first gives up the
 * application's D-Bus name, then finds the executable and spawns it with the old arguments. The
 * order matters: a new process that found the name still owned would act as a remote of this one.
 * Failures are logged and nothing is thrown for them.
 */
#include "desktop/app/program_restart.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gio/gio.h>

#include "core/base/log.hpp"
#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";

// The running AppImage, else this program's own file.
std::string program_path() {
  // Within an AppImage /proc/self/exe names a file in the temporary mount, so the image's own path
  // is preferred; a relative value is ignored.
  if (const char* appimage = std::getenv("APPIMAGE");
      appimage != nullptr && std::filesystem::path(appimage).is_absolute()) {
    return appimage;
  }
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

void release_instance_name(GApplication* application) {
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  const char* id = g_application_get_application_id(application);
  // Without a bus connection or an id there is no name to release, and the restart goes on.
  if (bus == nullptr || id == nullptr) return;
  GError* raw_error = nullptr;
  const gvariant_ptr answer(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", id), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      &raw_error));
  if (const gerror_ptr error(raw_error); error) {
    core::log::info(log_target, "could not give up the instance name", {{"error", error->message}});
  }
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace

void restart_program(GApplication* application, const std::vector<std::string>& arguments) {
  release_instance_name(application);
  std::string path = program_path();
  // These pointers refer into `path` and `rest`, so both must stay unchanged until the spawn call
  // returns. Launched as {"zelto", "--at-login"}, the vector becomes {path, "--at-login",
  // nullptr}.
  std::vector<char*> argv;
  argv.push_back(path.data());
  std::vector<std::string> rest(arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(),
                                arguments.end());
  for (auto& argument : rest) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GError* raw_error = nullptr;
  // An empty path skips the spawn and leaves raw_error null, which is how the log below comes to
  // say "no program path".
  const bool started =
      !path.empty() && g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr,
                                     nullptr, nullptr, &raw_error);
  const gerror_ptr error(raw_error);
  if (!started) {
    core::log::info(log_target, "could not start the program again",
                    {{"error", error ? error->message : "no program path"}});
  }
}

}  // namespace zelto::desktop
