/*
 * Renders, writes, removes and inspects one autostart entry, and moves an older entry to the
 * current name. enable() builds the whole text in memory, checking each value before escaping it,
 * and touches the disk only when that succeeded. login_item_for picks the program path and the
 * folder, and the item it returns looks at its entry file only when asked. The move adds before it
 * removes, so a failed step does not cost the user the start at login.
 */
#include "desktop/settings/login_item.hpp"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "base/utf8_valid.hpp"
#include "core/base/log.hpp"
#include "desktop/settings/settings_file.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";

// Whether a value can stand in one line of the entry: UTF-8 with no control character, so it
// cannot end the line and start a key of its own.
bool fits_one_line(std::string_view text) {
  if (!base::is_valid_utf8(text)) return false;
  // The unsigned type matters: as a signed char, a byte such as 0xC3 from "é" would be negative,
  // fall below 0x20 and be refused.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool is_plain_argument(std::string_view text) {
  // An empty argument has to be written as "", since bare it would vanish from the command line.
  if (text.empty()) return false;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '/' || c == '=' || c == '+' || c == ',';
    if (!plain) return false;
  }
  return true;
}

// One argument of the Exec key. The argument is double-quoted with ", `, $ and \ escaped and %
// doubled (so it is never a field code), then the line's own string escaping doubles every
// backslash again. The result is always one argument, whatever the path holds.
std::string exec_argument(std::string_view text, bool always_quote) {
  if (!always_quote && is_plain_argument(text)) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$') {
      // Two backslashes reach the file. For a$b the line holds a\\$b; undoing the string escaping
      // leaves a\$b, and undoing the quoting leaves a$b. A backslash takes four for the same two
      // passes.
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

// Compares whole lines, so "#Hidden=true" is no match for "Hidden=true". A last line without a
// newline still counts, and a trailing carriage return is ignored.
bool line_is(std::string_view text, std::string_view wanted) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == wanted) return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::filesystem::path autostart_folder(const Folders& folders) {
  // parent_path() turns /home/u/.config/app into /home/u/.config, but only strips the slash from
  // /home/u/.config/app/, so folders.config must not end in one.
  return folders.config.parent_path() / "autostart";
}

core::Result<std::filesystem::path, std::string> current_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return core::fail("cannot find the running executable: " + ec.message());
  return path;
}

core::Result<std::filesystem::path, std::string> login_program(const EnvLookup& env) {
  const char* appimage = env("APPIMAGE");
  // A relative value is passed over, since its meaning would depend on the working directory at
  // login.
  if (appimage != nullptr && std::filesystem::path(appimage).is_absolute()) return appimage;
  return current_executable();
}

core::Result<std::string, std::string> autostart_entry_text(
    std::string_view name, const std::filesystem::path& program,
    const std::vector<std::string>& arguments) {
  if (!fits_one_line(name)) return core::fail(std::string("login item name is not one line"));
  const std::string& program_text = program.native();
  if (program_text.empty() || !fits_one_line(program_text)) {
    return core::fail("program path cannot be written in a login item: " + program_text);
  }
  // The program is quoted even when plain, an argument only when it needs it: /opt/app with
  // --at-login gives Exec="/opt/app" --at-login.
  std::string exec = exec_argument(program_text, true);
  for (const auto& argument : arguments) {
    if (!fits_one_line(argument)) {
      return core::fail(std::string("argument cannot be written in a login item"));
    }
    exec += ' ';
    exec += exec_argument(argument, false);
  }
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + std::string(name) + "\n";
  text += "Exec=" + exec + "\n";
  text += "Terminal=false\n";
  text += "StartupNotify=false\n";
  return text;
}

// Members are initialized in declaration order, so file_ reads `name` before name_ moves from it.
// Declaring name_ ahead of file_ would build the path from a moved-from string.
XdgLoginItem::XdgLoginItem(std::filesystem::path autostart, std::string name,
                           std::filesystem::path program, std::vector<std::string> arguments)
    : file_(std::move(autostart) / (name + ".desktop")),
      name_(std::move(name)),
      program_(std::move(program)),
      arguments_(std::move(arguments)) {}

// Rewriting the whole file also drops a Hidden=true line, so this turns an entry back on that a
// desktop had switched off.
LoginResult XdgLoginItem::enable() {
  auto text = autostart_entry_text(name_, program_, arguments_);
  if (!text) return core::fail(std::move(text).error());
  auto temporary = file_;
  temporary += ".tmp";
  return replace_file(file_, temporary, *text);
}

LoginResult XdgLoginItem::disable() {
  std::error_code ec;
  std::filesystem::remove(file_, ec);
  // remove() tells of a missing file by returning false, not through `ec`, so only a real failure
  // gets here.
  if (ec) return core::fail("cannot remove " + file_.string() + ": " + ec.message());
  return {};
}

core::Result<bool, std::string> XdgLoginItem::is_enabled() const {
  std::error_code ec;
  auto status = std::filesystem::status(file_, ec);
  // Tested before `ec`, because status() may set `ec` for a missing file too. It follows links, so
  // a dangling link also counts as disabled.
  if (status.type() == std::filesystem::file_type::not_found) return false;
  if (ec) return core::fail("cannot look at " + file_.string() + ": " + ec.message());
  auto text = read_whole_file(file_);
  if (!text) return core::fail("cannot read " + file_.string());
  // A desktop's settings switch an entry off by marking it rather than removing it.
  return !line_is(*text, "Hidden=true") && !line_is(*text, "X-GNOME-Autostart-enabled=false");
}

core::Result<XdgLoginItem, std::string> login_item_for(const Folders& folders,
                                                       std::string_view name) {
  auto program = login_program([](const char* name) { return std::getenv(name); });
  if (!program) return core::fail(std::move(program).error());
  return XdgLoginItem(autostart_folder(folders), std::string(name), std::move(*program),
                      {std::string(at_login_argument)});
}

void move_old_login_item(LoginItem& old_item, LoginItem& current_item) {
  auto old_enabled = old_item.is_enabled();
  // An old entry that was switched off stops here too, so the move never turns on a start at login
  // that the user had turned off.
  if (!old_enabled || !*old_enabled) return;
  if (auto added = current_item.enable(); !added) {
    core::log::info(log_target, "could not add the login item under the new name",
                    {{"error", added.error()}});
    return;
  }
  // If this fails, both entries may remain, and a later call can try the move again.
  if (auto removed = old_item.disable(); !removed) {
    core::log::info(log_target, "could not remove the old login item",
                    {{"error", removed.error()}});
    return;
  }
  core::log::info(log_target, "moved the login item to the new name");
}

void shell_migrate_login_item(const Folders& folders, LoginItem& current_item) {
  // Only describes the old item; its entry file is first looked at inside move_old_login_item.
  auto old_item = login_item_for(folders, old_login_item_name);
  if (!old_item) {
    core::log::info(log_target, "could not look for the old login item",
                    {{"error", old_item.error()}});
    return;
  }
  move_old_login_item(*old_item, current_item);
}

}  // namespace zelto::desktop
