#pragma once
// The notification settings: "notifications.json" in the data folder, what `notify_prefs`
// answers and what the tray's pause item changes. A file that is missing or does not read
// gives the defaults.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core::json {
class Writer;
}

namespace zelto::desktop {

inline constexpr std::string_view notify_settings_name = "notifications.json";

enum class NotifyMode : std::uint8_t { all, direct_and_mentions, nothing };
enum class NotifyShow : std::uint8_t { nothing, sender, message };

struct NotifyPrefs {
  bool desktop = true;
  NotifyMode mode = NotifyMode::all;
  bool sound = true;
  NotifyShow show = NotifyShow::nothing;
  std::optional<std::int64_t> paused_until;  // Unix seconds; any signed value, past ones kept
  bool quiet = false;
  std::uint16_t quiet_from = 1320;  // minute of the day: 22:00
  std::uint16_t quiet_to = 480;     // 08:00

  bool operator==(const NotifyPrefs&) const = default;
};

// An object (each key optional, others ignored, none twice) or an array of at most eight values
// in key order; a value of the wrong type fails the whole record.
core::json::Status read_json(core::json::Reader& reader, NotifyPrefs& out);
void write_json(core::json::Writer& writer, const NotifyPrefs& prefs);

// Compact, keys in record order.
std::string notify_prefs_write(const NotifyPrefs& prefs);
// None when `text` is not such a record.
std::optional<NotifyPrefs> parse_notify_prefs(std::string_view text);

// The settings in `file`, or the defaults when it is missing, unreadable or invalid.
NotifyPrefs notify_load_prefs(const std::filesystem::path& file);
// Writes through "notifications.json.tmp", renamed over the file.
core::Result<void, std::string> notify_save_prefs(const NotifyPrefs& prefs,
                                                  const std::filesystem::path& file);

}  // namespace zelto::desktop
