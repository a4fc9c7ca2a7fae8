#pragma once
// HPKECiphertext on the wire: the KEM output and the sealed bytes, each behind its length.

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

inline bool operator==(const HpkeCiphertext& a, const HpkeCiphertext& b) {
  return a.kem_output == b.kem_output && a.ciphertext == b.ciphertext;
}

void write_hpke_ciphertext(WireWriter& writer, const HpkeCiphertext& ciphertext);
HpkeCiphertext read_hpke_ciphertext(WireReader& reader);

}  // namespace zelto::mls
