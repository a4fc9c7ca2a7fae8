#include "chat-e2e/mls/key_schedule/group_context.hpp"

namespace zelto::mls {

void write_group_context(WireWriter& writer, const GroupContext& context) {
  writer.u16(protocol_version_mls10);
  writer.u16(context.cipher_suite);
  writer.vector(context.group_id);
  writer.u64(context.epoch);
  writer.vector(context.tree_hash);
  writer.vector(context.confirmed_transcript_hash);
  write_extensions(writer, context.extensions);
}

GroupContext read_group_context(WireReader& reader) {
  GroupContext context;
  reader.u16_of({protocol_version_mls10}, "protocol version");
  context.cipher_suite = reader.u16();
  context.group_id = reader.vector_copy();
  context.epoch = reader.u64();
  context.tree_hash = reader.vector_copy();
  context.confirmed_transcript_hash = reader.vector_copy();
  context.extensions = read_extensions(reader);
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
  ZELTO_TRY_VOID(reader.finish());
  return context;
}

}  // namespace zelto::mls
