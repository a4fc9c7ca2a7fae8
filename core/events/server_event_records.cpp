/*
 * Reads the data of the realtime events that are not about calls or limits, one `read_json` for
 * each record. Each goes through `read_fresh`, which fills a new record and moves it to the
 * caller's only on success. The field list given to `json::read_struct` serves both the object
 * form, by name, and the array form, by position, so its order is part of the format.
 * `ConversationUpdatedData` needs a second look at the input, because for two of its fields a key
 * left out and a null mean different things.
 */
#include "core/events/server_event_records.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Whether each of `keys` (the record's fields at those positions of its declaration) was sent:
// by name in the object form, by the array's length in the array form. Reads a copy of the
// reader, so the record is then read from the start.
template <std::size_t N>
std::array<bool, N> keys_sent(json::Reader probe, const std::array<std::string_view, N>& keys,
                              const std::array<std::size_t, N>& positions) {
  // Starts all false and stays so for input that is neither an object nor an array.
  std::array<bool, N> sent{};
  if (probe.peek() == json::Kind::object) {
    json::Status walked = probe.object([&](std::string_view key) -> json::Status {
      for (std::size_t i = 0; i < N; ++i) {
        // The flag records that the key occurred, whatever its value, so a null counts as sent. A
        // repeated key just sets it again.
        if (key == keys[i]) sent[i] = true;
      }
      // The value must be consumed here, or the walk could not get to the next key.
      return probe.skip();
    });
    (void)walked;  // the record's own reading reports any fault
  } else if (probe.peek() == json::Kind::array) {
    std::size_t length = 0;
    json::Status walked = probe.array([&]() -> json::Status {
      ++length;
      return probe.skip();
    });
    (void)walked;
    // An array has no names, so a field was sent when the array reaches its position. With
    // positions 3 and 4, a length of 4 gives true and false, and a length of 5 gives true for
    // both.
    for (std::size_t i = 0; i < N; ++i) sent[i] = positions[i] < length;
  }
  return sent;
}

// Joins the two facts that an optional alone cannot hold together: whether the key was there, and
// whether it had a value. Not sent gives the default `Tristate`, sent without a value gives
// `null`, and sent with one gives `value`.
template <class T>
Tristate<T> tristate(bool sent, std::optional<T> value) {
  Tristate<T> out;
  if (!sent) return out;
  out.state = value ? Tristate<T>::State::value : Tristate<T>::State::null;
  out.value = std::move(value);
  return out;
}

// Reads into a fresh record, so that a failed read leaves the target as it was.
template <class T, class Read>
json::Status read_fresh(T& target, Read&& read) {
  // Starting from a new `T` also means that fields left out of the input take the record's initial
  // values, not those the target held before.
  T fresh;
  json::Status status = read(fresh);
  if (status) target = std::move(fresh);
  return status;
}

}  // namespace

// The online list comes last and may be left out; the three fields before it are required.
json::Status read_json(json::Reader& reader, Hello& hello) {
  return read_fresh(hello, [&](Hello& h) {
    return json::read_struct(reader, "Hello", json::required("user_id", h.user_id),
                             json::required("session_id", h.session_id),
                             json::required("edit_window_seconds", h.edit_window_seconds),
                             json::defaulted("online_user_ids", h.online_user_ids));
  });
}

json::Status read_json(json::Reader& reader, ConversationUpdatedData& data) {
  constexpr std::array<std::string_view, 2> tristate_keys{"last_message", "last_message_at"};
  // Must run before the record is read, while the reader still stands at the start of the data.
  // The numbers are the zero-based places of the two keys in the field list below:
  // `conversation_id` is 0, `removed` 1, `deleted` 2, `last_message` 3 and `last_message_at` 4. A
  // field added or moved ahead of them changes these numbers too, or the array form would report
  // the wrong field as sent.
  const std::array<bool, 2> sent = keys_sent(reader, tristate_keys, {3, 4});
  return read_fresh(data, [&](ConversationUpdatedData& d) {
    // Read into plain optionals first, where a missing key and a null look the same; the flags in
    // `sent` tell them apart afterwards.
    std::optional<Message> last_message;
    std::optional<std::string> last_message_at;
    json::Status status = json::read_struct(
        reader, "ConversationUpdatedData", json::required("conversation_id", d.conversation_id),
        json::defaulted("removed", d.removed), json::defaulted("deleted", d.deleted),
        json::optional("last_message", last_message),
        json::optional("last_message_at", last_message_at));
    // Done even when the read failed, since `read_fresh` then drops the whole of `d`. For an
    // object with "last_message": null and no "last_message_at", the first becomes `null` and the
    // second keeps its default state.
    d.last_message = tristate(sent[0], std::move(last_message));
    d.last_message_at = tristate(sent[1], std::move(last_message_at));
    return status;
  });
}

