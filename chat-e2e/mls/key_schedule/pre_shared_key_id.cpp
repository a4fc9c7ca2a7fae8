/*
 * Writes and reads a PreSharedKeyID as a tagged union: the type byte decides which fields follow,
 * and the nonce closes both forms. Fields of the other form are not written and keep their
 * defaults on reading.
 */
#include "chat-e2e/mls/key_schedule/pre_shared_key_id.hpp"

namespace zelto::mls {

void write_pre_shared_key_id(WireWriter& writer, const PreSharedKeyID& id) {
  writer.u8(static_cast<std::uint8_t>(id.psk_type));
  if (id.psk_type == PskType::external) {
    writer.vector(id.psk_id);
  } else {
    writer.u8(static_cast<std::uint8_t>(id.usage));
    writer.vector(id.psk_group_id);
    writer.u64(id.psk_epoch);
  }
  writer.vector(id.psk_nonce);
}

PreSharedKeyID read_pre_shared_key_id(WireReader& reader) {
  PreSharedKeyID id;
  // The accepted numbers are exactly the enumerators, so a new type needs this list and both
  // branches changed.
  id.psk_type = static_cast<PskType>(reader.u8_of({1, 2}, "pre-shared key type"));
  if (id.psk_type == PskType::external) {
    id.psk_id = reader.vector_copy();
  } else {
    id.usage = static_cast<ResumptionPskUsage>(reader.u8_of({1, 2, 3}, "resumption key usage"));
    id.psk_group_id = reader.vector_copy();
    id.psk_epoch = reader.u64();
  }
  id.psk_nonce = reader.vector_copy();
  return id;
}

}  // namespace zelto::mls
