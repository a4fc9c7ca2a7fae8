#pragma once
// The failures of the MLS layer, as values with a code to act on and a text to show.

#include <string>

#include "chat-e2e/crypto/result.hpp"

namespace zelto::mls {

enum class ErrorCode {
  truncated,           // the input ends inside a value
  non_minimal_length,  // a vector length written in more bytes than it needs
  leftover_bytes,      // bytes after the last value
  unknown_value,       // an enum or presence byte with a value that is not allowed there
  too_long,            // a vector longer than its length header can say
  wrong_suite,         // a cipher suite this system does not run
  crypto_failure,      // a primitive refused its input
  decryption_failed,   // a ciphertext that does not open under the key
  generation_used,     // a message key handed out before, or fallen out of the window
  generation_too_far,  // a message key further ahead than the ratchet will go
};

struct Error {
  ErrorCode code;
  std::string text;
};

template <class T>
using Result = crypto::Result<T, Error>;
using Status = crypto::Status<Error>;

// A primitive's failure seen from this layer: authentication failures keep their meaning.
inline Error from_crypto(const crypto::Error& error) {
  return {error.code == crypto::ErrorCode::decryption_failed ? ErrorCode::decryption_failed
                                                             : ErrorCode::crypto_failure,
          error.text};
}

}  // namespace zelto::mls
