#pragma once
// A pending commit's stored form, so that a commit sent but not yet accepted by the delivery
// service survives a restart: the epoch it leads to. Its message, Welcome and GroupInfo are not
// kept: whoever sends the commit keeps what it sends.

#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/wire/state_writer.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"

namespace zelto::mls {

Status write_pending_commit(StateWriter& writer, const PendingCommit& pending);
PendingCommit read_pending_commit(WireReader& reader);

// The form alone, versioned; secrets are among it.
Result<crypto::SecretBytes> encode_pending_commit(const PendingCommit& pending);
Result<PendingCommit> decode_pending_commit(crypto::BytesView bytes);

}  // namespace zelto::mls
