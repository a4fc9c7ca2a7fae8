/*
 * Encodes a credential as its type followed by the identity, and refuses other types before
 * reading further.
 */
#include "chat-e2e/mls/tree/credential.hpp"

#include <string>

namespace zelto::mls {

void write_credential(WireWriter& writer, const Credential& credential) {
  writer.u16(credential_type_basic);
  writer.vector(credential.identity);
}

Credential read_credential(WireReader& reader) {
  Credential credential;
  const std::uint16_t type = reader.u16();
  // The ok() test keeps an earlier read failure from being reported as an unsupported type.
  if (reader.ok() && type != credential_type_basic) {
    reader.fail(ErrorCode::unsupported_credential,
                "credential type " + std::to_string(type) + " is not accepted, only basic");
    return credential;
  }
  credential.identity = reader.vector_copy();
  return credential;
}

}  // namespace zelto::mls
