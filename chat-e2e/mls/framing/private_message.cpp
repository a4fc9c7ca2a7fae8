/*
 * Turns signed content into a PrivateMessage and back. Sealing encrypts the content under a
 * ratchet key first, then the sender data under a key derived from that ciphertext; opening goes
 * the other way, as the sender data tells which ratchet key to take. The caller's secret tree is
 * the shared state: sealing advances it, and opening replaces it only at the very end. The field
 * lists build on one another, so the additional data of both encryptions matches the start of the
 * encoded message.
 */
#include "chat-e2e/mls/framing/private_message.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

constexpr std::size_t reuse_guard_bytes = 4;

// What a receiver needs to find the content key and rebuild its nonce: whose ratchet, which step
// of it, and the guard mixed into the nonce.
struct SenderData {
  std::uint32_t leaf_index = 0;
  std::uint32_t generation = 0;
  std::array<std::uint8_t, reuse_guard_bytes> reuse_guard{};
};

// Proposals and commits draw on one ratchet of a leaf, application messages on the other. Sealing
// and opening both choose through here, so they agree on the key.
ContentKind kind_of(ContentType type) {
  return type == ContentType::application ? ContentKind::application : ContentKind::handshake;
}

template <class S>  // SenderData, or const SenderData for writing
auto sender_data_fields(S& s) {
  return wire_fields(integer(s.leaf_index), integer(s.generation), fixed_bytes(s.reuse_guard));
}

// SenderDataAAD: the group, the epoch and the content type, which every part of the message
// begins with.
template <class M>  // PrivateMessage, or const PrivateMessage for writing
auto sender_data_aad_fields(M& m) {
  return wire_fields(opaque(m.group_id), integer(m.epoch),
                     one_of(m.content_type, "content type", ContentType::application,
                            ContentType::proposal, ContentType::commit));
}

// PrivateContentAAD: the same and the authenticated data.
template <class M>
auto content_aad_fields(M& m) {
  return followed_by(sender_data_aad_fields(m), opaque(m.authenticated_data));
}

template <class M>
auto private_message_fields(M& m) {
  return followed_by(content_aad_fields(m), opaque(m.encrypted_sender_data), opaque(m.ciphertext));
}

Result<crypto::Bytes> sender_data_aad(const PrivateMessage& message) {
  return encode_value(
      [&](WireWriter& writer) { write_fields(writer, sender_data_aad_fields(message)); });
}

Result<crypto::Bytes> content_aad(const PrivateMessage& message) {
  return encode_value(
      [&](WireWriter& writer) { write_fields(writer, content_aad_fields(message)); });
}

// The reuse guard goes into the first bytes of the nonce, so that a key handed out twice by a
// broken state still gives two nonces.
crypto::SecretBytes guarded_nonce(const KeyAndNonce& key, const SenderData& sender) {
  // XOR gives the same nonce on both sides from the same guard: a first byte 0x5a with guard byte
  // 0x0f becomes 0x55. The bytes after the first four stay as the ratchet gave them.
  crypto::SecretBytes nonce = key.nonce;
  for (std::size_t i = 0; i < reuse_guard_bytes; ++i) nonce[i] ^= sender.reuse_guard[i];
  return nonce;
}

}  // namespace

void write_private_message(WireWriter& writer, const PrivateMessage& message) {
  write_fields(writer, private_message_fields(message));
}

PrivateMessage read_private_message(WireReader& reader) {
  PrivateMessage message;
  read_fields(reader, private_message_fields(message));
  return message;
}

Result<PrivateMessage> protect_private(const AuthenticatedContent& content,
                                       crypto::BytesView sender_data_secret,
                                       SecretTree& secret_tree, std::size_t padding_bytes,
                                       base::RandomSource& random) {
  const FramedContent& framed = content.content;
  // The signature covers the wire format, and open_private verifies with private_message, so
  // content signed for another format would be refused by its receivers.
  if (content.wire_format != WireFormat::private_message) {
    return fail(Error{ErrorCode::unknown_value, "the content was signed for another wire format"});
  }
  // The sender data has room for a leaf index but not for a sender type, and open_private takes
  // the sender to be a member.
  if (framed.sender.type != SenderType::member) {
    return fail(Error{ErrorCode::wrong_sender, "only members send private messages"});
  }
  // The header fields are set first because both encryptions authenticate them; the two encrypted
  // fields are filled in below.
  PrivateMessage message{framed.group_id,           framed.epoch, framed.content_type(),
                         framed.authenticated_data, {},           {}};

  WireWriter plaintext_writer;
  write_content_body(plaintext_writer, framed);
  write_auth_data(plaintext_writer, content.auth);
  ZELTO_TRY(auto plaintext_bytes, plaintext_writer.finish());
  // The plaintext moves to a secret buffer and the ordinary one is wiped, so that the message does
  // not linger there.
  crypto::SecretBytes plaintext = crypto::to_secret(plaintext_bytes);
  base::wipe(plaintext_bytes.data(), plaintext_bytes.size());
  // With 256, a plaintext of 300 bytes grows by 256 - 44 = 212 to 512, and one of 256 stays as it
  // is. Testing for more than 1 first also keeps 0 away from the modulo.
  if (padding_bytes > 1 && plaintext.size() % padding_bytes != 0) {
    plaintext.resize(plaintext.size() + padding_bytes - plaintext.size() % padding_bytes, 0);
  }

  // The key is taken only after the checks and the encoding have passed, so content refused above
  // uses up no generation.
  ZELTO_TRY(auto key,
            secret_tree.take_next_key(framed.sender.index, kind_of(message.content_type)));
  SenderData sender{framed.sender.index, key.generation, {}};
  random.fill(sender.reuse_guard);

  ZELTO_TRY(auto aad, content_aad(message));
  auto ciphertext = crypto::aes128gcm_seal(key.key, guarded_nonce(key, sender), aad, plaintext);
  if (!ciphertext.ok()) return fail(from_crypto(ciphertext.error()));
  message.ciphertext = std::move(ciphertext.value());

  ZELTO_TRY(auto sender_bytes, encode_value([&](WireWriter& writer) {
              write_fields(writer, sender_data_fields(sender));
            }));
  // The sender data key depends on the ciphertext, so message.ciphertext has to be in place before
  // this call.
  ZELTO_TRY(auto sender_key, sender_data_key(sender_data_secret, message.ciphertext));
  ZELTO_TRY(auto sender_aad, sender_data_aad(message));
  auto encrypted_sender =
      crypto::aes128gcm_seal(sender_key.key, sender_key.nonce, sender_aad, sender_bytes);
  if (!encrypted_sender.ok()) return fail(from_crypto(encrypted_sender.error()));
  message.encrypted_sender_data = std::move(encrypted_sender.value());
  return message;
}

