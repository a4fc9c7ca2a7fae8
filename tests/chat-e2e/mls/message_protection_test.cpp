// Public and private messages against the published message-protection cases of suite 1: each
// published message opens to its content, and what we protect opens again, for application
// data, a proposal and a commit.

#include <gtest/gtest.h>

#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::text_at;
using test::to_hex;

// The vectors' group has two members; the sender is one of them.
constexpr std::uint32_t vector_leaf_count = 2;

// One case's keys and context, held together so that unprotect and protect work from the same
// group state. The secret tree is not kept here: it changes with use, so callers pass one in.
struct VectorGroup {
  GroupContext context;
  Bytes signature_private;
  Bytes signature_public;
  Bytes encryption_secret;
  Bytes sender_data_secret;
  Bytes membership_key;

  // Answers with the same public key whatever the content says about its sender, as a case has a
  // single signing key. The key is captured by value, so the returned function stays usable after
  // the group is gone.
  SignatureKeyOf keys() const {
    return [key = signature_public](const FramedContent&) -> Result<Bytes> { return key; };
  }
};

// Fields are given by position and must follow the order in VectorGroup. Five of them are plain
// Bytes, so a swapped pair would compile and only show as failures to open. The context's
// extensions are left empty.
VectorGroup vector_group(const nlohmann::json& c) {
  return {GroupContext{1,
                       hex_at(c, "group_id"),
                       c.at("epoch").get<std::uint64_t>(),
                       hex_at(c, "tree_hash"),
                       hex_at(c, "confirmed_transcript_hash"),
                       {}},
          hex_at(c, "signature_priv"),
          hex_at(c, "signature_pub"),
          hex_at(c, "encryption_secret"),
          hex_at(c, "sender_data_secret"),
          hex_at(c, "membership_key")};
}

// Gives the body in the form the file publishes it, for comparison as hex. Proposals and commits
// are compared as encoded; for application data the raw bytes are taken, since the encoding puts
// their length in front.
Bytes body_bytes(const FramedContent& content) {
  WireWriter writer;
  write_content_body(writer, content);
  Bytes bytes = writer.bytes();
  // Application data is published without its length header.
  if (content.content_type() == ContentType::application)
    return std::get<ApplicationData>(content.body).data;
  return bytes;
}

// Picks the way to open by the kind of message held. A public message needs the membership key and
// leaves the tree untouched; a private one needs the sender data secret and the tree. A message of
// any other kind makes std::get throw.
Result<AuthenticatedContent> unprotect(const VectorGroup& group, const MLSMessage& message,
                                       SecretTree& tree) {
  if (const auto* m = std::get_if<PublicMessage>(&message.body))
    return unprotect_public(*m, group.membership_key, group.context, group.keys());
  return open_private(std::get<PrivateMessage>(message.body), group.sender_data_secret, tree,
                      group.context, group.keys());
}

// Signs the published content anew instead of reusing its signature, since the signature covers
// the wire format too. The confirmation tag is taken over from the opened message, because nothing
// here computes one. Any format but public_message is protected as private, so callers must pass
// one of the two.
Result<MLSMessage> protect(const VectorGroup& group, const AuthenticatedContent& published,
                           WireFormat format, SecretTree& tree, base::RandomSource& random) {
  ZELTO_TRY(auto signed_content, sign_content(format, published.content, group.signature_private,
                                              group.context, published.auth.confirmation_tag));
  if (format == WireFormat::public_message) {
    ZELTO_TRY(auto message, protect_public(signed_content, group.membership_key, group.context));
    return MLSMessage{std::move(message)};
  }
  ZELTO_TRY(auto message, protect_private(signed_content, group.sender_data_secret, tree,
                                          profile_padding_bytes, random));
  return MLSMessage{std::move(message)};
}

TEST(MessageProtection, opens_and_reprotects_every_published_message) {
  const auto cases = test::testdata_json("mls/message-protection.json");
  // Each pair names the field with the expected content and the field with the message carrying
  // it. Application data appears only as private, since MLS does not allow it in a public message;
  // proposals and commits come in both forms.
  const std::pair<const char*, const char*> messages[] = {
      {"application", "application_priv"},
      {"proposal", "proposal_priv"},
      {"proposal", "proposal_pub"},
      {"commit", "commit_priv"},
      {"commit", "commit_pub"},
  };
  // A fixed seed makes the protected messages the same on each run, so a failure can be repeated.
  base::SeededRandom random(Bytes{7});
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "message-protection", i)) continue;
    const VectorGroup group = vector_group(c);
    for (const auto& [content_key, message_key] : messages) {
      SCOPED_TRACE(testing::Message() << "case " << i << " " << message_key);
      auto decoded = decode_mls_message(hex_at(c, message_key));
      ASSERT_TRUE(decoded.ok()) << decoded.error().text;
      // Encoding the decoded message must give back the published bytes exactly, which shows that
      // decoding dropped nothing.
      EXPECT_EQ(to_hex(encode_mls_message(decoded.value()).value()), text_at(c, message_key));

      // A new tree for every message, because opening a private message uses up key material in
      // it. With a shared tree, the result for one message would depend on those opened before.
      SecretTree tree(group.encryption_secret, vector_leaf_count);
      auto opened = unprotect(group, decoded.value(), tree);
      ASSERT_TRUE(opened.ok()) << opened.error().text;
      EXPECT_EQ(to_hex(body_bytes(opened.value().content)), text_at(c, content_key));

      // Protected again by us, with a fresh tree on each side, it opens to the same content.
      SecretTree sender_tree(group.encryption_secret, vector_leaf_count);
      SecretTree receiver_tree(group.encryption_secret, vector_leaf_count);
      // Keeps the wire format of the published message, so a public one is protected as public
      // again and a private one as private.
      auto protected_message =
          protect(group, opened.value(), decoded.value().wire_format(), sender_tree, random);
      ASSERT_TRUE(protected_message.ok()) << protected_message.error().text;
      // Goes through the encoded bytes, so the receiving side gets only what would travel and
      // nothing left in memory by the sender.
      auto round_trip = decode_mls_message(encode_mls_message(protected_message.value()).value());
      ASSERT_TRUE(round_trip.ok()) << round_trip.error().text;
      auto reopened = unprotect(group, round_trip.value(), receiver_tree);
      ASSERT_TRUE(reopened.ok()) << reopened.error().text;
      // Only the content is compared. The signature was made anew, and the encrypted form need not
      // match the published one.
      EXPECT_EQ(reopened.value().content, opened.value().content);
      // Counts messages, not cases: a case that passes throughout adds five.
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace zelto::mls
