/*
 * Reads a settings change whose `kind` decides which other member belongs to it. A first pass on a
 * copy of the reader finds the kind, then the real reader takes the value with that kind's
 * members. The result is assigned only after a successful read, so `change` keeps its earlier
 * value on an error.
 */
#include "core/chat/list/settings_change.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

enum class ChangeKind { mute, sound, mention_alerts };

constexpr std::array<json::EnumText<ChangeKind>, 3> kind_texts{{
    {"mute", ChangeKind::mute},
    {"sound", ChangeKind::sound},
    {"mention_alerts", ChangeKind::mention_alerts},
}};

json::Status read_kind(json::Reader& reader, ChangeKind& kind) {
  return json::read_enum<ChangeKind>(reader, kind, kind_texts);
}

// The variant's members may come before "kind", so a copy of the reader looks for the kind first
// and the record is then read with that variant's members alone.
json::Status probe_kind(json::Reader probe, ChangeKind& kind) {
  // A record is searched by member name, an array by position: in ["sound","x"] the first call
  // reads "sound" as the kind and the second skips "x".
  if (probe.peek() != json::Kind::array) {
    return json::read_record(probe, json::required("kind", kind, read_kind));
  }
  bool first = true;
  bool found = false;
  json::Status status = probe.array([&]() -> json::Status {
    if (!first) return probe.skip();
    first = false;
    found = true;
    if (probe.is_null()) return core::fail(probe.error("null where a value is required"));
    return read_kind(probe, kind);
  });
  // An empty array never runs the callback, so the missing kind is reported here; an error from
  // inside the array keeps its own text.
  if (status && !found) return core::fail(probe.error("missing value \"kind\""));
  return status;
}

}  // namespace

json::Status chat_settings_change_read(json::Reader& reader, ChatSettingsChange& change) {
  ChangeKind kind{};
  if (json::Status status = probe_kind(reader, kind); !status) return status;

  // The second pass has to read the kind again because it is part of the value; the switch has
  // already used the first result.
  ChangeKind again{};
  json::Status status;
  switch (kind) {
    case ChangeKind::mute: {
      MuteChange c;
      // Here the second member may be left out, unlike `name` and `on` in the other kinds.
      status = read_record_or_array(reader, json::required("kind", again, read_kind),
                                    json::optional("until", c.until));
      if (status) change = std::move(c);
      break;
    }
    case ChangeKind::sound: {
      SoundChange c;
      status = read_record_or_array(reader, json::required("kind", again, read_kind),
                                    json::required("name", c.name));
      if (status) change = std::move(c);
      break;
    }
    case ChangeKind::mention_alerts: {
      MentionAlertsChange c;
      status = read_record_or_array(reader, json::required("kind", again, read_kind),
                                    json::required("on", c.on));
      if (status) change = c;
      break;
    }
  }
  return status;
}

}  // namespace zelto::chat
