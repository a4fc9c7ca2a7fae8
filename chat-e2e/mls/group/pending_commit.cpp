#include "chat-e2e/mls/group/pending_commit.hpp"

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/group/group_state_codec.hpp"

namespace zelto::mls {

// The message, Welcome and GroupInfo go out with the commit and are the sender's to keep: adding
// a hundred members they are most of the stored bytes, which the commit's own transaction and
// every later change of the group would write again. An empty message stands for none, which no
// message encodes to; forms that still hold them read.
Status write_pending_commit(StateWriter& writer, const PendingCommit& pending) {
  writer.vector({});  // no message
  writer.u8(0);       // no Welcome
  writer.u8(0);       // no GroupInfo
  return write_epoch_state(writer, pending.next);
}

PendingCommit read_pending_commit(WireReader& reader) {
  PendingCommit pending;
  if (const crypto::BytesView commit = reader.vector(); !commit.empty()) {
    auto message = decode_mls_message(commit);
    if (!message.ok())
      reader.fail(ErrorCode::invalid_group_state, message.error().text);
    else if (message.value().wire_format() != WireFormat::public_message)
      reader.fail(ErrorCode::invalid_group_state, "a pending commit that is no public message");
    else
      pending.commit = std::move(message).value();
  }
  if (reader.present()) {
    const MLSMessage welcome = read_encoded(reader, decode_mls_message);
    if (const auto* body = std::get_if<Welcome>(&welcome.body))
      pending.welcome = *body;
    else
      reader.fail(ErrorCode::invalid_group_state, "a pending Welcome that is no Welcome");
  }
  if (reader.present()) pending.group_info = read_encoded(reader, decode_group_info);
  pending.next = read_epoch_state(reader);
  return pending;
}

Result<crypto::SecretBytes> encode_pending_commit(const PendingCommit& pending) {
  StateWriter writer;
  writer.u16(group_state_version);
  ZELTO_TRY_VOID(write_pending_commit(writer, pending));
  return writer.take();
}

Result<PendingCommit> decode_pending_commit(crypto::BytesView bytes) {
  WireReader reader(bytes);
  if (reader.u16() != group_state_version)
    return fail(Error{ErrorCode::invalid_group_state, "a pending commit of another version"});
  PendingCommit pending = read_pending_commit(reader);
  ZELTO_TRY_VOID(reader.finish());
  return pending;
}

}  // namespace zelto::mls
