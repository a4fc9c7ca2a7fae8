#pragma once
// Setting up the account key, the first time a person turns encryption on. `e2e_begin_setup`
// makes a new account key and recovery secret, keeps them as the engine's pending set-up and
// answers the twelve recovery words for the person to write down. `e2e_finish_setup` takes some
// of those words typed back and only then makes the set-up real: the account public key
// published, this device registered under it and keeping it, the recovery blob stored at the
// key service, this device's key packages topped up, and the encrypted sync run. Before the
// words come back right, nothing is sent but the question whether a recovery blob exists, and
// nothing is written to disk.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/setup_word_check.hpp"

namespace zelto::e2e {

// The phrase: twelve lower-case words joined by single spaces. A second call replaces (and
// wipes) the set-up the first one began. Errors: the engine's opening; "client.wrong_state"
// without a session or an open state; the recovery question's failure; "e2e.already_set_up"
// when the account keeps a recovery blob; no randomness, "e2e.local".
boost::asio::awaitable<core::CoreResult<base::SecretString>> e2e_begin_setup(
    chat::CoreClient& client, EnginePort& e2e);

// Holds the engine lock across every request, then runs the sync. Errors: the engine's opening;
// "client.wrong_state" without a session, an open state or a pending set-up; "e2e.wrong_words";
// a request's failure; a local one through e2e_error_to_core; "e2e.already_set_up" when the key
// service keeps a blob that does not open with the pending words and key. After any failure
// past the pending set-up's check, the set-up stays pending with the same key and words; what
// was sent or stored stays, and a retry does it again.
boost::asio::awaitable<core::CoreResult<void>> e2e_finish_setup(chat::CoreClient& client,
                                                                EnginePort& e2e,
                                                                std::vector<TypedWord> typed);

}  // namespace zelto::e2e
