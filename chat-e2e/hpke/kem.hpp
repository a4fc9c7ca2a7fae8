#pragma once
// The key encapsulation mechanisms HPKE runs on: DHKEM(X25519, HKDF-SHA256) for suite 1 and X-Wing
// for suite 16, behind one interface.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::hpke {

struct KemKeyPair {
  crypto::SecretBytes private_key;
  crypto::Bytes public_key;
};

struct KemEncapsulation {
  crypto::Bytes enc;
  crypto::SecretBytes shared_secret;
};

class Kem {
 public:
  virtual ~Kem() = default;

  virtual std::uint16_t id() const = 0;
  virtual std::size_t enc_bytes() const = 0;
  virtual std::size_t public_key_bytes() const = 0;
  virtual std::size_t private_key_bytes() const = 0;

  // The same input key material always gives the same pair.
  virtual crypto::Result<KemKeyPair> derive_key_pair(crypto::BytesView ikm) const = 0;
  virtual crypto::Result<KemKeyPair> generate_key_pair(base::RandomSource& random) const = 0;
  // derive_key_pair's private key when its public key is `expected`, nothing when it is another:
  // a receiver's check of a pair it derives against the public key it was sent, which a KEM can
  // make in less time than the public key takes.
  virtual crypto::Result<std::optional<crypto::SecretBytes>> derive_private_key_for(
      crypto::BytesView ikm, crypto::BytesView expected) const {
    ZELTO_TRY(auto pair, derive_key_pair(ikm));
    if (pair.public_key.size() != expected.size() ||
        !std::equal(pair.public_key.begin(), pair.public_key.end(), expected.begin()))
      return std::optional<crypto::SecretBytes>();
    return std::optional(std::move(pair.private_key));
  }
  virtual crypto::Result<crypto::Bytes> public_key_of(crypto::BytesView private_key) const = 0;
  virtual crypto::Result<KemEncapsulation> encapsulate(crypto::BytesView public_key,
                                                       base::RandomSource& random) const = 0;
  // encapsulate to each key in turn, drawing from `random` as those calls one after the other
  // would and giving what they would; a KEM may share work across them.
  virtual crypto::Result<std::vector<KemEncapsulation>> encapsulate_each(
      std::span<const crypto::BytesView> public_keys, base::RandomSource& random) const {
    std::vector<KemEncapsulation> encapsulations;
    for (const crypto::BytesView public_key : public_keys) {
      ZELTO_TRY(auto encapsulation, encapsulate(public_key, random));
      encapsulations.push_back(std::move(encapsulation));
    }
    return encapsulations;
  }
  virtual crypto::Result<crypto::SecretBytes> decapsulate(crypto::BytesView enc,
                                                          crypto::BytesView private_key) const = 0;
  // The same for a recipient that holds its public key beside the private one, which must be
  // that key's: a KEM whose secret binds the public key (DHKEM) takes it as given instead of
  // deriving it again, so that another gives another secret; the others leave it aside.
  virtual crypto::Result<crypto::SecretBytes> decapsulate(crypto::BytesView enc,
                                                          crypto::BytesView private_key,
                                                          crypto::BytesView public_key) const {
    (void)public_key;
    return decapsulate(enc, private_key);
  }
};

// KEM id 0x0020.
const Kem& dhkem_x25519();
// KEM id 0x647a.
const Kem& xwing_kem();

}  // namespace zelto::hpke
