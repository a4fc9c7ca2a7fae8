#pragma once
// The failures of the cryptographic primitives, as values, and the floor's result type with them.

#include <string>

#include "base/result.hpp"

namespace zelto::crypto {

enum class ErrorCode {
  bad_length,         // an input of the wrong size
  bad_key,            // a key the primitive refuses (off the curve, out of range, …)
  decryption_failed,  // the authentication tag or the key did not match
  bad_shared_secret,  // a Diffie-Hellman result of all zeros (a low-order point)
  too_long,           // an output longer than the primitive can give
  library_failure,    // OpenSSL refused a call that should not fail
};

struct Error {
  ErrorCode code;
  std::string text;
};

template <class T, class E = Error>
using Result = base::Result<T, E>;
// Success without a value, or an error.
template <class E = Error>
using Status = base::Result<void, E>;
using base::fail;

}  // namespace zelto::crypto