json::Status read_json(json::Reader& reader, ConversationReadData& data) {
  return read_fresh(data, [&](ConversationReadData& d) {
    return json::read_struct(reader, "ConversationReadData",
                             json::required("conversation_id", d.conversation_id),
                             json::required("user_id", d.user_id), json::required("seq", d.seq));
  });
}

json::Status read_json(json::Reader& reader, TypingData& data) {
  return read_fresh(data, [&](TypingData& d) {
    return json::read_struct(
        reader, "TypingData", json::required("conversation_id", d.conversation_id),
        json::required("user_id", d.user_id), json::defaulted("action", d.action));
  });
}

json::Status read_json(json::Reader& reader, PresenceData& data) {
  return read_fresh(data, [&](PresenceData& d) {
    return json::read_struct(reader, "PresenceData", json::required("user_id", d.user_id),
                             json::required("online", d.online),
                             json::optional("last_seen_at", d.last_seen_at),
                             json::optional("last_seen", d.last_seen));
  });
}

json::Status read_json(json::Reader& reader, SettingsData& data) {
  return read_fresh(data, [&](SettingsData& d) {
    return json::read_struct(reader, "SettingsData",
                             json::required("conversation_id", d.conversation_id),
                             json::required("settings", d.settings));
  });
}

// The required `session_id` stands after two optional fields, so an array has to fill their places
// to reach it, with null where there is nothing: four elements in all.
json::Status read_json(json::Reader& reader, DraftData& data) {
  return read_fresh(data, [&](DraftData& d) {
    return json::read_struct(
        reader, "DraftData", json::required("conversation_id", d.conversation_id),
        json::optional("thread_root_id", d.thread_root_id), json::optional("draft", d.draft),
        json::required("session_id", d.session_id));
  });
}

json::Status read_json(json::Reader& reader, ThreadReadData& data) {
  return read_fresh(data, [&](ThreadReadData& d) {
    return json::read_struct(reader, "ThreadReadData",
                             json::required("conversation_id", d.conversation_id),
                             json::required("root_id", d.root_id), json::required("seq", d.seq));
  });
}

json::Status read_json(json::Reader& reader, ThreadFollowData& data) {
  return read_fresh(data, [&](ThreadFollowData& d) {
    return json::read_struct(
        reader, "ThreadFollowData", json::required("conversation_id", d.conversation_id),
        json::required("root_id", d.root_id), json::required("following", d.following));
  });
}

// The three fields that may be left out stand at the end, after the required ones, so an array can
// stop after `previous_username`.
json::Status read_json(json::Reader& reader, UsernameChange& change) {
  return read_fresh(change, [&](UsernameChange& c) {
    return json::read_struct(reader, "UsernameChange", json::required("user_id", c.user_id),
                             json::required("username", c.username),
                             json::required("previous_username", c.previous_username),
                             json::defaulted("by_admin", c.by_admin),
                             json::defaulted("username_locked", c.username_locked),
                             json::optional("username_changeable_at", c.username_changeable_at));
  });
}

json::Status read_json(json::Reader& reader, FoldersData& data) {
  return read_fresh(data, [&](FoldersData& d) {
    return json::read_struct(reader, "FoldersData", json::required("version", d.version));
  });
}

json::Status read_json(json::Reader& reader, MessagesHiddenData& data) {
  return read_fresh(data, [&](MessagesHiddenData& d) {
    return json::read_struct(reader, "MessagesHiddenData",
                             json::required("conversation_id", d.conversation_id),
                             json::required("message_ids", d.message_ids));
  });
}

json::Status read_json(json::Reader& reader, ConversationClearedData& data) {
  return read_fresh(data, [&](ConversationClearedData& d) {
    return json::read_struct(
        reader, "ConversationClearedData", json::required("conversation_id", d.conversation_id),
        json::required("cleared_seq", d.cleared_seq), json::required("by_user_id", d.by_user_id),
        json::defaulted("for_everyone", d.for_everyone));
  });
}

json::Status read_json(json::Reader& reader, SpaceData& data) {
  return read_fresh(data, [&](SpaceData& d) {
    return json::read_struct(reader, "SpaceData", json::required("space_id", d.space_id),
                             json::defaulted("removed", d.removed));
  });
}

// Both fields are optional, so an empty object reads as the empty record. A failed read is still
// returned as a failure here; this function does not itself turn unreadable data into the empty
// record.
json::Status read_json(json::Reader& reader, E2eItemData& data) {
  return read_fresh(data, [&](E2eItemData& d) {
    return json::read_struct(reader, "E2eItemData",
                             json::optional("conversation_id", d.conversation_id),
                             json::optional("seq", d.seq));
  });
}

// Like `E2eItemData`, this passes a failing status on and leaves `data` as it was, so a caller
// that wants the empty record must start from one.
json::Status read_json(json::Reader& reader, E2eDeviceData& data) {
  return read_fresh(data, [&](E2eDeviceData& d) {
    return json::read_struct(reader, "E2eDeviceData", json::optional("device_id", d.device_id));
  });
}

}  // namespace zelto::core
