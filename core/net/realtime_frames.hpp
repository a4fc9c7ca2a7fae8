#pragma once
// What the realtime socket carries, as the program sees it: the end of reading with its reason,
// the meaning of the server's close frames, and the one frame the client writes of its own
// accord, the typing signal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/uuid.hpp"
#include "core/records/typing_action.hpp"

namespace zelto::core {

// The socket is no longer usable. `reason` is one of "idle", "ended", "read failed", "closed"
// (a close frame without a status code) or "closed <code>".
struct ReadLost {
  std::string reason;
  friend bool operator==(const ReadLost&, const ReadLost&) = default;
};

// The server closed the socket with 1008: the session is over. The close frame's reason text
// is kept as sent, for the caller to decide what else goes with the session.
struct ReadSessionEnded {
  std::string reason;
  friend bool operator==(const ReadSessionEnded&, const ReadSessionEnded&) = default;
};

using ReadEnd = std::variant<ReadLost, ReadSessionEnded>;

inline constexpr std::uint16_t close_policy_violation = 1008;
inline constexpr std::uint16_t close_protocol_error = 1002;

// Whether the session that a 1008 close ended counts as revoked, which erases the account's
// encrypted history with it: only when the close names a reason, and one other than
// "session_ended" (compared byte for byte). A 1008 without a reason, or with an empty one, says
// nothing about revocation and could come from anything between here and the server; it ends
// the session and keeps the history.
bool realtime_close_revokes(const ReadSessionEnded& end);

// The status codes a close frame may carry on the wire: 1000-1003, 1007-1013, 3000-4999.
bool close_code_allowed(std::uint16_t code);

// The end a close frame gives. `code` is none for a frame without a status code. A code that
// may not be sent is a protocol violation and reads as "closed 1002".
ReadEnd realtime_close_end(std::optional<std::uint16_t> code, std::string_view reason);

// {"data":{"action":<action>,"conversation_id":<id>},"type":"typing"}: compact, keys in byte
// order, the id lower-case hyphenated. None for `other`, which the client never sends.
std::optional<std::string> realtime_typing_frame(const Uuid& conversation, TypingAction action);

}  // namespace zelto::core
