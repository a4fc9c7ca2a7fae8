#pragma once
// The core operations of the call commands: starting, joining, leaving, declining and
// abandoning a call, the other person of a one-to-one call, and the host's control and the live
// state of a chat's call. Each server request is one authorised call; a request is repeated at
// most once, after a step that removes the cause the server named.

#include <optional>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/call_keys.hpp"
#include "core/records/call_source.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

inline constexpr std::string_view code_call_e2e_not_started = "call.e2e_not_started";
inline constexpr std::string_view code_call_not_allowed = "call.not_allowed";

// A one-to-one start: after "call.e2e_not_started" the chat's encryption is started and one more
// start sent; after "call.e2e_not_ready" one encrypted sync, then one more. Never a third.
boost::asio::awaitable<core::CoreResult<core::CallView>> calls_start(CoreClient& client,
                                                                     Uuid conversation_id,
                                                                     bool video);
// A group start: only "call.e2e_not_ready" is retried, after one encrypted sync.
boost::asio::awaitable<core::CoreResult<core::CallView>> calls_start_group(CoreClient& client,
                                                                           Uuid conversation_id,
                                                                           bool video);
// A group join for a call among the open group calls; otherwise a plain join, followed by one
// group join when it is refused with "call.not_allowed".
boost::asio::awaitable<core::CoreResult<core::CallView>> calls_join(CoreClient& client,
                                                                    Uuid call_id);
// Whatever the leave's outcome, the current call is forgotten when it is this call.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> calls_leave(CoreClient& client,
                                                                     Uuid call_id);
// Leaves the current call, if any; without one nothing is sent.
boost::asio::awaitable<core::CoreResult<void>> calls_abandon(CoreClient& client);
// A declined call is forgotten as the current call only once the server took the decline.
boost::asio::awaitable<core::CoreResult<void>> calls_decline(CoreClient& client, Uuid call_id);
// The other person of a one-to-one chat in the list; nothing is sent.
std::optional<core::User> calls_peer(CoreClient& client, Uuid conversation_id);

boost::asio::awaitable<core::CoreResult<void>> calls_mute(CoreClient& client, Uuid call_id,
                                                          Uuid user_id,
                                                          std::vector<core::CallSource> sources);
boost::asio::awaitable<core::CoreResult<void>> calls_remove(CoreClient& client, Uuid call_id,
                                                            Uuid user_id);
// The chat's call, if any; the open group calls follow the answer.
boost::asio::awaitable<core::CoreResult<std::optional<core::CallInfo>>> calls_live(
    CoreClient& client, Uuid conversation_id);

}  // namespace zelto::chat
