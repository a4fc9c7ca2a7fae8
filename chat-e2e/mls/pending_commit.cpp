/*
 * Stores a commit that has been made but not yet applied, with the epoch state it leads to, and
 * reads it back. The write and read functions handle the record inside a larger stream, while the
 * encode and decode functions put a version number in front and own the stream.
 */
#include "chat-e2e/mls/pending_commit.hpp"

#include "chat-e2e/mls/group_info.hpp"
#include "chat-e2e/mls/group_state_codec.hpp"

namespace zelto::mls {

Status write_pending_commit(StateWriter& writer, const PendingCommit& pending) {
  auto commit = encode_mls_message(pending.commit);
  if (!commit.ok()) return commit.take_error();
  writer.vector(commit.value());
  // The flag byte tells the reader whether a Welcome follows; the group info below uses the same
  // scheme.
  writer.u8(pending.welcome ? 1 : 0);
  if (pending.welcome) {
    auto welcome = encode_mls_message({*pending.welcome});
    if (!welcome.ok()) return welcome.take_error();
    writer.vector(welcome.value());
  }
  writer.u8(pending.group_info ? 1 : 0);
  if (pending.group_info) {
    auto group_info = encode_group_info(*pending.group_info);
    if (!group_info.ok()) return group_info.take_error();
    writer.vector(group_info.value());
  }
  return write_epoch_state(writer, pending.next);
}

PendingCommit read_pending_commit(WireReader& reader) {
  PendingCommit pending;
  pending.commit = read_encoded(reader, decode_mls_message);
  // The encoding admits other wire formats, so the kind is checked after decoding. The same goes
  // for the Welcome below.
  if (pending.commit.wire_format() != WireFormat::public_message)
    reader.fail(ErrorCode::invalid_group_state, "a pending commit that is no public message");
  if (reader.present()) {
    const MLSMessage welcome = read_encoded(reader, decode_mls_message);
    if (const auto* body = std::get_if<Welcome>(&welcome.body))
      pending.welcome = *body;
    else
      reader.fail(ErrorCode::invalid_group_state, "a pending Welcome that is no Welcome");
  }
  if (reader.present()) pending.group_info = read_encoded(reader, decode_group_info);
  // The failures noted above do not stop the reading; they surface when the caller checks the
  // reader.
  pending.next = read_epoch_state(reader);
  return pending;
}

Result<crypto::SecretBytes> encode_pending_commit(const PendingCommit& pending) {
  StateWriter writer;
  writer.u16(group_state_version);
  if (auto status = write_pending_commit(writer, pending); !status.ok()) return status.take_error();
  return writer.take();
}

Result<PendingCommit> decode_pending_commit(crypto::BytesView bytes) {
  WireReader reader(bytes);
  // Checked before anything else is read, since the layout of the rest depends on the version.
  if (reader.u16() != group_state_version)
    return Error{ErrorCode::invalid_group_state, "a pending commit of another version"};
  PendingCommit pending = read_pending_commit(reader);
  if (auto status = reader.finish(); !status.ok()) return status.take_error();
  return pending;
}

}  // namespace zelto::mls
