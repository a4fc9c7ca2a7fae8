#pragma once
// Start at login: one XDG autostart entry (a .desktop file in the user's autostart folder) that
// launches the program with fixed arguments. The entry's file is the whole state: enabled means
// the file is there and not marked hidden.

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/base/launch_arguments.hpp"

namespace zelto::desktop {

inline constexpr std::string_view login_item_name = "Zelto";
inline constexpr std::string_view old_login_item_name = "Qz";

using LoginResult = core::Result<void, std::string>;

// What the shell needs of a login item; the tests put fakes behind it.
class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual LoginResult enable() = 0;
  virtual LoginResult disable() = 0;
  virtual core::Result<bool, std::string> is_enabled() const = 0;
};

// "autostart" next to the program's configuration folder: $XDG_CONFIG_HOME/autostart or
// ~/.config/autostart.
std::filesystem::path autostart_folder(const Folders& folders);

// The path of the running executable.
core::Result<std::filesystem::path, std::string> current_executable();

// The program a login item should start: the AppImage file when running from one (APPIMAGE,
// absolute), since the running executable then lives in a mount that is gone after exit;
// otherwise the running executable.
core::Result<std::filesystem::path, std::string> login_program(const EnvLookup& env);

// The text of the entry. Fails when the program path or an argument holds a control character
// or is not UTF-8: such a value cannot be written into an Exec line without changing meaning.
core::Result<std::string, std::string> autostart_entry_text(
    std::string_view name, const std::filesystem::path& program,
    const std::vector<std::string>& arguments);

class XdgLoginItem final : public LoginItem {
 public:
  // The entry "<name>.desktop" in `autostart`, launching `program` with `arguments`.
  XdgLoginItem(std::filesystem::path autostart, std::string name, std::filesystem::path program,
               std::vector<std::string> arguments);

  // Written through a sibling temporary file, then renamed, so a half entry never runs.
  LoginResult enable() override;
  // A missing entry is already disabled.
  LoginResult disable() override;
  core::Result<bool, std::string> is_enabled() const override;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::string name_;
  std::filesystem::path program_;
  std::vector<std::string> arguments_;
};

// The program's own entry ("Zelto") or the older one ("Qz"), both launching `login_program`
// of this process with "--at-login". Fails when the executable's path cannot be found.
core::Result<XdgLoginItem, std::string> login_item_for(const Folders& folders,
                                                       std::string_view name);

// Steps 3 to 5 of the move: an enabled old entry is replaced by the current one. An old entry
// that is absent or cannot be asked about is left alone without a message; the other outcomes
// are logged at info level.
void move_old_login_item(LoginItem& old_item, LoginItem& current_item);

// Finds the old entry and moves it (above); a failure to describe it is logged and stops.
void shell_migrate_login_item(const Folders& folders, LoginItem& current_item);

}  // namespace zelto::desktop
