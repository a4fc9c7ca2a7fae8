/*
 * Encodes and decodes a Commit through one field list that serves both directions, so writer and
 * reader cannot drift apart in order or format.
 */
#include "chat-e2e/mls/framing/commit.hpp"

#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

template <class C>  // Commit, or const Commit for writing
auto commit_fields(C& c) {
  // The order here is the wire order, proposals before path; swapping the two would change the
  // encoding that signatures cover.
  return wire_fields(list_of(c.proposals, write_proposal_or_ref, read_proposal_or_ref),
                     optional_of(c.path, write_update_path, read_update_path));
}

}  // namespace

void write_commit(WireWriter& writer, const Commit& commit) {
  write_fields(writer, commit_fields(commit));
}

Commit read_commit(WireReader& reader) {
  Commit commit;
  read_fields(reader, commit_fields(commit));
  return commit;
}

Result<crypto::Bytes> encode_commit(const Commit& commit) {
  return encode_value([&](WireWriter& writer) { write_commit(writer, commit); });
}

Result<Commit> decode_commit(crypto::BytesView input) { return decode_value(input, read_commit); }

}  // namespace zelto::mls
