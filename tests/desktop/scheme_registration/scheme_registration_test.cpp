#include "desktop/links/scheme_registration.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string default_for_zelto() {
  GAppInfo* info = g_app_info_get_default_for_uri_scheme("zelto");
  std::string id =
      info != nullptr && g_app_info_get_id(info) != nullptr ? g_app_info_get_id(info) : "";
  if (info != nullptr) g_object_unref(info);
  return id;
}

// GIO reads the XDG folders and their entries once per process, so this one test sets them
// before any GIO call and asks GIO only once the entry is written.
TEST(SchemeRegistration, only_an_appimage_registers_itself_as_the_zelto_handler) {
  fs::path root = fs::temp_directory_path() / ("zelto-scheme-" + std::to_string(::getpid()));
  fs::create_directories(root / "data");
  fs::create_directories(root / "config");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
  const fs::path entry = root / "data/applications/duv.ed.oridera.desktop";

  const char* appimage = nullptr;
  auto env = [&appimage](const char* name) -> const char* {
    return std::string_view(name) == "APPIMAGE" ? appimage : nullptr;
  };
  for (const char* outside : {static_cast<const char*>(nullptr), "relative/Zelto.AppImage"}) {
    appimage = outside;
    auto registered = register_contact_scheme(env);
    ASSERT_TRUE(registered) << registered.error();
    EXPECT_FALSE(*registered);
    // Looked at on disk: asking GIO now would have it read the folders before the entry exists.
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(root / "config/mimeapps.list"));
  }

  const std::string path = (root / "My Apps/Zelto $HOME.AppImage").string();
  // GIO takes only an entry whose program is there to run: a script writing its arguments.
  fs::create_directories(root / "My Apps");
  const fs::path launched = root / "launched";
  std::ofstream(path) << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                      << launched.string() << ".part'\nmv '" << launched.string() << ".part' '"
                      << launched.string() << "'\n";
  fs::permissions(path, fs::perms(0755));
  appimage = path.c_str();
  auto registered = register_contact_scheme(env);
  ASSERT_TRUE(registered) << registered.error();
  EXPECT_TRUE(*registered);
  std::string text = read(entry);
  EXPECT_NE(
      text.find("\nExec=\"" + (root / "My Apps/Zelto \\\\$HOME.AppImage").string() + "\" %u\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\nMimeType=x-scheme-handler/zelto;\n"), std::string::npos) << text;
  EXPECT_EQ(default_for_zelto(), "duv.ed.oridera.desktop");

  // The entry gives the AppImage the link as its one argument, the path with its space intact.
  GError* error = nullptr;
  ASSERT_TRUE(g_app_info_launch_default_for_uri("zelto://u/bob", nullptr, &error))
      << (error != nullptr ? error->message : "");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(launched) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(read(launched), std::string("zelto://u/bob\0", 14));
  fs::remove_all(root);
}

}  // namespace
}  // namespace zelto::desktop
