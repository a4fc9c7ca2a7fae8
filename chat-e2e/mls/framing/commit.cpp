#include "chat-e2e/mls/framing/commit.hpp"

#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {

void write_commit(WireWriter& writer, const Commit& commit) {
  writer.vector_of([&](WireWriter& items) {
    for (const ProposalOrRef& item : commit.proposals) write_proposal_or_ref(items, item);
  });
  writer.optional(commit.path, write_update_path);
}

Commit read_commit(WireReader& reader) {
  Commit commit;
  reader.vector_of(
      [&](WireReader& items) { commit.proposals.push_back(read_proposal_or_ref(items)); });
  if (reader.present()) commit.path = read_update_path(reader);
  return commit;
}

Result<crypto::Bytes> encode_commit(const Commit& commit) {
  return encode_value([&](WireWriter& writer) { write_commit(writer, commit); });
}

Result<Commit> decode_commit(crypto::BytesView input) { return decode_value(input, read_commit); }

}  // namespace zelto::mls
