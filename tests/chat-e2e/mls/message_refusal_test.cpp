// Damaged and misdirected messages: every truncation and every bit flip of a public message, a
// private message and a Welcome is an error and no crash; a private message refused, replayed or
// for another epoch leaves the secret tree as it was, so the genuine message still opens once.

#include <gtest/gtest.h>

#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;

// Leaf indexes start at 0, so the sender at index 1 holds the last of the two leaves and the
// Remove{0} proposals below name the other one.
constexpr std::uint32_t leaf_count = 2;
constexpr std::uint32_t sender_leaf = 1;

const CipherSuite& suite_1() { return *cipher_suite(1).value(); }

// A group of two at epoch 5 whose member at leaf 1 sends; the receiver holds its own tree.
struct Group {
  // Declared first because the initialisers below draw from it in member order. The fixed seed
  // gives the same keys on each run, and moving a member that draws changes the keys of those
  // after it.
  base::SeededRandom random{Bytes{42}};
  // Braces list the bytes and parentheses repeat one: the group id is the two bytes 9 9, while
  // Bytes(32, 1) is 32 bytes of value 1.
  GroupContext context{1, Bytes{9, 9}, 5, Bytes(32, 1), Bytes(32, 2), {}};
  crypto::SecretBytes signature_private = random.secret(32);
  Bytes signature_public = crypto::ed25519_public_key(signature_private).value();
  crypto::SecretBytes encryption_secret = random.secret(hash_bytes);
  crypto::SecretBytes sender_data_secret = random.secret(hash_bytes);
  crypto::SecretBytes membership_key = random.secret(hash_bytes);
  // Both trees start from the same encryption_secret and so derive the same keys, but each
  // advances on its own: a key the sender takes is still there for the receiver. They have to stay
  // below encryption_secret in the struct.
  SecretTree sender_tree{encryption_secret, leaf_count};
  SecretTree receiver_tree{encryption_secret, leaf_count};

  // Gives the unprotect functions the key to check a signature with. It answers only for the
  // member at leaf 1 and refuses other senders with wrong_sender; the key is captured by copy, so
  // the callback does not refer back to the Group.
  SignatureKeyOf keys() const {
    return [key = signature_public](const FramedContent& content) -> Result<Bytes> {
      if (content.sender != Sender{SenderType::member, sender_leaf})
        return fail(Error{ErrorCode::wrong_sender, "unknown sender"});
      return key;
    };
  }

  // The sender is the member at leaf 1 and the single byte 7 is the authenticated data, so the
  // messages made from this carry a non-empty value there for the damage tests to hit.
  FramedContent content(std::variant<ApplicationData, Proposal, Commit> body) const {
    return {context.group_id, context.epoch, Sender{SenderType::member, sender_leaf}, Bytes{7},
            std::move(body)};
  }

  // Signs first and tags second, since the membership tag covers the signed content. The result is
  // one encoded MLSMessage, the form that damaged() cuts and flips.
  Bytes public_proposal() {
    auto signed_content = sign_content(WireFormat::public_message, content(Proposal{Remove{0}}),
                                       signature_private, context);
    return encode_mls_message(
               {protect_public(signed_content.value(), membership_key, context).value()})
        .value();
  }

  // Each call takes the next application key from sender_tree, so the first message has generation
  // 0, the second 1 and so on, whatever the receiver does with them.
  Bytes private_message(const GroupContext& signed_context, const Bytes& data) {
    FramedContent framed = content(ApplicationData{data});
    // content() fills in epoch 5. For a context of another epoch the field has to follow it, so
    // that the content names the same epoch as the context it is signed under.
    framed.epoch = signed_context.epoch;
    auto signed_content =
        sign_content(WireFormat::private_message, framed, signature_private, signed_context);
    return encode_mls_message({protect_private(signed_content.value(), sender_data_secret,
                                               sender_tree, profile_padding_bytes, random)
                                   .value()})
        .value();
  }

  // Runs the receiver's whole path, from decoding to the tag and signature checks, and returns at
  // the first error. The content itself is dropped, as the callers only ask whether the message
  // was accepted.
  Status open_public(const Bytes& bytes) {
    ZELTO_TRY(auto message, decode_mls_message(bytes));
    const auto* m = std::get_if<PublicMessage>(&message.body);
    // A flipped bit in the wire format can leave bytes that name another kind of message, so a
    // different body has to count as a refusal too.
    if (!m) return fail(Error{ErrorCode::unknown_value, "not a public message"});
    ZELTO_TRY_VOID(unprotect_public(*m, membership_key, context, keys()));
    return {};
  }

