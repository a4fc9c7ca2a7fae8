#pragma once
// Starting encryption for one chat: the chat's MLS group made on this device with every device
// of its members the key service offers a key package for, its roster recorded, and the start
// posted, which makes the chat encrypted on the server. Every way of starting goes through here
// (the command, a new group, a call, the first encrypted send); two devices starting at once
// are told apart by the server, the later one answered "e2e.already_started" (coded, without
// request id or status), on which it joins the earlier one's group through its Welcome.

#include <memory>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

inline constexpr std::string_view code_not_found = "e2e.not_found";
inline constexpr std::string_view code_needs_setup = "e2e.needs_setup";
inline constexpr std::string_view code_members_not_ready = "e2e.members_not_ready";

// Takes every lock it needs itself. Errors: "e2e.not_found" for a chat not in the list (before
// the engine opens) or a direct chat without its other person; the engine's own when it does
// not open; "e2e.not_allowed" for a group unless the service encrypts every chat, a large group,
// and a saved chat or channel; "client.wrong_state" without a session or an open state;
// "e2e.needs_setup" without this device's identity; "e2e.members_not_ready" when the other
// person of a direct chat has no key package; the failing request's error (a session-ending
// 401 also ends the session); a client step's through e2e_error_to_core. A claimed key package
// of this very device is passed over. Once started, the list is refreshed; a failing refresh is
// logged and the start stands.
boost::asio::awaitable<core::CoreResult<void>> e2e_start_chat_encryption(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine, core::Uuid conversation_id);

}  // namespace zelto::e2e
