#pragma once
// The new device stops linking: its session taken out whatever its phase, the link request
// deleted, and, when the account key had already come, the device made ready to use as it is.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_port.hpp"

namespace zelto::e2e {

// Takes the session out of `new_link` (waiting for a step that runs), deletes its link on the
// server (the outcome dropped) and, when it held the key, clears the inbox hold. Answers the
// session's `has_key`; false without a session, and then nothing is asked. Never fails.
boost::asio::awaitable<bool> e2e_link_cancel_session(E2eEngine& engine, std::string_view token);

// The engine opened and the session cancelled as one authorised call. When it held the key: the
// chat list refreshed ("conversations not refreshed" logged on failure), every encrypted chat
// rejoined ("chats not joined yet" logged on failure), and the sync's marks reset and one pass
// run. Errors: the opening's; "client.wrong_state" without a token, before anything is removed.
boost::asio::awaitable<core::CoreResult<bool>> e2e_link_cancel(chat::CoreClient& client,
                                                               EnginePort& e2e);

}  // namespace zelto::e2e
