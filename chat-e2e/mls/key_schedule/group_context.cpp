/*
 * Encodes and decodes a GroupContext through one field list that serves both directions, so the
 * written and the read layout stay in step. The write and read functions work on a caller's
 * stream; the encode and decode functions own theirs and turn its outcome into a Result.
 */
#include "chat-e2e/mls/key_schedule/group_context.hpp"

#include "chat-e2e/mls/wire/wire_fields.hpp"

namespace zelto::mls {
namespace {

template <class C>  // GroupContext, or const GroupContext for writing
auto group_context_fields(C& c) {
  // The version exists only on the wire; GroupContext has no member for it. The order here is the
  // wire order.
  return wire_fields(constant_u16(protocol_version_mls10, "protocol version"),
                     integer(c.cipher_suite), opaque(c.group_id), integer(c.epoch),
                     opaque(c.tree_hash), opaque(c.confirmed_transcript_hash),
                     nested(c.extensions, write_extensions, read_extensions));
}

}  // namespace

void write_group_context(WireWriter& writer, const GroupContext& context) {
  write_fields(writer, group_context_fields(context));
}

GroupContext read_group_context(WireReader& reader) {
  GroupContext context;
  read_fields(reader, group_context_fields(context));
  return context;
}

Result<crypto::Bytes> encode_group_context(const GroupContext& context) {
  WireWriter writer;
  write_group_context(writer, context);
  return writer.finish();
}

Result<GroupContext> decode_group_context(crypto::BytesView input) {
  WireReader reader(input);
  GroupContext context = read_group_context(reader);
  // The fields above are read without a check in between, so the context may be used only after
  // this one.
  ZELTO_TRY_VOID(reader.finish());
  return context;
}

}  // namespace zelto::mls