  // Opens with receiver_tree and not a copy of it: what one call does to the tree is there for the
  // next, which is what the replay and damage tests measure.
  Result<AuthenticatedContent> open_private_bytes(const Bytes& bytes) {
    ZELTO_TRY(auto message, decode_mls_message(bytes));
    const auto* m = std::get_if<PrivateMessage>(&message.body);
    if (!m) return fail(Error{ErrorCode::unknown_value, "not a private message"});
    return open_private(*m, sender_data_secret, receiver_tree, context, keys());
  }
};

// Every prefix of the message, and the message with each bit flipped in turn.
std::vector<std::pair<std::string, Bytes>> damaged(const Bytes& message) {
  std::vector<std::pair<std::string, Bytes>> out;
  // The sizes stop one short of the whole, so the genuine message is not among the cases. A
  // message of 100 bytes gives 100 prefixes, the empty one included, and 800 flips: 900 cases.
  for (std::size_t size = 0; size < message.size(); ++size) {
    out.emplace_back("cut to " + std::to_string(size),
                     Bytes(message.begin(), message.begin() + size));
  }
  for (std::size_t i = 0; i < message.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip keeps the damage to a single bit. Bit 0 is the lowest: bit 3 of
      // a byte 0x01 gives 0x01 ^ 0x08 = 0x09.
      Bytes flipped = message;
      flipped[i] ^= static_cast<std::uint8_t>(1 << bit);
      out.emplace_back("byte " + std::to_string(i) + " bit " + std::to_string(bit), flipped);
    }
  }
  return out;
}

TEST(MessageRefusal, every_damaged_public_message_is_an_error) {
  Group group;
  const Bytes message = group.public_proposal();
  // The genuine message must open first; otherwise a fault in the setup would make every refusal
  // below pass for the wrong reason.
  ASSERT_TRUE(group.open_public(message).ok());
  for (const auto& [name, bytes] : damaged(message)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(group.open_public(bytes).ok());
  }
}

// Each row departs from an acceptable message in one respect and names the error code expected for
// it. The codes also pin down the order of the checks, since a message that fails at one check
// must have passed those before it.
TEST(MessageRefusal, public_messages_are_refused_with_the_reason) {
  Group group;
  const crypto::SecretBytes other_key = group.random.secret(32);
  GroupContext other_group = group.context;
  other_group.group_id = Bytes{8};
  GroupContext other_epoch = group.context;
  other_epoch.epoch = 4;
  // The content moved to `context`'s group and epoch and signed there with `signer`.
  const auto signed_for = [&](FramedContent content, const GroupContext& context,
                              crypto::BytesView signer) {
    content.group_id = context.group_id;
    content.epoch = context.epoch;
    std::optional<Bytes> confirmation_tag;
    // In MLS only a commit carries a confirmation tag, so the other contents are signed without
    // one.
    if (content.content_type() == ContentType::commit) confirmation_tag = Bytes(32, 1);
    return sign_content(WireFormat::public_message, std::move(content), signer, context,
                        confirmation_tag)
        .value();
  };
  // Signing and tagging use the same context, so a message for another group or epoch is
  // consistent in itself. What refuses it is the comparison with the receiver's group id and
  // epoch, not a broken tag or signature.
  const auto tagged = [&](const FramedContent& content, const GroupContext& context,
                          crypto::BytesView signer, crypto::BytesView membership_key) {
    return protect_public(signed_for(content, context, signer), membership_key, context).value();
  };
  // What protect_public refuses to make, put together by hand.
  const auto untagged = [&](const FramedContent& content) {
    // The 32 zero bytes take the place of the membership tag. The rows built this way expect
    // wrong_sender and not bad_membership_tag, so the receiver has to judge the sender and content
    // type before it compares tags.
    auto signed_content = signed_for(content, group.context, group.signature_private);
    return PublicMessage{signed_content.content, signed_content.auth, Bytes(32, 0)};
  };
  const FramedContent remove = group.content(Proposal{Remove{0}});
  // content() names a member as the sender, so the sender is replaced afterwards. In RFC 9420 a
  // new_member_proposal sender can only send a proposal, which makes a commit from one invalid
  // whatever its signature.
  FramedContent proposal_sender_commit = group.content(Commit{});
  proposal_sender_commit.sender = Sender{SenderType::new_member_proposal, 0};

  // The row with another signing key is still tagged with the right membership key, so it passes
  // the tag check and fails only at the signature; the row with another membership key fails one
  // step earlier.
  const struct {
    const char* name;
    PublicMessage message;
    ErrorCode code;
  } refusals[] = {
      {"for another group",
       tagged(remove, other_group, group.signature_private, group.membership_key),
       ErrorCode::wrong_group},
      {"for an earlier epoch",
       tagged(remove, other_epoch, group.signature_private, group.membership_key),
       ErrorCode::wrong_epoch},
      {"tagged with another membership key",
       tagged(remove, group.context, group.signature_private, other_key),
       ErrorCode::bad_membership_tag},
      {"signed with another key", tagged(remove, group.context, other_key, group.membership_key),
       ErrorCode::bad_signature},
      {"application data in the clear", untagged(group.content(ApplicationData{Bytes{1}})),
       ErrorCode::wrong_sender},
      {"a commit by a new member's proposal sender", untagged(proposal_sender_commit),
       ErrorCode::wrong_sender},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    auto opened =
        unprotect_public(refusal.message, group.membership_key, group.context, group.keys());
    // ASSERT and not EXPECT, because the next line reads error(), which only a refusal has.
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, refusal.code) << opened.error().text;
  }
}

