#pragma once
// Trust in other people's devices, learned from the key directory: a person's account key is
// pinned when first met and never replaced by a learning; the devices it certified are trusted
// with the signature key they were first seen with; revoked devices are marked, never unmarked.
// The group encryption client trusts a member leaf only as this records it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Learns one person's entry; the caller holds the engine lock. Errors: the request's own;
// "e2e.not_ready" without an account key or a current device; "e2e.own_key_mismatch" when the
// directory lists another key for the signed-in person than this device holds;
// "e2e.key_changed" when it lists another key than the pinned one (nothing is stored; the
// offered key is kept in the state's `changed_account_keys` for the person to accept);
// "e2e.local" for a key that is not 32 bytes and for database failures. A device whose
// certificate fails, or whose signature key differs from the one trusted, is passed over
// (counted in the warning "devices with a bad certificate").
boost::asio::awaitable<core::CoreResult<void>> e2e_learn_user_keys(E2eEngine& engine,
                                                                   EngineState& state,
                                                                   std::string_view token,
                                                                   core::Uuid user_id);

// Learns each listed person in turn. A coded failure of one (and a text that is no UUID, as
// "e2e.local") is answered as (user id text, code) and the run goes on; any other failure ends
// the run with it.
boost::asio::awaitable<core::CoreResult<std::vector<std::pair<std::string, std::string>>>>
e2e_learn_needed_keys(E2eEngine& engine, EngineState& state, std::string_view token,
                      std::vector<std::string> user_ids);

}  // namespace zelto::e2e
