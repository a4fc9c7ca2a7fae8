#pragma once
// What waits on the server: each group's commit with the exact bytes to post again after a
// crash or a lost answer, and the messages not yet stored, with their plaintext to encrypt again
// if the epoch moves first. The engine posts; this applies the server's answers.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat-e2e/client/e2e_client.hpp"

namespace zelto::chat_e2e {

struct OutboxCommit {
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;  // the epoch it was made in; 0 for a group's start
  crypto::Bytes commit_msg;
  std::optional<crypto::Bytes> welcome;
  std::optional<crypto::Bytes> group_info;
  bool operator==(const OutboxCommit&) const = default;
};

// Inside the transaction of the operation that made the commit; replaces an earlier row.
E2eStatus client_journal_commit(E2eClient& client, crypto::BytesView group_id, std::uint64_t epoch,
                                crypto::BytesView commit_msg,
                                std::optional<crypto::BytesView> welcome,
                                std::optional<crypto::BytesView> group_info);
// Of one group or of all, oldest first.
E2eResult<std::vector<OutboxCommit>> client_outbox_commit_rows(
    E2eClient& client, std::optional<crypto::BytesView> group_id);
E2eResult<bool> client_rejoin_pending(E2eClient& client, crypto::BytesView group_id);
// Merges the pending commit (a rejoin has already moved on) and drops the journal rows; the
// group's epoch after it.
E2eResult<std::uint64_t> client_commit_accepted(E2eClient& client, crypto::BytesView group_id);
// A refused rejoin deletes the group; any other refused commit is cleared, the group staying in
// its epoch.
E2eStatus client_commit_refused(E2eClient& client, crypto::BytesView group_id);

// (group id, client message id), oldest first.
E2eResult<std::vector<std::pair<crypto::Bytes, std::string>>> client_outbox_messages(
    E2eClient& client);
E2eResult<std::optional<crypto::SecretBytes>> client_outbox_plaintext(
    E2eClient& client, std::string_view client_msg_id);
E2eStatus client_outbox_message_done(E2eClient& client, std::string_view client_msg_id);

}  // namespace zelto::chat_e2e
