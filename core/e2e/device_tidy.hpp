#pragma once
// Putting encrypted chats' groups in line with the account's devices: the account's own keys
// learned first (so the devices it revoked are known as revoked), then per chat the revoked
// devices taken out of its group in one commit, or, for a group this device does not hold, the
// group rejoined. Takes the engine lock itself, for the whole run.

#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The chats whose group could not be joined, in input order. Fails with "client.wrong_state"
// when no state is open, with the failure of learning the own keys, and with "e2e.local" when
// a group cannot be looked up or its revoked devices cannot be removed; a device without an
// identity has nothing to tidy. A removal commit that is not posted only logs.
boost::asio::awaitable<core::CoreResult<std::vector<core::Uuid>>> e2e_groups_tidy_devices(
    E2eEngine& engine, base::SecretString token, std::vector<core::Uuid> chat_ids);

}  // namespace zelto::e2e