// All damaged forms go to the same receiver tree before the genuine message does. If one refusal
// used up the key of generation 0, or moved the ratchet past it, the last open would fail.
TEST(MessageRefusal, every_damaged_private_message_is_an_error_and_costs_no_key) {
  Group group;
  const Bytes message = group.private_message(group.context, Bytes{'h', 'i'});
  // The padding makes the encrypted content a multiple of the profile's block.
  const MLSMessage decoded = decode_mls_message(message).value();
  const auto& sent = std::get<PrivateMessage>(decoded.body);
  // The AEAD tag is taken off first because the padding is applied to the plaintext, which is as
  // long as the ciphertext without its tag.
  EXPECT_EQ((sent.ciphertext.size() - crypto::aes128gcm_tag_bytes) % profile_padding_bytes, 0u);

  for (const auto& [name, bytes] : damaged(message)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(group.open_private_bytes(bytes).ok());
  }
  auto opened = group.open_private_bytes(message);
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  EXPECT_EQ(std::get<ApplicationData>(opened.value().content.body).data, (Bytes{'h', 'i'}));
}

// The three messages take generations 0, 1 and 2 from sender_tree. The receiver opens 0, refuses 0
// again, refuses 1 for its epoch of 6 against its own 5, and then has to reach 2 over the
// generation it never opened.
TEST(MessageRefusal, replays_and_other_epochs_are_refused_and_change_nothing) {
  Group group;
  const Bytes first = group.private_message(group.context, Bytes{1});
  GroupContext next_epoch = group.context;
  next_epoch.epoch += 1;
  const Bytes from_next_epoch = group.private_message(next_epoch, Bytes{2});
  const Bytes third = group.private_message(group.context, Bytes{3});

  ASSERT_TRUE(group.open_private_bytes(first).ok());
  const struct {
    const char* name;
    // A reference to one of the locals above, which outlive the table.
    const Bytes& message;
    ErrorCode code;
  } refusals[] = {
      {"the same generation again", first, ErrorCode::generation_used},
      {"a message for the next epoch", from_next_epoch, ErrorCode::wrong_epoch},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    auto opened = group.open_private_bytes(refusal.message);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, refusal.code) << opened.error().text;
  }
  // Generation 2 was skipped by neither refusal: the third message opens.
  auto opened = group.open_private_bytes(third);
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  EXPECT_EQ(std::get<ApplicationData>(opened.value().content.body).data, Bytes{3});
}

