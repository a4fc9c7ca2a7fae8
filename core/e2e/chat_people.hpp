#pragma once
// The people of an encrypted chat whose devices are in the chat's group on this device, so the
// page can mark the members who have not set encryption up.

#include <optional>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Their user ids in byte order, each once. None while no state has been opened since the last
// sign-in (the engine is not opened for this), and when the chat has no group here or its group
// does not read. Asks the server nothing.
boost::asio::awaitable<std::optional<std::vector<core::Uuid>>> e2e_chat_people(
    E2eEngine& engine, core::Uuid conversation_id);

}  // namespace zelto::e2e
