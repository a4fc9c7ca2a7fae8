/*
 * Writes and reads an HPKE ciphertext through one field list, so both directions agree on the
 * order: kem_output, then ciphertext.
 */
#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"

#include "chat-e2e/mls/wire/wire_fields.hpp"

namespace zelto::mls {
namespace {

template <class C>  // HpkeCiphertext, or const HpkeCiphertext for writing
auto hpke_ciphertext_fields(C& c) {
  return wire_fields(opaque(c.kem_output), opaque(c.ciphertext));
}

}  // namespace

void write_hpke_ciphertext(WireWriter& writer, const HpkeCiphertext& ciphertext) {
  write_fields(writer, hpke_ciphertext_fields(ciphertext));
}

HpkeCiphertext read_hpke_ciphertext(WireReader& reader) {
  HpkeCiphertext ciphertext;
  // The list refers to the local object, which is filled before being returned.
  read_fields(reader, hpke_ciphertext_fields(ciphertext));
  return ciphertext;
}

}  // namespace zelto::mls