// A sender that pads with something other than zeros: encrypted by hand with the sender's key.
TEST(MessageRefusal, padding_that_is_not_zero_is_refused) {
  Group group;
  const FramedContent framed = group.content(ApplicationData{Bytes{5}});
  auto signed_content =
      sign_content(WireFormat::private_message, framed, group.signature_private, group.context)
          .value();
  // Builds the plaintext of a private message: body, auth data, then 16 bytes of padding. Only the
  // last padding byte is set, so with 0 the padding is all zeros and with 1 it is fifteen zeros
  // and a 1.
  const auto padded = [&](std::uint8_t last_padding_byte) {
    WireWriter plaintext;
    write_content_body(plaintext, framed);
    write_auth_data(plaintext, signed_content.auth);
    Bytes bytes = plaintext.bytes();
    bytes.resize(bytes.size() + 16, 0);
    bytes.back() = last_padding_byte;
    return bytes;
  };
  // The pass with 0 shows that the message put together by hand is otherwise right, so the refusal
  // in the pass with 1 comes from the padding alone. Each pass takes a new key, generation 0 and
  // then 1, which the receiver meets in the same order.
  for (const std::uint8_t last : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(last));
    PrivateMessage message{group.context.group_id,
                           group.context.epoch,
                           ContentType::application,
                           framed.authenticated_data,
                           {},
                           {}};
    const auto key = group.sender_tree.take_next_key(sender_leaf, ContentKind::application).value();
    // The AEAD opens only if the receiver builds the same bytes: group id, epoch, content type and
    // authenticated data, in the order of RFC 9420. The 1 is the content type application, as in
    // the message above.
    WireWriter aad;
    aad.vector(message.group_id);
    aad.u64(message.epoch);
    aad.u8(1);
    aad.vector(message.authenticated_data);
    message.ciphertext =
        crypto::aes128gcm_seal(key.key, key.nonce, aad.bytes(), padded(last)).value();
    WireWriter sender_data;
    sender_data.u32(sender_leaf);
    sender_data.u32(key.generation);
    // The guard is XORed into the first four bytes of the nonce in RFC 9420. Zero changes nothing,
    // which is why key.nonce could be used as it is in the seal above.
    sender_data.u32(0);  // reuse guard
    // Unlike the content's, this associated data leaves out the authenticated data.
    WireWriter sender_aad;
    sender_aad.vector(message.group_id);
    sender_aad.u64(message.epoch);
    sender_aad.u8(1);
    // The sender data key depends on the ciphertext, so the content has to be sealed before this
    // line; changing the ciphertext afterwards would make the sender data unreadable.
    const auto sender_key = sender_data_key(group.sender_data_secret, message.ciphertext).value();
    message.encrypted_sender_data = crypto::aes128gcm_seal(sender_key.key, sender_key.nonce,
                                                           sender_aad.bytes(), sender_data.bytes())
                                        .value();
    auto opened = open_private(message, group.sender_data_secret, group.receiver_tree,
                               group.context, group.keys());
    if (last == 0) {
      EXPECT_TRUE(opened.ok()) << opened.error().text;
    } else {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error().code, ErrorCode::bad_padding);
    }
  }
}

TEST(MessageRefusal, every_damaged_welcome_is_an_error) {
  base::SeededRandom random(Bytes{3});
  const CipherSuite& suite = suite_1();
  auto init = suite.hpke().kem().generate_key_pair(random).value();
  const crypto::SecretBytes signer_private = random.secret(32);
  const Bytes signer_public = crypto::ed25519_public_key(signer_private).value();
  const crypto::SecretBytes joiner_secret = random.secret(hash_bytes);
  GroupInfo group_info{
      GroupContext{1, Bytes{4}, 2, Bytes(32, 3), Bytes(32, 4), {}}, {}, Bytes(32, 5), 0, {}};
  // Fills in the signature left empty above. It has to happen before seal_welcome, which encrypts
  // the GroupInfo as it stands.
  ASSERT_TRUE(sign_group_info(group_info, signer_private).ok());
  // Names the joiner's entry in the Welcome: the same value is used to seal it and, in join, to
  // find it again.
  const Bytes ref(32, 6);
  const Bytes welcome =
      encode_mls_message(
          {seal_welcome(suite, group_info, joiner_secret,
                        {WelcomeRecipient{ref, init.public_key, std::nullopt}}, random)
               .value()})
          .value();

  // What a joiner does with it: its secrets, the GroupInfo, the signer's signature.
  const auto join = [&](const Bytes& bytes) -> Status {
    ZELTO_TRY(auto message, decode_mls_message(bytes));
    const auto* w = std::get_if<Welcome>(&message.body);
    if (!w) return fail(Error{ErrorCode::unknown_value, "not a Welcome"});
    // Each step needs the one before: the init key opens the group secrets, their joiner secret
    // opens the GroupInfo, and only then is there a signature to check. RFC 9420 binds the
    // encrypted GroupInfo into the encryption of the group secrets, so damage to it can already
    // fail here.
    ZELTO_TRY(auto secrets, open_group_secrets(suite, *w, ref, init.private_key));
    ZELTO_TRY(auto opened, open_group_info(*w, secrets.joiner_secret));
    return verify_group_info(opened, signer_public);
  };
  // Without this check a join that refuses everything would satisfy the loop below.
  ASSERT_TRUE(join(welcome).ok());
  for (const auto& [name, bytes] : damaged(welcome)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(join(bytes).ok());
  }
}

}  // namespace
}  // namespace zelto::mls
