#pragma once
// Commit (RFC 9420 section 12.4): the proposals it applies, inline or by reference, and the
// update path that gives the group fresh secrets when there is one.

#include <optional>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/proposal.hpp"
#include "chat-e2e/mls/tree/update_path.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct Commit {
  std::vector<ProposalOrRef> proposals;
  std::optional<UpdatePath> path;

  bool operator==(const Commit&) const = default;
};

void write_commit(WireWriter& writer, const Commit& commit);
Commit read_commit(WireReader& reader);

Result<crypto::Bytes> encode_commit(const Commit& commit);
Result<Commit> decode_commit(crypto::BytesView input);

}  // namespace zelto::mls
