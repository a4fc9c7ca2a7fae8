#pragma once
// The old device of a link holds the account key before it answers anyone: from its own
// encryption state, or once from the twelve recovery words and the blob the key service keeps.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Called under the engine lock. On success the state keeps the account key seed and its public
// key is the one the directory lists for the person. Errors: a failed directory read as it
// came; "e2e.no_recovery" when the directory lists no key (before the local key is read);
// "e2e.link_broken" when the kept key is another; "e2e.need_recovery_words" without a kept key
// and without words; "e2e.wrong_words" for words that are no recovery phrase (empty ones too) or
// do not open the blob; the server's answer to the blob's read as it came; the state's failures
// through e2e_error_to_core. Words are ignored while a key is kept; the recovery secret is wiped
// on every road.
boost::asio::awaitable<core::CoreResult<void>> e2e_link_account_key(const base::SecretString* words,
                                                                    std::string_view token,
                                                                    EngineState& state,
                                                                    const core::ApiClient& api);

// The start of an approval or an offer: the engine lock taken (an engine closed behind it is
// "client.wrong_state"), the account key made sure of, the person's id read and the lock let go
// again, also after a failure. The signed-in user's id, or the failure.
boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_link_key_ready(
    E2eEngine& engine, const base::SecretString* words, std::string_view token);

}  // namespace zelto::e2e
