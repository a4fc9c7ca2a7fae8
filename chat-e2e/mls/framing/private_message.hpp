#pragma once
// PrivateMessage (RFC 9420 section 6.3): content and signature encrypted under a key of the
// secret tree, the sender's leaf and generation under a key taken from the ciphertext itself, so
// that only members learn who sent what.

#include <cstddef>
#include <cstdint>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/framed_content.hpp"
#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/key_schedule/secret_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// The profile's padding: the encrypted content is a multiple of this many bytes long.
constexpr std::size_t profile_padding_bytes = 256;

struct PrivateMessage {
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
  ContentType content_type = ContentType::application;
  crypto::Bytes authenticated_data;
  crypto::Bytes encrypted_sender_data;
  crypto::Bytes ciphertext;

  bool operator==(const PrivateMessage&) const = default;
};

void write_private_message(WireWriter& writer, const PrivateMessage& message);
PrivateMessage read_private_message(WireReader& reader);

// Encrypts content a member signed for the private_message wire format with the next key of its
// ratchet, padded with zeros to a multiple of `padding_bytes` (0 for none).
Result<PrivateMessage> protect_private(const AuthenticatedContent& content,
                                       crypto::BytesView sender_data_secret,
                                       SecretTree& secret_tree, std::size_t padding_bytes,
                                       base::RandomSource& random);
// The sender's leaf, from the message's sender data alone; nothing is taken from the secret tree.
Result<std::uint32_t> private_message_sender(const PrivateMessage& message,
                                             crypto::BytesView sender_data_secret);
// The content, once the message is for this group and epoch, decrypts, has all-zero padding and
// its signature verifies. The key it used is taken from the secret tree only then: a message
// refused leaves the tree as it was.
Result<AuthenticatedContent> open_private(const PrivateMessage& message,
                                          crypto::BytesView sender_data_secret,
                                          SecretTree& secret_tree, const GroupContext& context,
                                          const SignatureKeyOf& signature_key_of);

}  // namespace zelto::mls
