#pragma once
// GroupContext (RFC 9420 section 8.1): what every member agrees on for an epoch, and what the
// epoch's secrets are bound to.

#include <cstdint>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/protocol_version.hpp"

namespace zelto::mls {

struct GroupContext {
  std::uint16_t cipher_suite = 0;
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
  crypto::Bytes tree_hash;
  crypto::Bytes confirmed_transcript_hash;
  std::vector<Extension> extensions;

  bool operator==(const GroupContext&) const = default;
};

void write_group_context(WireWriter& writer, const GroupContext& context);
GroupContext read_group_context(WireReader& reader);

Result<crypto::Bytes> encode_group_context(const GroupContext& context);
// The version must be mls10; the suite is read as a number and checked by the caller.
Result<GroupContext> decode_group_context(crypto::BytesView input);

}  // namespace zelto::mls
