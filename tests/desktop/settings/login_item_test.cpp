/*
 * Checks starting at login on the desktop: the text of the autostart entry, the folder and program
 * it uses, the item that writes and removes it, and the move from an old entry to the current one.
 * The entry must survive two layers of escaping, so the tests read its Exec value back as a
 * launcher would and compare the arguments instead of the escaped text. File tests work in a
 * temporary folder. The move is tested first with fake items, to reach each failure, and then with
 * real entry files.
 */
#include "desktop/settings/login_item.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/desktop/settings/fake_login_item.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::desktop {
namespace {

using core::testing_support::LogCapture;
using testing::FakeLoginItem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// The Exec value as a launcher reads it: the string escapes of the entry first, then the
// quoting rules of the Exec key, into the argument list.
std::vector<std::string> launcher_arguments(std::string_view exec) {
  // The two layers are undone in turn: \\$ in the entry becomes \$ after this pass and, inside
  // quotes, $ after the next.
  std::string unescaped;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      char next = exec[++i];
      unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      unescaped += exec[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    char c = unescaped[i];
    if (quoted) {
      // Inside quotes a backslash gives the next character as it is, so \" does not end the quoted
      // part.
      if (c == '\\' && i + 1 < unescaped.size()) {
        current += unescaped[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Set by the quote itself, so that "" counts as an empty argument instead of vanishing.
      in_word = true;
    } else if (c == ' ') {
      if (in_word) arguments.push_back(std::exchange(current, {}));
      in_word = false;
    } else {
      current += c;
      in_word = true;
    }
    if (!quoted && c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') ++i;
  }
  if (in_word) arguments.push_back(current);
  // "%%" stands for one "%", inside quotes too.
  for (auto& argument : arguments) {
    std::string plain;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      // Copies one character and then skips its twin, so "%%%%" gives "%%". A single "%" is kept.
      plain += argument[i];
      if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    argument = plain;
  }
  return arguments;
}

// Folds the three outcomes into one text, so a failed query shows its reason and cannot be taken
// for "disabled".
std::string state(const LoginItem& item) {
  auto enabled = item.is_enabled();
  if (!enabled) return "error: " + enabled.error();
  return *enabled ? "enabled" : "disabled";
}

std::string exec_line(const std::string& text) {
  // Searching with the leading newline finds the key only at the start of a line. The six
  // characters of "\nExec=" are skipped, and the value runs up to the next newline, so the text
  // needs a line before Exec and a newline after it.
  auto start = text.find("\nExec=");
  auto end = text.find('\n', start + 1);
  return text.substr(start + 6, end - start - 6);
}

TEST(AutostartEntry, is_the_exact_entry_for_a_plain_path) {
  auto text = autostart_entry_text("Zelto", "/opt/zelto/zelto", {"--at-login"});
  ASSERT_TRUE(text);
  // The program is quoted even when its path is plain, while the flag is not.
  EXPECT_EQ(*text,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Zelto\n"
            "Exec=\"/opt/zelto/zelto\" --at-login\n"
            "Terminal=false\n"
            "StartupNotify=false\n");
}

TEST(AutostartEntry, any_program_path_stays_one_argument_followed_by_the_login_flag) {
  // Each path holds characters that mean something to an entry, a launcher or a shell: spaces,
  // quotes, backslashes, $, backticks, % and ;. The last ends in a backslash, which would swallow
  // the closing quote if it were not escaped.
  const char* paths[] = {
      "/home/a b/zelto", "/x\" --evil \"y", "/a\\\"b",           "/a\\ b",
      "/a$HOME/`id`",    "/a%U/%f%%",       "/a;rm -rf ~/zelto", "/a'b'/z\xc3\xa9lto",
      "/trailing\\",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    auto text = autostart_entry_text("Zelto", path, {"--at-login"});
    ASSERT_TRUE(text);
    std::string exec = exec_line(*text);
    // Exactly two arguments must come back: the path unchanged and the flag. A path such as /x"
    // --evil "y would otherwise split and add an argument of its own.
    EXPECT_EQ(launcher_arguments(exec), (std::vector<std::string>{path, "--at-login"})) << exec;
    // Outside the quotes nothing is left that a launcher would expand as a field code.
    EXPECT_EQ(text->find("\nExec=", text->find("\nExec=") + 1), std::string::npos);
  }
}

TEST(AutostartEntry, refuses_paths_that_would_break_the_line) {
  // A newline would start a second Exec line. The other paths hold a control character or a byte
  // that is not UTF-8, and the last is empty; no entry is made for any of them.
  const char* paths[] = {"/a\nExec=/bin/evil", "/a\rb", "/a\tb", "/a\x7f", "/bad\xff", ""};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(autostart_entry_text("Zelto", path, {"--at-login"}));
  }
}

TEST(AutostartFolder, sits_beside_the_configuration_folder) {
  std::map<std::string, std::string> env{{"HOME", "/home/a"}};
  // The map is captured by reference, so the variable set further down is seen by the same lookup.
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  // The entry folder belongs to the whole desktop, so it lies directly in the base configuration
  // folder and not in the application's own one.
  EXPECT_EQ(autostart_folder(*folders_from_env(lookup)), "/home/a/.config/autostart");
  env["XDG_CONFIG_HOME"] = "/c";
  EXPECT_EQ(autostart_folder(*folders_from_env(lookup)), "/c/autostart");
}

TEST(LoginProgram, is_the_appimage_file_when_running_from_one) {
  std::map<std::string, std::string> env;
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(*login_program(lookup), *current_executable());
  env["APPIMAGE"] = "relative/Zelto.AppImage";
  // A relative value is passed over and the running executable is used, as if the variable were
  // not set.
  EXPECT_EQ(*login_program(lookup), *current_executable());
  env["APPIMAGE"] = "/home/a/Apps/Zelto.AppImage";
  // An absolute value is taken as it stands; the test creates no such file.
  EXPECT_EQ(login_program(lookup)->string(), "/home/a/Apps/Zelto.AppImage");
}

TEST(XdgLoginItem, enables_disables_and_reports_the_entry_file) {
  TempFolder temp;
  auto autostart = temp.path() / "autostart";
  XdgLoginItem item(autostart, "Zelto", "/opt/zelto/zelto", {"--at-login"});
  EXPECT_EQ(item.file(), autostart / "Zelto.desktop");
  // Nothing has been written yet, and a missing entry reads as disabled, not as an error.
  EXPECT_EQ(state(item), "disabled");

  ASSERT_TRUE(item.enable());
  EXPECT_EQ(state(item), "enabled");
  EXPECT_EQ(read_text(item.file()),
            *autostart_entry_text("Zelto", "/opt/zelto/zelto", {"--at-login"}));
  EXPECT_FALSE(std::filesystem::exists(autostart / "Zelto.desktop.tmp"));

  ASSERT_TRUE(item.disable());
  EXPECT_EQ(state(item), "disabled");
  EXPECT_TRUE(item.disable()) << "an absent entry is already disabled";

  // The file is there, but Hidden=true switches the entry off, so its presence alone does not mean
  // enabled.
  write_text(item.file(), "[Desktop Entry]\nExec=/opt/zelto/zelto\nHidden=true\n");
  EXPECT_EQ(state(item), "disabled");
}

TEST(XdgLoginItem, fails_to_enable_when_the_autostart_folder_cannot_be_made) {
  TempFolder temp;
  // An empty file takes the folder's name, so the entry cannot be written below it.
  write_text(temp.path() / "autostart", "");
  XdgLoginItem item(temp.path() / "autostart", "Zelto", "/opt/zelto/zelto", {"--at-login"});
  EXPECT_FALSE(item.enable());
}

TEST(LoginItemMove, moves_only_an_enabled_old_item_and_logs_each_outcome) {
  struct Case {
    const char* name;
    bool old_enabled, old_query_fails, current_enable_fails, old_disable_fails;
    bool old_after, current_after;
    const char* log_line;  // "" for none
  };
  // The order of steps shows in the results: ask the old item, enable the current one, then
  // disable the old. When the current one is refused the old stays on, so starting at login is not
  // lost; when the old cannot be removed both are on. A failed query counts as nothing to move and
  // is not logged.
  const Case cases[] = {
      {"moved", true, false, false, false, false, true, "moved the login item to the new name"},
      {"no old item", false, false, false, false, false, false, ""},
      {"old item unknown", true, true, false, false, true, false, ""},
      {"current refused", true, false, true, false, true, false,
       "could not add the login item under the new name"},
      {"old stays", true, false, false, true, true, true, "could not remove the old login item"},
  };
  auto& log = LogCapture::get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLoginItem old_item;
    old_item.enabled = c.old_enabled;
    old_item.fail_query = c.old_query_fails;
    old_item.fail_disable = c.old_disable_fails;
    FakeLoginItem current;
    current.fail_enable = c.current_enable_fails;
    // Empties the log, so lines from the case before are not counted for this one.
    log.take();

    move_old_login_item(old_item, current);

    EXPECT_EQ(old_item.enabled, c.old_after);
    EXPECT_EQ(current.enabled, c.current_after);
    if (log.installed()) {
      std::string lines = log.take();
      if (*c.log_line == '\0') {
        EXPECT_EQ(lines, "");
      } else {
        // One newline means one log line: an outcome is reported once and without a second message
        // beside it.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_NE(lines.find(c.log_line), std::string::npos) << lines;
      }
    }
  }
}

TEST(LoginItemMove, replaces_an_old_autostart_entry_with_the_current_one) {
  TempFolder temp;
  // The configuration folder ends in the application's own name, so the autostart folder is its
  // sibling under "config".
  Folders folders{temp.path() / "config" / "duv.ed.oridera", temp.path() / "data",
                  temp.path() / "cache"};
  auto autostart = temp.path() / "config" / "autostart";
  // The old item is known by its file name, and without a Hidden key it counts as enabled, which
  // is what lets the move go ahead.
  write_text(autostart / "Qz.desktop", "[Desktop Entry]\nExec=/old/qz --at-login\n");
  auto current = login_item_for(folders, login_item_name);
  ASSERT_TRUE(current);

  shell_migrate_login_item(folders, *current);

  EXPECT_FALSE(std::filesystem::exists(autostart / "Qz.desktop"));
  EXPECT_EQ(state(*current), "enabled");
  auto text = read_text(autostart / "Zelto.desktop");
  ASSERT_TRUE(text);
  // The new entry is written afresh, not copied: /old/qz is gone and the program is the one for
  // this process. It is looked up with the real environment, so the check also holds when APPIMAGE
  // is set.
  EXPECT_EQ(launcher_arguments(exec_line(*text)),
            (std::vector<std::string>{
                login_program([](const char* name) { return std::getenv(name); })->string(),
                "--at-login"}));
}

}  // namespace
}  // namespace zelto::desktop
