#pragma once
// The records that realtime events about conversations, presence, drafts, threads, folders,
// spaces and the encryption engine carry in their data. Each reads from an object by key
// (unknown keys skipped) or from an array of its fields in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/records/chat_settings.hpp"
#include "core/records/draft.hpp"
#include "core/records/message.hpp"
#include "core/records/typing_action.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

// A field whose missing key and null mean different things to the receiver.
template <class T>
struct Tristate {
  enum class State : std::uint8_t { absent, null, value };

  State state = State::absent;
  std::optional<T> value;  // set exactly when state is value

  bool absent() const { return state == State::absent; }
  bool null() const { return state == State::null; }
  friend bool operator==(const Tristate&, const Tristate&) = default;
};

// The first frame of every connection.
struct Hello {
  Uuid user_id;
  Uuid session_id;
  std::int64_t edit_window_seconds = 0;
  std::vector<Uuid> online_user_ids;

  friend bool operator==(const Hello&, const Hello&) = default;
};

struct ConversationUpdatedData {
  Uuid conversation_id;
  bool removed = false;
  bool deleted = false;
  Tristate<Message> last_message;
  Tristate<std::string> last_message_at;  // RFC 3339 text, kept as received

  friend bool operator==(const ConversationUpdatedData&, const ConversationUpdatedData&) = default;
};

struct ConversationReadData {
  Uuid conversation_id;
  Uuid user_id;
  std::int64_t seq = 0;

  friend bool operator==(const ConversationReadData&, const ConversationReadData&) = default;
};

struct TypingData {
  Uuid conversation_id;
  Uuid user_id;
  TypingAction action = TypingAction::typing;

  friend bool operator==(const TypingData&, const TypingData&) = default;
};

struct PresenceData {
  Uuid user_id;
  bool online = false;
  std::optional<std::string> last_seen_at;
  std::optional<LastSeen> last_seen;  // an unknown band fails, unlike a typing action

  friend bool operator==(const PresenceData&, const PresenceData&) = default;
};

struct SettingsData {
  Uuid conversation_id;
  ChatSettings settings;

  friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

struct DraftData {
  Uuid conversation_id;
  std::optional<Uuid> thread_root_id;
  std::optional<Draft> draft;  // none: the draft was cleared
  Uuid session_id;             // the session that saved it

  friend bool operator==(const DraftData&, const DraftData&) = default;
};

struct ThreadReadData {
  Uuid conversation_id;
  Uuid root_id;
  std::int64_t seq = 0;

  friend bool operator==(const ThreadReadData&, const ThreadReadData&) = default;
};

struct ThreadFollowData {
  Uuid conversation_id;
  Uuid root_id;
  bool following = false;

  friend bool operator==(const ThreadFollowData&, const ThreadFollowData&) = default;
};

struct UsernameChange {
  Uuid user_id;
  std::string username;
  std::string previous_username;
  bool by_admin = false;
  bool username_locked = false;
  std::optional<std::string> username_changeable_at;  // RFC 3339 text, kept as received

  friend bool operator==(const UsernameChange&, const UsernameChange&) = default;
};

struct FoldersData {
  std::int64_t version = 0;

  friend bool operator==(const FoldersData&, const FoldersData&) = default;
};

struct MessagesHiddenData {
  Uuid conversation_id;
  std::vector<Uuid> message_ids;

  friend bool operator==(const MessagesHiddenData&, const MessagesHiddenData&) = default;
};

struct ConversationClearedData {
  Uuid conversation_id;
  std::int64_t cleared_seq = 0;
  Uuid by_user_id;
  bool for_everyone = false;

  friend bool operator==(const ConversationClearedData&, const ConversationClearedData&) = default;
};

struct SpaceData {
  Uuid space_id;
  bool removed = false;

  friend bool operator==(const SpaceData&, const SpaceData&) = default;
};

// Notices for the encryption engine; both fields none when the data did not read.
struct E2eItemData {
  std::optional<Uuid> conversation_id;
  std::optional<std::int64_t> seq;

  friend bool operator==(const E2eItemData&, const E2eItemData&) = default;
};

struct E2eDeviceData {
  std::optional<Uuid> device_id;

  friend bool operator==(const E2eDeviceData&, const E2eDeviceData&) = default;
};

json::Status read_json(json::Reader& reader, Hello& hello);
json::Status read_json(json::Reader& reader, ConversationUpdatedData& data);
json::Status read_json(json::Reader& reader, ConversationReadData& data);
json::Status read_json(json::Reader& reader, TypingData& data);
json::Status read_json(json::Reader& reader, PresenceData& data);
json::Status read_json(json::Reader& reader, SettingsData& data);
json::Status read_json(json::Reader& reader, DraftData& data);
json::Status read_json(json::Reader& reader, ThreadReadData& data);
json::Status read_json(json::Reader& reader, ThreadFollowData& data);
json::Status read_json(json::Reader& reader, UsernameChange& change);
json::Status read_json(json::Reader& reader, FoldersData& data);
json::Status read_json(json::Reader& reader, MessagesHiddenData& data);
json::Status read_json(json::Reader& reader, ConversationClearedData& data);
json::Status read_json(json::Reader& reader, SpaceData& data);
json::Status read_json(json::Reader& reader, E2eItemData& data);
json::Status read_json(json::Reader& reader, E2eDeviceData& data);

}  // namespace zelto::core
