#pragma once
// One decoded realtime frame: an event of the server's fixed table with the record its data
// carries, or an event of a type this client does not know.

#include <string>
#include <string_view>
#include <variant>

#include "core/base/error.hpp"
#include "core/events/server_event_calls.hpp"
#include "core/events/server_event_limits.hpp"
#include "core/events/server_event_records.hpp"
#include "core/records/attachment.hpp"
#include "core/records/client_policy.hpp"
#include "core/records/message.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

// Types whose record is shared with another type, or that carry nothing, get a type of their own
// here so that each event is one alternative of `ServerEvent`.
struct MessageCreated {
  Message message;
  friend bool operator==(const MessageCreated&, const MessageCreated&) = default;
};
struct MessageUpdated {
  Message message;  // whole as it now stands, not a list of changes
  friend bool operator==(const MessageUpdated&, const MessageUpdated&) = default;
};
struct AttachmentUpdated {
  Attachment attachment;
  friend bool operator==(const AttachmentUpdated&, const AttachmentUpdated&) = default;
};
struct PolicyUpdated {
  ClientPolicy policy;
  friend bool operator==(const PolicyUpdated&, const PolicyUpdated&) = default;
};
struct UserUpdated {
  User user;
  friend bool operator==(const UserUpdated&, const UserUpdated&) = default;
};
struct ScheduledUpdated {
  ScheduledMessage message;
  friend bool operator==(const ScheduledUpdated&, const ScheduledUpdated&) = default;
};
struct StickersChanged {
  friend bool operator==(const StickersChanged&, const StickersChanged&) = default;
};
struct ContactsUpdated {
  friend bool operator==(const ContactsUpdated&, const ContactsUpdated&) = default;
};
struct BlocksUpdated {
  friend bool operator==(const BlocksUpdated&, const BlocksUpdated&) = default;
};
struct E2eKeyPackagesLow {
  friend bool operator==(const E2eKeyPackagesLow&, const E2eKeyPackagesLow&) = default;
};
struct E2eDeviceRemoved {
  friend bool operator==(const E2eDeviceRemoved&, const E2eDeviceRemoved&) = default;
};
struct CallIncoming {
  CallInfo call;
  friend bool operator==(const CallIncoming&, const CallIncoming&) = default;
};
struct CallEnded {
  CallInfo call;
  friend bool operator==(const CallEnded&, const CallEnded&) = default;
};
// A type outside the table; its data is not read. Applying it changes nothing.
struct UnknownEvent {
  std::string type;  // as sent, after JSON unescaping; may be empty
  friend bool operator==(const UnknownEvent&, const UnknownEvent&) = default;
};

// In the order of the server's event table. "e2e.item" and "e2e.welcome" both give
// `E2eItemData`, the latter always empty.
using ServerEvent = std::variant<Hello,                    // "hello"
                                 MessageCreated,           // "message.created"
                                 MessageUpdated,           // "message.updated"
                                 ConversationUpdatedData,  // "conversation.updated"
                                 ConversationReadData,     // "conversation.read"
                                 TypingData,               // "typing"
                                 PresenceData,             // "presence"
                                 AttachmentUpdated,        // "attachment.updated"
                                 SettingsData,             // "conversation.settings"
                                 DraftData,                // "draft.updated"
                                 ThreadReadData,           // "thread.read"
                                 ThreadFollowData,         // "thread.follow"
                                 PolicyUpdated,            // "policy.updated"
                                 LimitsUpdate,             // "limits.updated"
                                 UserUpdated,              // "user.updated"
                                 UsernameChange,           // "username.changed"
                                 ScheduledUpdated,         // "scheduled.updated"
                                 FoldersData,              // "folders.updated"
                                 MessagesHiddenData,       // "messages.hidden"
                                 ConversationClearedData,  // "conversation.cleared"
                                 StickersChanged,          // "stickers.changed"
                                 ContactsUpdated,          // "contacts.updated"
                                 BlocksUpdated,            // "blocks.updated"
                                 SpaceData,                // "space.updated"
                                 E2eItemData,              // "e2e.item", "e2e.welcome"
                                 E2eKeyPackagesLow,        // "e2e.keypackages.low"
                                 E2eDeviceRemoved,         // "e2e.device.removed"
                                 E2eDeviceData,            // "e2e.device.added"
                                 CallIncoming,             // "call.incoming"
                                 CallUpdatedData,          // "call.updated"
                                 CallEnded,                // "call.ended"
                                 GroupCallStarted,         // "call.group_started"
                                 GroupCallUpdated,         // "call.group_updated"
                                 GroupCallEnded,           // "call.group_ended"
                                 UnknownEvent>;            // any other type

// Turns the text of one realtime text frame into its event. Pure: the same text always gives
// the same result, and nothing is logged. The failure is always `CoreError::Protocol`:
//   "realtime frame: <reason>"  the envelope did not read (the frame as a whole);
//   "realtime <type>: <reason>" the data did not read as the type's record.
// Keys of the data are matched exactly and unknown ones skipped; a key repeated in the data
// counts once, with its last value. The data of "e2e.item" and "e2e.device.added" never fails
// the frame: an unreadable one gives the empty record. Types that carry nothing, and unknown
// types, accept any well-formed data.
CoreResult<ServerEvent> realtime_decode_frame(std::string_view frame_text);

// The type string of the table for the event ("e2e.item" for `E2eItemData`); the carried type
// for an unknown event.
std::string_view server_event_type(const ServerEvent& event);

}  // namespace zelto::core
