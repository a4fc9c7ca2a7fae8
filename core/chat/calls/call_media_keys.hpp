#pragma once
// A call's media keys on their way to the page: derived through the chat's encryption port,
// attached to the answer of a start or join (which makes the call this device's current call),
// refreshed after each encrypted sync pass, and asked for again by the page.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/call_keys.hpp"
#include "core/records/call_records.hpp"

namespace zelto::chat {

inline constexpr std::string_view code_call_e2e_not_ready = "call.e2e_not_ready";

// The keys of the chat's group on this device; "call.e2e_not_ready" when it has none, the
// engine's errors otherwise.
boost::asio::awaitable<core::CoreResult<core::CallKeys>> calls_derive_keys(CoreClient& client,
                                                                           Uuid conversation_id,
                                                                           Uuid call_id);

// Completes a start or a join: tracks the call, derives its keys (one encrypted sync first when
// there are none or they are behind the server's epoch) and makes it the current call. Without
// keys the call is left and the answer is "call.e2e_not_ready"; a ticket that is not this
// device's own identity among the keys leaves the call and answers "client.protocol".
boost::asio::awaitable<core::CoreResult<core::CallView>> calls_view_from_joined(
    CoreClient& client, core::CallJoined joined);

// Run by each encrypted sync pass: when the current call's group moved to a later epoch, the
// record takes the new epoch and the page gets one `call_keys` event. A failure is only logged.
boost::asio::awaitable<void> calls_refresh_keys(CoreClient& client);

// The `call_keys` command: "client.wrong_state" unless `call_id` is the current call; one
// encrypted sync, then the keys. The current call's epoch only ever moves up.
boost::asio::awaitable<core::CoreResult<core::CallKeys>> calls_keys(CoreClient& client,
                                                                    Uuid call_id);

}  // namespace zelto::chat
