/*
 * Turns the notification settings into JSON text and back, and loads and saves them as a file.
 * Loading passes the text through parse_notify_prefs; saving builds it with write_json and hands
 * it to replace_file. Reading accepts an object or an array, while writing gives an object. The
 * keys in read_fields and write_json must stay the same, or saved settings are not found again.
 */
#include "desktop/settings/notify_prefs.hpp"

#include <array>
#include <cstddef>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/settings/settings_file.hpp"

namespace zelto::desktop {
namespace {

namespace json = core::json;

// Reading and writing share this table, so changing a text here means files saved with the old
// text no longer match.
constexpr std::array<json::EnumText<NotifyMode>, 3> mode_texts{{
    {"all", NotifyMode::all},
    {"direct_and_mentions", NotifyMode::direct_and_mentions},
    {"nothing", NotifyMode::nothing},
}};

constexpr std::array<json::EnumText<NotifyShow>, 3> show_texts{{
    {"nothing", NotifyShow::nothing},
    {"sender", NotifyShow::sender},
    {"message", NotifyShow::message},
}};

json::Status read_mode(json::Reader& reader, NotifyMode& out) {
  return json::read_enum<NotifyMode>(reader, out, mode_texts);
}

json::Status read_show(json::Reader& reader, NotifyShow& out) {
  return json::read_enum<NotifyShow>(reader, out, show_texts);
}

// The array form: the value at `index` in record order.
json::Status read_position(json::Reader& reader, std::size_t index, NotifyPrefs& out) {
  // The case numbers are the array format: a setting inserted in the middle would shift the
  // meaning of existing arrays. In [true, "nothing", false], index 1 sets the mode and index 2
  // turns the sound off.
  switch (index) {
    case 0:
      return reader.read(out.desktop);
    case 1:
      return read_mode(reader, out.mode);
    case 2:
      return reader.read(out.sound);
    case 3:
      return read_show(reader, out.show);
    case 4:
      return json::read_json(reader, out.paused_until);
    case 5:
      return reader.read(out.quiet);
    case 6:
      return reader.read(out.quiet_from);
    case 7:
      return reader.read(out.quiet_to);
    default:
      return core::fail(reader.error("more than eight values"));
  }
}

json::Status read_fields(json::Reader& reader, NotifyPrefs& out) {
  if (reader.peek() == json::Kind::array) {
    std::size_t index = 0;
    // The post-increment passes 0 for the first value, so a ninth arrives as index 8 and fails. A
    // shorter array leaves the remaining fields as they were, which for read_json means the
    // defaults.
    return reader.array([&]() { return read_position(reader, index++, out); });
  }
  // `defaulted` refuses null, so only `paused_until` may be null.
  return json::read_record(
      reader, json::defaulted("desktop", out.desktop), json::defaulted("mode", out.mode, read_mode),
      json::defaulted("sound", out.sound), json::defaulted("show", out.show, read_show),
      json::optional("paused_until", out.paused_until), json::defaulted("quiet", out.quiet),
      json::defaulted("quiet_from", out.quiet_from), json::defaulted("quiet_to", out.quiet_to));
}

}  // namespace

json::Status read_json(json::Reader& reader, NotifyPrefs& out) {
  // Missing values take the defaults, not what `out` held; a failure leaves `out` alone.
  NotifyPrefs prefs;
  if (json::Status status = read_fields(reader, prefs); !status) return status;
  out = prefs;
  return {};
}

void write_json(json::Writer& writer, const NotifyPrefs& prefs) {
  writer.begin_object();
  writer.field("desktop", prefs.desktop);
  // The mode is turned into its text first, so the file does not depend on the enumerators'
  // numbers.
  writer.key("mode");
  writer.value(json::enum_text(mode_texts, prefs.mode));
  writer.field("sound", prefs.sound);
  writer.key("show");
  writer.value(json::enum_text(show_texts, prefs.show));
  writer.field("paused_until", prefs.paused_until);
  writer.field("quiet", prefs.quiet);
  writer.field("quiet_from", prefs.quiet_from);
  writer.field("quiet_to", prefs.quiet_to);
  writer.end_object();
}

std::string notify_prefs_write(const NotifyPrefs& prefs) {
  json::Writer writer;
  write_json(writer, prefs);
  return writer.take();
}

std::optional<NotifyPrefs> parse_notify_prefs(std::string_view text) {
  auto prefs = json::read_document<NotifyPrefs>(text);
  if (!prefs) return std::nullopt;
  return *prefs;
}

NotifyPrefs notify_load_prefs(const std::filesystem::path& file) {
  // A failed read and a failed parse both fall through to the defaults, so the caller cannot tell
  // which happened.
  if (auto text = read_whole_file(file)) {
    if (auto prefs = parse_notify_prefs(*text)) return *prefs;
  }
  return {};
}

core::Result<void, std::string> notify_save_prefs(const NotifyPrefs& prefs,
                                                  const std::filesystem::path& file) {
  // "notifications.json" -> "notifications.json.tmp".
  auto temporary = file;
  // Appending with += extends the file name, where / would add a path level; the temporary file
  // therefore stays in the target's folder.
  temporary += ".tmp";
  return replace_file(file, temporary, notify_prefs_write(prefs));
}

}  // namespace zelto::desktop
