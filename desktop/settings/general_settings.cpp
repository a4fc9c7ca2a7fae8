/*
 * Converts the stored settings and the page's preferences to and from JSON, and carries a change
 * through to the login item, file, memory and tray. shell_load_stored supplies the starting
 * values, and general_prefs joins the held ones with a fresh answer from the login item.
 * set_general_prefs works in a fixed order and stops at the first failure. Parsing fills gaps with
 * defaults for the stored file but refuses them in the command argument.
 */
#include "desktop/settings/general_settings.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/settings/settings_file.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";

// Reads `key` once into `out`, refusing a second occurrence.
core::json::Status read_once(core::json::Reader& reader, bool& seen, bool& out,
                             std::string_view key) {
  // Tested before the value is read, so in {"tray":true,"tray":false} the second key fails and
  // `out` keeps true.
  if (seen) return core::fail(reader.error("duplicate field `" + std::string(key) + "`"));
  seen = true;
  return reader.read(out);
}

// Absent fields keep what `out` already held, so the caller passes a default value: [true] sets
// start_hidden and leaves tray at true, and {} changes nothing.
core::json::Status read_stored(core::json::Reader& reader, StoredGeneral& out) {
  if (reader.peek() == core::json::Kind::array) {
    std::size_t count = 0;
    return reader.array([&]() -> core::json::Status {
      if (count >= 2) return core::fail(reader.error("more than two values"));
      return reader.read(count++ == 0 ? out.start_hidden : out.tray);
    });
  }
  bool start_hidden_seen = false;
  bool tray_seen = false;
  return reader.object([&](std::string_view key) -> core::json::Status {
    if (key == "start_hidden") return read_once(reader, start_hidden_seen, out.start_hidden, key);
    if (key == "tray") return read_once(reader, tray_seen, out.tray, key);
    return reader.skip();
  });
}

}  // namespace

std::filesystem::path general_settings_path(const Folders& folders) {
  return folders.data / general_settings_name;
}

std::optional<StoredGeneral> parse_stored_general(std::string_view text) {
  auto document = core::json::Document::parse(text);
  if (!document) return std::nullopt;
  core::json::Reader reader(*document);
  StoredGeneral stored;
  // Either failure drops `stored` whole, so fields read before the error never reach the caller.
  if (!read_stored(reader, stored) || !reader.done()) return std::nullopt;
  return stored;
}

std::string stored_general_json(const StoredGeneral& stored) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("start_hidden", stored.start_hidden);
  writer.field("tray", stored.tray);
  writer.end_object();
  return writer.take();
}

core::Result<void, std::string> shell_save_stored(const StoredGeneral& stored,
                                                  const std::filesystem::path& file) {
  // "general.json" -> "general.json.tmp": the extension "json" becomes "json.tmp".
  auto temporary = file;
  // `+=` extends the file name, where `/=` would make ".tmp" a child of the file. The temporary
  // stays in the same folder, so the rename does not cross file systems.
  temporary += ".tmp";
  return replace_file(file, temporary, stored_general_json(stored));
}

StoredGeneral shell_load_stored(LoginItem& login_item, const std::filesystem::path& file) {
  if (auto text = read_whole_file(file)) {
    if (auto stored = parse_stored_general(*text)) return *stored;
  }
  // Reached for a missing file and for one that does not parse. While no valid file exists, each
  // load comes through here again.
  if (auto enabled = login_item.enable(); !enabled) {
    core::log::info(log_target, "could not add Qz to the login items",
                    {{"error", enabled.error()}});
  }
  StoredGeneral first_run;
  if (auto saved = shell_save_stored(first_run, file); !saved) {
    core::log::info(log_target, "could not save general settings", {{"error", saved.error()}});
  }
  return first_run;
}

core::json::Status read_json(core::json::Reader& reader, GeneralPrefs& out) {
  if (reader.peek() == core::json::Kind::array) {
    std::size_t count = 0;
    // The order here is the array format. The count check in the callback also keeps the index
    // within 0 to 2.
    bool* slots[] = {&out.open_at_login, &out.start_hidden, &out.tray};
    auto status = reader.array([&]() -> core::json::Status {
      if (count >= 3) return core::fail(reader.error("invalid length, expected 3 values"));
      return reader.read(*slots[count++]);
    });
    // Too few values show only once the array has ended: [true,false] leaves count at 2 and fails
    // here, with `out` already partly written.
    if (status && count != 3) return core::fail(reader.error("invalid length, expected 3 values"));
    return status;
  }
  bool seen[3] = {false, false, false};
  auto status = reader.object([&](std::string_view key) -> core::json::Status {
    if (key == "open_at_login") return read_once(reader, seen[0], out.open_at_login, key);
    if (key == "start_hidden") return read_once(reader, seen[1], out.start_hidden, key);
    if (key == "tray") return read_once(reader, seen[2], out.tray, key);
    return reader.skip();
  });
  if (!status) return status;
  // Same order as the indexes of `seen`. The first gap is reported: {"tray":true} names
  // open_at_login.
  constexpr std::string_view keys[] = {"open_at_login", "start_hidden", "tray"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!seen[i]) return core::fail(reader.error("missing field `" + std::string(keys[i]) + "`"));
  }
  return {};
}

void write_json(core::json::Writer& writer, const GeneralPrefs& prefs) {
  writer.begin_object();
  writer.field("open_at_login", prefs.open_at_login);
  writer.field("start_hidden", prefs.start_hidden);
  writer.field("tray", prefs.tray);
  writer.end_object();
}

StoredGeneral GeneralSettings::values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

StoredGeneral GeneralSettings::replace(StoredGeneral values) {
  std::lock_guard lock(mutex_);
  // The exchange happens under one lock, so the caller compares against exactly the values it
  // displaced.
  return std::exchange(values_, values);
}

GeneralPrefs general_prefs(const GeneralSettings& settings, const LoginItem& login_item) {
  auto enabled = login_item.is_enabled();
  StoredGeneral values = settings.values();
  return {enabled && *enabled, values.start_hidden, values.tray};
}

core::Result<void, CommandError> set_general_prefs(GeneralSettings& settings, LoginItem& login_item,
                                                   const GeneralPrefs& prefs,
                                                   const TrayToggle& tray_toggle) {
  auto refuse = [](const std::string& error) -> core::Result<void, CommandError> {
    core::log::info(log_target, "could not save general settings", {{"error", error}});
    return core::fail(CommandError::from_code(core::codes::client_save_failed));
  };
  // A state that cannot be read counts as off: a request for on still calls enable(), and a
  // request for off changes nothing.
  auto enabled = login_item.is_enabled();
  bool now_enabled = enabled && *enabled;
  if (now_enabled != prefs.open_at_login) {
    auto changed = prefs.open_at_login ? login_item.enable() : login_item.disable();
    if (!changed) return refuse(changed.error());
  }
  StoredGeneral wanted{prefs.start_hidden, prefs.tray};
  // Saved before replace(), or a failed save would leave the shell running on values that the file
  // does not hold.
  if (auto saved = shell_save_stored(wanted, settings.file()); !saved) {
    return refuse(saved.error());
  }
  StoredGeneral old = settings.replace(wanted);
  // The lock is free again, so the toggle may read the settings. An empty function is skipped
  // because calling one throws std::bad_function_call.
  if (wanted.tray != old.tray && tray_toggle) tray_toggle(wanted.tray);
  return {};
}

}  // namespace zelto::desktop
