/*
 * Finds a suite by number among two function-local statics; callers share the returned pointer and
 * do not own it.
 */
#include "chat-e2e/mls/crypto/cipher_suite.hpp"

#include <string>

namespace zelto::mls {

Result<const CipherSuite*> cipher_suite(std::uint16_t id) {
  static const CipherSuite suite1(0x0001, hpke::dhkem_x25519());
  static const CipherSuite suite16(0x0010, hpke::xwing_kem());
  if (id == suite1.id()) return &suite1;
  if (id == suite16.id()) return &suite16;
  return fail(
      Error{ErrorCode::wrong_suite, "cipher suite " + std::to_string(id) + " is not supported"});
}

}  // namespace zelto::mls
