#pragma once
// Minisign keys and signatures made in the test with libsodium, written in the public file
// formats, with each part of a signature open to change for the refusal cases.

#include <array>
#include <string>
#include <string_view>

namespace zelto::desktop::testing {

std::string base64(std::string_view bytes);

struct SignatureParts {
  std::string algorithm = "ED";  // "Ed" for the legacy form
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;
  std::array<unsigned char, 64> global_signature{};
};

std::string write_signature_file(const SignatureParts& parts);

class TestSigner {
 public:
  static std::string default_comment();

  TestSigner();  // a fresh Ed25519 key with a random key id

  std::string public_key_file() const;
  // The parts of a good signature of `file`; the comment says it is release 0.6.0.
  SignatureParts sign_parts(std::string_view file, bool prehashed,
                            std::string trusted_comment = default_comment()) const;
  std::string sign(std::string_view file, bool prehashed = true) const {
    return write_signature_file(sign_parts(file, prehashed));
  }
  // The global signature of these parts made again with this key.
  std::array<unsigned char, 64> global_signature(const SignatureParts& parts) const;

  const std::array<unsigned char, 8>& key_id() const { return key_id_; }

 private:
  std::array<unsigned char, 8> key_id_{};
  std::array<unsigned char, 32> public_key_{};
  std::array<unsigned char, 64> secret_key_{};
};

}  // namespace zelto::desktop::testing