namespace {

Result<SenderData> open_sender_data(const PrivateMessage& message,
                                    crypto::BytesView sender_data_secret) {
  // This needs only the epoch's sender data secret and the message, so the sender can be read
  // without touching a ratchet.
  ZELTO_TRY(auto key, sender_data_key(sender_data_secret, message.ciphertext));
  ZELTO_TRY(auto aad, sender_data_aad(message));
  auto plaintext = crypto::aes128gcm_open(key.key, key.nonce, aad, message.encrypted_sender_data);
  if (!plaintext.ok()) return fail(from_crypto(plaintext.error()));
  return decode_value(plaintext.value(), [](WireReader& reader) {
    SenderData sender;
    read_fields(reader, sender_data_fields(sender));
    return sender;
  });
}

// PrivateMessageContent: the body, the auth data and zeros to the end.
Status read_private_content(crypto::BytesView plaintext, ContentType type, FramedContent& content,
                            FramedContentAuthData& auth) {
  WireReader reader(plaintext);
  read_content_body(reader, type, content);
  // The content type comes from the message header and decides whether a confirmation tag is
  // expected before the padding.
  auth = read_auth_data(reader, type);
  // OR-ing the bytes together leaves zero only if each was zero: 0, 0, 4 gives 4. The loop runs to
  // the end and does not stop at the first nonzero byte.
  std::uint8_t padding = 0;
  while (reader.ok() && !reader.at_end()) padding |= reader.u8();
  // Read errors are reported before the padding is judged, so a malformed body is not taken for
  // bad padding.
  ZELTO_TRY_VOID(reader.finish());
  if (padding != 0)
    return fail(Error{ErrorCode::bad_padding, "the message's padding is not all zeros"});
  return {};
}

}  // namespace

// The leaf is the one the sender data states; the signature is not checked here, that is left to
// open_private.
Result<std::uint32_t> private_message_sender(const PrivateMessage& message,
                                             crypto::BytesView sender_data_secret) {
  ZELTO_TRY(auto sender, open_sender_data(message, sender_data_secret));
  return sender.leaf_index;
}

Result<AuthenticatedContent> open_private(const PrivateMessage& message,
                                          crypto::BytesView sender_data_secret,
                                          SecretTree& secret_tree, const GroupContext& context,
                                          const SignatureKeyOf& signature_key_of) {
  ZELTO_TRY_VOID(check_group_and_epoch(message.group_id, message.epoch, context));
  ZELTO_TRY(auto sender, open_sender_data(message, sender_data_secret));

  // The key is taken from a copy, which replaces the tree once the message has proved itself.
  SecretTree trial = secret_tree;
  ZELTO_TRY(auto key,
            trial.take_key(sender.leaf_index, kind_of(message.content_type), sender.generation));
  ZELTO_TRY(auto aad, content_aad(message));
  auto plaintext =
      crypto::aes128gcm_open(key.key, guarded_nonce(key, sender), aad, message.ciphertext);
  if (!plaintext.ok()) return fail(from_crypto(plaintext.error()));

  // The content is rebuilt as its sender signed it: group, epoch and authenticated data from the
  // header, the sender from the sender data, the rest from the plaintext. A difference in any of
  // them makes the signature fail.
  AuthenticatedContent content;
  content.wire_format = WireFormat::private_message;
  FramedContent& framed = content.content;
  framed.group_id = message.group_id;
  framed.epoch = message.epoch;
  framed.sender = Sender{SenderType::member, sender.leaf_index};
  framed.authenticated_data = message.authenticated_data;
  ZELTO_TRY_VOID(
      read_private_content(plaintext.value(), message.content_type, framed, content.auth));
  ZELTO_TRY(auto signature_key, signature_key_of(framed));
  // Decrypting shows only that the sender knew the group's secrets, which all members share; the
  // signature ties the message to this leaf.
  ZELTO_TRY_VOID(verify_content(content, signature_key, context));
  // From here on the key counts as used. Each earlier return drops the trial copy instead.
  secret_tree = std::move(trial);
  return content;
}

}  // namespace zelto::mls
