#pragma once
// The outbox journal's side of posting one encrypted message: in one transaction on the state
// database, the message is encrypted for the group's current epoch and its plaintext and
// ciphertext are written beside the group's advanced sending state, so that a crash can lose
// neither. A message journaled before keeps its first plaintext: at an unchanged epoch its
// stored ciphertext is answered as it is and nothing is written; once the epoch moved, that
// plaintext is encrypted anew.

#include <cstdint>
#include <string_view>

#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "core/e2e/client_step.hpp"

namespace zelto::e2e {

// The ciphertext to post. Refused by policy while the group's rejoin waits for the server, and
// for a client message id journaled under another group; the unknown-group error for a group
// this device does not hold. A failure leaves the journal and the group as they were.
ClientStep<crypto::Bytes> e2e_journal_message(chat_e2e::E2eClient& client,
                                              std::string_view client_msg_id,
                                              crypto::BytesView group_id,
                                              crypto::BytesView plaintext);

}  // namespace zelto::e2e
