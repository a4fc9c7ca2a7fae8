#pragma once
// Getting the account key onto a device that has none from the twelve recovery words and the
// recovery blob the key service keeps: the blob opened against the account key the service's
// directory lists for the person, then this device registered under the restored key and
// keeping it, its key packages topped up, every encrypted chat rejoined and the encrypted sync
// run.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/engine_port.hpp"

namespace zelto::e2e {

// The encrypted chats that could not be rejoined this time (empty when all were). Holds the
// engine lock from the words' check to the last rejoin; the words are read before anything is
// asked of the key service. Errors: the engine's opening and the list's refresh;
// "client.wrong_state" without a session or an open state; "e2e.wrong_words" for words that are
// not a recovery phrase or do not open the blob of the listed key; the server's
// "e2e.no_recovery" without a blob, and the coded one when the directory lists no account key;
// a request's failure; storing the key, through e2e_error_to_core. What was done before a
// failure stays done.
boost::asio::awaitable<core::CoreResult<std::vector<core::Uuid>>> e2e_recover(
    chat::CoreClient& client, EnginePort& e2e, base::SecretString words);

}  // namespace zelto::e2e
