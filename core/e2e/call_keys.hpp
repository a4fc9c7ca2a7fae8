#pragma once
// A call's media keys as the engine derives them: under the engine lock, from the group of the
// call's chat on this device, changing nothing.

#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/e2e_port.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// None when the chat has no group on this device. "client.wrong_state" once the engine was
// closed; group and credential failures through `e2e_error_to_core` ("e2e.local" mostly).
boost::asio::awaitable<core::CoreResult<std::optional<chat::OwnCallKeys>>> client_call_keys(
    E2eEngine& engine, core::Uuid conversation_id, core::Uuid call_id);

}  // namespace zelto::e2e
