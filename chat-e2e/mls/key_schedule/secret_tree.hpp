#pragma once
// The secret tree of an epoch (RFC 9420 section 9): per member, a handshake and an application
// ratchet of AEAD keys and nonces. Secrets are deleted as soon as they are used up: a node's once
// both children exist, a ratchet's once the next one is derived, a key once it was handed out.
//
// Receiving tolerates reordering: keys of skipped generations are kept, up to
// `out_of_order_window` behind the newest, and a jump ahead is refused past `max_forward_distance`.

#include <cstdint>
#include <map>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

class StateWriter;
class WireReader;

constexpr std::uint32_t out_of_order_window = 32;
constexpr std::uint32_t max_forward_distance = 1000;

enum class ContentKind { handshake, application };

struct KeyAndNonce {
  std::uint32_t generation = 0;
  crypto::SecretBytes key;
  crypto::SecretBytes nonce;
};

class SecretTree {
 public:
  SecretTree(crypto::BytesView encryption_secret, std::uint32_t leaf_count);

  // The key of that generation for a message from `leaf`, deleted from the tree as it is handed
  // out. A generation handed out before, or fallen out of the window, is "already used"; one too
  // far ahead is refused as such.
  Result<KeyAndNonce> take_key(std::uint32_t leaf, ContentKind kind, std::uint32_t generation);
  // The next unused generation's key, for sending as `leaf`.
  Result<KeyAndNonce> take_next_key(std::uint32_t leaf, ContentKind kind);

  // The ratchets as they stand, for the group's stored form, and back.
  void write_state(StateWriter& writer) const;
  static SecretTree read_state(WireReader& reader);

 private:
  struct Ratchet {
    std::uint32_t next_generation = 0;
    crypto::SecretBytes secret;
    std::map<std::uint32_t, KeyAndNonce> skipped;
  };

  Result<Ratchet*> ratchet(std::uint32_t leaf, ContentKind kind);
  Status derive_leaf(std::uint32_t leaf);
  static Result<KeyAndNonce> advance(Ratchet& ratchet);

  std::uint32_t leaf_count_;
  std::map<std::uint32_t, crypto::SecretBytes> node_secrets_;  // by node index
  std::map<std::uint32_t, Ratchet> handshake_;                 // by leaf index
  std::map<std::uint32_t, Ratchet> application_;
};

// The key and nonce that protect a PrivateMessage's sender data, from the first Nh bytes of its
// ciphertext.
Result<KeyAndNonce> sender_data_key(crypto::BytesView sender_data_secret,
                                    crypto::BytesView ciphertext);

}  // namespace zelto::mls
