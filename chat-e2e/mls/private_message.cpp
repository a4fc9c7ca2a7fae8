/*
 * Encrypts signed content into a PrivateMessage and opens it again. Sending pads and seals the
 * body with the next key of the sender's ratchet, then seals the leaf index, generation and reuse
 * guard under a key derived from that ciphertext. Receiving runs the other way: the sender data
 * comes first, because it names the ratchet key that opens the body, and the signature is verified
 * last. The secret tree is shared state that both directions advance.
 */
#include "chat-e2e/mls/private_message.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/mls/wire_value.hpp"

namespace zelto::mls {
namespace {

constexpr std::size_t reuse_guard_bytes = 4;

// What a receiver needs to find the message key and rebuild its nonce. It travels encrypted, as
// two 32-bit numbers and the guard, without length prefixes.
struct SenderData {
  std::uint32_t leaf_index = 0;
  std::uint32_t generation = 0;
  std::array<std::uint8_t, reuse_guard_bytes> reuse_guard{};
};

// Everything that is not application data shares the handshake ratchet. Sender and receiver must
// map alike, or they would draw keys from different ratchets.
ContentKind kind_of(ContentType type) {
  return type == ContentType::application ? ContentKind::application : ContentKind::handshake;
}

// SenderDataAAD: the group, the epoch and the content type, which every part of the message
// begins with.
void write_sender_data_aad(WireWriter& writer, const PrivateMessage& message) {
  writer.vector(message.group_id);
  writer.u64(message.epoch);
  writer.u8(static_cast<std::uint8_t>(message.content_type));
}

// PrivateContentAAD: the same and the authenticated data.
void write_content_aad(WireWriter& writer, const PrivateMessage& message) {
  write_sender_data_aad(writer, message);
  writer.vector(message.authenticated_data);
}

Result<crypto::Bytes> sender_data_aad(const PrivateMessage& message) {
  return encode_value([&](WireWriter& writer) { write_sender_data_aad(writer, message); });
}

Result<crypto::Bytes> content_aad(const PrivateMessage& message) {
  return encode_value([&](WireWriter& writer) { write_content_aad(writer, message); });
}

// The reuse guard goes into the first bytes of the nonce, so that a key handed out twice by a
// broken state still gives two nonces.
crypto::SecretBytes guarded_nonce(const KeyAndNonce& key, const SenderData& sender) {
  // XOR is done on a copy and changes only the first 4 bytes. The receiver applies the same guard
  // from the sender data and so arrives at the same nonce.
  crypto::SecretBytes nonce = key.nonce;
  for (std::size_t i = 0; i < reuse_guard_bytes; ++i) nonce[i] ^= sender.reuse_guard[i];
  return nonce;
}

}  // namespace

void write_private_message(WireWriter& writer, const PrivateMessage& message) {
  // The message begins with exactly the fields that the content AAD consists of, so a change to
  // that function changes the wire format too.
  write_content_aad(writer, message);
  writer.vector(message.encrypted_sender_data);
  writer.vector(message.ciphertext);
}

PrivateMessage read_private_message(WireReader& reader) {
  PrivateMessage message;
  message.group_id = reader.vector_copy();
  message.epoch = reader.u64();
  message.content_type = static_cast<ContentType>(reader.u8_of({1, 2, 3}, "content type"));
  message.authenticated_data = reader.vector_copy();
  message.encrypted_sender_data = reader.vector_copy();
  message.ciphertext = reader.vector_copy();
  return message;
}

Result<PrivateMessage> protect_private(const AuthenticatedContent& content,
                                       crypto::BytesView sender_data_secret,
                                       SecretTree& secret_tree, std::size_t padding_bytes,
                                       crypto::RandomSource& random) {
  const FramedContent& framed = content.content;
  // The signature covers the wire format, so content signed for a public message would not verify
  // after being opened as a private one.
  if (content.wire_format != WireFormat::private_message) {
    return Error{ErrorCode::unknown_value, "the content was signed for another wire format"};
  }
  if (framed.sender.type != SenderType::member) {
    return Error{ErrorCode::wrong_sender, "only members send private messages"};
  }
  // The two empty fields are filled below, the ciphertext first.
  PrivateMessage message{framed.group_id,           framed.epoch, framed.content_type(),
                         framed.authenticated_data, {},           {}};

  WireWriter plaintext_writer;
  write_content_body(plaintext_writer, framed);
  write_auth_data(plaintext_writer, content.auth);
  auto plaintext_bytes = plaintext_writer.finish();
  if (!plaintext_bytes.ok()) return plaintext_bytes.take_error();
  crypto::SecretBytes plaintext = crypto::to_secret(plaintext_bytes.value());
  // The writer's result is an ordinary buffer holding the plaintext, so it is wiped once the
  // secret copy exists.
  crypto::wipe(plaintext_bytes.value().data(), plaintext_bytes.value().size());
  // Rounds up to a multiple of padding_bytes: with 256, 300 bytes become 300 + 256 - 44 = 512, and
  // 512 stay as they are. Values 0 and 1 mean no padding, which also keeps 0 out of the modulo.
  if (padding_bytes > 1 && plaintext.size() % padding_bytes != 0) {
    plaintext.resize(plaintext.size() + padding_bytes - plaintext.size() % padding_bytes, 0);
  }

  // From here on the generation is spent, even if a later step fails; the next call gets a new
  // key.
  auto key = secret_tree.take_next_key(framed.sender.index, kind_of(message.content_type));
  if (!key.ok()) return key.take_error();
  SenderData sender{framed.sender.index, key.value().generation, {}};
  // Has to happen before the body is sealed, as guarded_nonce reads the guard.
  random.fill(sender.reuse_guard);

  auto aad = content_aad(message);
  if (!aad.ok()) return aad.take_error();
  auto ciphertext = crypto::aes128gcm_seal(key.value().key, guarded_nonce(key.value(), sender),
                                           aad.value(), plaintext);
  if (!ciphertext.ok()) return from_crypto(ciphertext.error());
  message.ciphertext = std::move(ciphertext.value());

  WireWriter sender_writer;
  sender_writer.u32(sender.leaf_index);
  sender_writer.u32(sender.generation);
  sender_writer.fixed(sender.reuse_guard);
  auto sender_bytes = sender_writer.finish();
  // The key depends on the finished ciphertext, which is why the body is sealed before the sender
  // data.
  auto sender_key = sender_data_key(sender_data_secret, message.ciphertext);
  auto sender_aad = sender_data_aad(message);
  if (!sender_bytes.ok()) return sender_bytes.take_error();
  if (!sender_key.ok()) return sender_key.take_error();
  if (!sender_aad.ok()) return sender_aad.take_error();
  auto encrypted_sender = crypto::aes128gcm_seal(sender_key.value().key, sender_key.value().nonce,
                                                 sender_aad.value(), sender_bytes.value());
  if (!encrypted_sender.ok()) return from_crypto(encrypted_sender.error());
  message.encrypted_sender_data = std::move(encrypted_sender.value());
  return message;
}

namespace {

Result<SenderData> open_sender_data(const PrivateMessage& message,
                                    crypto::BytesView sender_data_secret) {
  // Uses the same ciphertext sample as the sender, so an altered sample yields another key and the
  // open below fails.
  auto key = sender_data_key(sender_data_secret, message.ciphertext);
  auto aad = sender_data_aad(message);
  if (!key.ok()) return key.take_error();
  if (!aad.ok()) return aad.take_error();
  auto plaintext = crypto::aes128gcm_open(key.value().key, key.value().nonce, aad.value(),
                                          message.encrypted_sender_data);
  if (!plaintext.ok()) return from_crypto(plaintext.error());
  WireReader reader(plaintext.value());
  SenderData sender;
  sender.leaf_index = reader.u32();
  sender.generation = reader.u32();
  const crypto::BytesView guard = reader.fixed(reuse_guard_bytes);
  // The guard is copied only after this check has confirmed that all the fields were there.
  if (auto status = reader.finish(); !status.ok()) return status.take_error();
  std::copy(guard.begin(), guard.end(), sender.reuse_guard.begin());
  return sender;
}

// PrivateMessageContent: the body, the auth data and zeros to the end.
Status read_private_content(crypto::BytesView plaintext, ContentType type, FramedContent& content,
                            FramedContentAuthData& auth) {
  WireReader reader(plaintext);
  read_content_body(reader, type, content);
  auth = read_auth_data(reader, type);
  // All remaining bytes are ORed together, so a single nonzero byte anywhere shows: 0, 0, 4, 0
  // gives 4 and is refused.
  std::uint8_t padding = 0;
  while (reader.ok() && !reader.at_end()) padding |= reader.u8();
  // A malformed body is reported ahead of bad padding.
  if (auto status = reader.finish(); !status.ok()) return status;
  if (padding != 0) return Error{ErrorCode::bad_padding, "the message's padding is not all zeros"};
  return {};
}

}  // namespace

// Leaves the secret tree alone, so asking for the sender uses up no message key. The body is not
// opened and the signature not checked, so the answer is not yet proof of who wrote the message.
Result<std::uint32_t> private_message_sender(const PrivateMessage& message,
                                             crypto::BytesView sender_data_secret) {
  auto sender = open_sender_data(message, sender_data_secret);
  if (!sender.ok()) return sender.take_error();
  return sender.value().leaf_index;
}

Result<AuthenticatedContent> open_private(const PrivateMessage& message,
                                          crypto::BytesView sender_data_secret,
                                          SecretTree& secret_tree, const GroupContext& context,
                                          const SignatureKeyOf& signature_key_of) {
  // The secrets and the tree belong to a single epoch, so a message for another group or epoch is
  // turned away before any decryption.
  if (auto status = check_group_and_epoch(message.group_id, message.epoch, context); !status.ok())
    return status.take_error();
  auto sender = open_sender_data(message, sender_data_secret);
  if (!sender.ok()) return sender.take_error();

  // The key is taken from a copy, which replaces the tree once the message has proved itself.
  SecretTree trial = secret_tree;
  // The leaf index and generation come from the message; take_key refuses a leaf outside the tree
  // and a generation that is used or too far ahead.
  auto key = trial.take_key(sender.value().leaf_index, kind_of(message.content_type),
                            sender.value().generation);
  if (!key.ok()) return key.take_error();
  auto aad = content_aad(message);
  if (!aad.ok()) return aad.take_error();
  auto plaintext = crypto::aes128gcm_open(
      key.value().key, guarded_nonce(key.value(), sender.value()), aad.value(), message.ciphertext);
  if (!plaintext.ok()) return from_crypto(plaintext.error());

  AuthenticatedContent content;
  content.wire_format = WireFormat::private_message;
  FramedContent& framed = content.content;
  // These fields are not repeated inside the ciphertext. They are restored from the outer message
  // because the signature covers them.
  framed.group_id = message.group_id;
  framed.epoch = message.epoch;
  framed.sender = Sender{SenderType::member, sender.value().leaf_index};
  framed.authenticated_data = message.authenticated_data;
  if (auto status =
          read_private_content(plaintext.value(), message.content_type, framed, content.auth);
      !status.ok())
    return status.take_error();
  // The lookup receives the framed content with its sender already set, so it can pick the key by
  // leaf.
  auto signature_key = signature_key_of(framed);
  if (!signature_key.ok()) return signature_key.take_error();
  // Decryption alone shows only that the writer held the group's secrets; the signature ties the
  // content to this one member.
  if (auto status = verify_content(content, signature_key.value(), context); !status.ok())
    return status.take_error();
  // Every failure above returns before this line. If a bad message claims generation 9 while the
  // ratchet is at 5, the caller's tree stays at 5 and the real generation 9 can still be opened.
  secret_tree = std::move(trial);
  return content;
}

}  // namespace zelto::mls
