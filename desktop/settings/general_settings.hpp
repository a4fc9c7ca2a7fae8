#pragma once
// The general settings: "general.json" in the data folder ({start_hidden, tray}), the values
// the shell holds while it runs, and the two commands that read and change them. Whether the
// program starts at login is not stored: it is asked of the login item each time.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/settings/login_item.hpp"

namespace zelto::core::json {
class Writer;
}

namespace zelto::desktop {

inline constexpr std::string_view general_settings_name = "general.json";

// The content of "general.json".
struct StoredGeneral {
  bool start_hidden = false;
  bool tray = true;
  bool operator==(const StoredGeneral&) const = default;
};

// What the page reads and writes.
struct GeneralPrefs {
  bool open_at_login = false;
  bool start_hidden = false;
  bool tray = true;
  bool operator==(const GeneralPrefs&) const = default;
};

std::filesystem::path general_settings_path(const Folders& folders);

// An object (each key optional, others ignored, none twice) or an array of at most two
// booleans (start_hidden, tray). None when the text is not such a value.
std::optional<StoredGeneral> parse_stored_general(std::string_view text);
// Compact, in key order: {"start_hidden":false,"tray":true}.
std::string stored_general_json(const StoredGeneral& stored);

// Writes "general.json" through "general.json.tmp", renamed over it.
core::Result<void, std::string> shell_save_stored(const StoredGeneral& stored,
                                                  const std::filesystem::path& file);
// Reads "general.json". No valid file is the first run: the login item is turned on and the
// first-run values are written (failures logged, the values returned all the same).
StoredGeneral shell_load_stored(LoginItem& login_item, const std::filesystem::path& file);

// The command argument: an object with all three keys (none twice, others ignored) or an
// array of exactly three booleans (open_at_login, start_hidden, tray).
core::json::Status read_json(core::json::Reader& reader, GeneralPrefs& out);
void write_json(core::json::Writer& writer, const GeneralPrefs& prefs);

// The two settings while the program runs; the lock is held only to copy or store them.
class GeneralSettings {
 public:
  GeneralSettings(std::filesystem::path file, StoredGeneral initial)
      : file_(std::move(file)), values_(initial) {}

  const std::filesystem::path& file() const { return file_; }
  StoredGeneral values() const;
  // Returns the values it replaced.
  StoredGeneral replace(StoredGeneral values);

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  StoredGeneral values_;
};

// Called on the main thread when `tray` changed: true to build the tray, false to remove it.
using TrayToggle = std::function<void(bool tray_on)>;

// `general_prefs`: the held values and the login item's live state (false when it cannot be
// asked).
GeneralPrefs general_prefs(const GeneralSettings& settings, const LoginItem& login_item);

// `set_general_prefs`: changes the login item when it differs, saves the file, then the held
// values and the tray. Any failure is logged and answers "client.save_failed" with the held
// values and the tray unchanged (a login item change already made stays).
core::Result<void, CommandError> set_general_prefs(GeneralSettings& settings, LoginItem& login_item,
                                                   const GeneralPrefs& prefs,
                                                   const TrayToggle& tray_toggle);

}  // namespace zelto::desktop
