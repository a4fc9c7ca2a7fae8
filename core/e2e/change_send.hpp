#pragma once
// A change of a message in an encrypted chat (an edit, a deletion, a reaction, a vote) sent as
// an encrypted message of its own, under a fresh client message id: a command repeated is a new
// change. The request goes with the session's token under the authorised-call rule (a 401 that
// ends the session ends it; any other answer of the server stamps the last contact). The local
// history holds the change once this succeeds; showing the target again is the caller's.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/payload.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

struct EncryptedEdit {
  std::string text;
};
struct EncryptedDelete {};
struct EncryptedReaction {
  std::string emoji;
  bool on = true;  // false takes the reaction back
};
struct EncryptedVote {
  std::vector<std::uint8_t> choices;  // option indexes
};
using EncryptedChange =
    std::variant<EncryptedEdit, EncryptedDelete, EncryptedReaction, EncryptedVote>;

// The body naming `target`; a vote's choices sorted, each once.
chat_e2e::Body e2e_change_body(const core::Uuid& target, const EncryptedChange& change);

// Opens the engine when needed (its failure answered); "client.wrong_state" with no account
// signed in; else what e2e_send_payload answers.
boost::asio::awaitable<core::CoreResult<void>> e2e_send_change(std::shared_ptr<E2eEngine> engine,
                                                               core::Uuid chat_id,
                                                               core::Uuid target,
                                                               EncryptedChange change);

}  // namespace zelto::e2e
