#pragma once
// Credential (RFC 9420 section 5.3): who a member claims to be. This system issues and accepts
// basic credentials only, an identity the service vouches for; any other type is refused when
// read.

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

constexpr std::uint16_t credential_type_basic = 1;

// opaque HPKEPublicKey<V>; opaque SignaturePublicKey<V>.
using HPKEPublicKey = crypto::Bytes;
using SignaturePublicKey = crypto::Bytes;

struct Credential {
  crypto::Bytes identity;

  bool operator==(const Credential&) const = default;
};

void write_credential(WireWriter& writer, const Credential& credential);
// Another credential type is unsupported_credential.
Credential read_credential(WireReader& reader);

}  // namespace zelto::mls
