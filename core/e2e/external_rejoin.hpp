#pragma once
// Joining a chat's group from outside by an external commit from the GroupInfo the key service
// keeps, in one transaction of the state database: this device's leaf put in (its old leaf, left
// by a lost state, taken out), every member leaf checked against the trust store, the group
// stored at its new epoch with an `e2e_rejoin` row, and the commit journaled with the new
// GroupInfo. The server's refusal deletes the group again; its acceptance drops the rows. A
// failure leaves nothing of it. Runs under the engine lock.

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "core/e2e/client_step.hpp"

namespace zelto::e2e {

// The journaled commit (its group id is the joined group's, as the GroupInfo names it). Refused:
// a GroupInfo of another suite, a group this device already holds, a member whose device has
// another key than the trusted one; the need-keys error names the people whose devices are not
// trusted yet.
ClientStep<chat_e2e::OutboxCommit> e2e_join_by_external_commit(chat_e2e::E2eClient& client,
                                                               crypto::BytesView group_info);

}  // namespace zelto::e2e
