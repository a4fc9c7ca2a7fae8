#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"

namespace zelto::mls {

void write_hpke_ciphertext(WireWriter& writer, const HpkeCiphertext& ciphertext) {
  writer.vector(ciphertext.kem_output);
  writer.vector(ciphertext.ciphertext);
}

HpkeCiphertext read_hpke_ciphertext(WireReader& reader) {
  HpkeCiphertext ciphertext;
  ciphertext.kem_output = reader.vector_copy();
  ciphertext.ciphertext = reader.vector_copy();
  return ciphertext;
}

}  // namespace zelto::mls
