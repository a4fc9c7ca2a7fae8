#pragma once
// The devices in an encrypted chat's group, as this device's encryption state knows them.

#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// (user id, device id) per member, in the group's leaf order; a member whose identity does not
// read is left out. None when no state is open, the chat has no group here, or the group does
// not read. Takes the engine lock itself and asks the server nothing.
boost::asio::awaitable<std::optional<std::vector<std::pair<core::Uuid, core::Uuid>>>>
e2e_group_member_devices(E2eEngine& engine, core::Uuid chat_id);

}  // namespace zelto::e2e
