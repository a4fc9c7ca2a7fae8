#pragma once
// Runs checks of this test program against a real secret store without touching the user's
// own: the program starts itself again, filtered to the checks, inside a private D-Bus session
// with its own unlocked gnome-keyring-daemon and a temporary home. The parent test only reads
// the child's exit status; the child's checks skip themselves anywhere else.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zelto::core::keyring_testing {

inline constexpr const char* child_mark = "ZELTO_PRIVATE_KEYRING_CHILD";

// True inside the child started for `role`.
inline bool in_private_keyring(std::string_view role) {
  const char* value = ::getenv(child_mark);
  return value != nullptr && role == value;
}

inline bool private_keyring_available() {
  return std::system(
             "command -v dbus-run-session >/dev/null && "
             "command -v gnome-keyring-daemon >/dev/null") == 0;
}

inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// HOME and the XDG folders in a fresh temporary folder, removed at the end.
class TempHome {
 public:
  TempHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zelto-keyring-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    for (const char* sub : {"config", "data", "cache", "run"}) {
      std::filesystem::create_directory(path_ / sub);
    }
    std::filesystem::permissions(path_ / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  ~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::string env() const {
    const std::string p = path_.string();
    return "HOME=" + shell_quoted(p) + " XDG_CONFIG_HOME=" + shell_quoted(p + "/config") +
           " XDG_DATA_HOME=" + shell_quoted(p + "/data") +
           " XDG_CACHE_HOME=" + shell_quoted(p + "/cache") +
           " XDG_RUNTIME_DIR=" + shell_quoted(p + "/run");
  }

 private:
  std::filesystem::path path_;
};

// Runs the checks matching `filter` in a child inside a private keyring session; answers its
// exit status (0: every check passed).
inline int run_in_private_keyring(std::string_view role, const std::string& filter) {
  const TempHome home;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + home.env() + " " + child_mark + "=" +
      std::string(role) +
      " dbus-run-session -- sh -c 'printf pass | gnome-keyring-daemon --unlock "
      "--components=secrets >/dev/null; exec \"$@\"' sh " +
      shell_quoted(self) + " --gtest_filter=" + shell_quoted(filter);
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zelto::core::keyring_testing
